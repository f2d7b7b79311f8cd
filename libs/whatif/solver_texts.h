#pragma once

// Solver's small texts and report rows: absolute cell texts, cell labels,
// the rows of the Variable Cells table of the Answer report, and the
// variable-cell list converted to and from the form saved in names.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "model/sheet.h"

namespace whatif {

// The nearest text left of the cell in its row and the nearest text above it
// in its column, joined by one space; either is left out when missing. Only
// texts that are not blank after trimming count; they are used untrimmed.
std::string report_cell_label(const model::Sheet& sheet, uint32_t row, uint32_t col);

// One row of the Variable Cells table: "Cell", "Name", "Original Value",
// "Final Value", "Integer".
using SolverVariableRow = std::array<core::Value, 5>;

// One row per variable cell, in model order. A value that is missing or not
// finite shows #VALUE!, -0 shows 0. The kind is "Binary" for a cell that
// some bin constraint lists (`binary_cells`), else "Integer" when the
// variable's integer flag is set, else "Contin".
std::vector<SolverVariableRow> solver_variable_rows(std::span<const core::CellRef> variables,
                                                    std::span<const uint8_t> integer_flags,
                                                    std::span<const core::CellRef> binary_cells,
                                                    std::span<const double> before,
                                                    std::span<const double> final, const model::Sheet& sheet);

// One piece of a variable-cell list in saved form: trimmed, its own sheet
// part dropped, qualified with the model's sheet (quoted when needed) and
// made absolute ("Sheet1!$B$2:$B$4"); none for an empty piece or one that is
// not a range.
std::optional<std::string> solver_ref_to_saved(std::string_view piece, std::string_view model_sheet);
// One piece of a saved list in plain form: trimmed, sheet part dropped,
// every "$" removed ("B2:B4").
std::string solver_ref_from_saved(std::string_view piece);

// A whole list: the pieces between commas converted and joined with ",";
// saving leaves out the pieces that give nothing, loading keeps empty ones.
std::string absolute_reference_text(std::string_view model_sheet, std::string_view text);
std::string plain_reference_text(std::string_view text);

}  // namespace whatif

#pragma once

// Scans over the stored cells of a sheet or a rectangle that keep the cells
// meeting a test, in the store's order: row by row, each row left to right.
// Positions without a stored cell are never visited, so values that a
// dynamic array spills into empty positions are not seen here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "model/cell.h"
#include "model/cell_store.h"
#include "model/workbook.h"

namespace engine {

struct FormulaCell {
  uint32_t row = 0;
  uint32_t col = 0;
  model::FormulaPtr formula;  // the cell's own shared formula
};
// Every stored cell of the sheet that has a formula.
std::vector<FormulaCell> formula_cells(const model::Sheet& sheet);

struct FindRequest;
struct FoundCell {
  size_t sheet = 0;
  core::CellRef cell;
  std::string text;  // the searched text that matched
};
// The cells of the sheet for which find_in_cell reports a hit, each with the
// sheet index. The workbook gives the styles and protection the searched
// texts depend on.
std::vector<FoundCell> find_cells(const FindRequest& request, const model::Workbook& workbook,
                                  size_t sheet_index, const model::Sheet& sheet);

}  // namespace engine

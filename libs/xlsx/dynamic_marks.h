#pragma once

// The cells whose formulas a file marks as dynamic-array formulas, kept with
// the sheet so that a save marks them again: a producer marks a formula
// that may give an array though it gives one value now, and the mark tells
// readers that know only the older form to leave it unintersected. Marking a
// formula that needs no mark changes nothing in how this program or a
// dynamic-array reader evaluates it.

#include <cstdint>
#include <vector>

#include "core/cell_ref.h"
#include "model/sheet.h"
#include "xlsx/passthrough.h"

namespace xlsx {

// The record with the marked cells (given in any order) added; the record
// itself when there are none.
PassthroughRecord with_dynamic_marks(PassthroughRecord record, std::vector<core::CellRef> cells);

// Whether the file the sheet was read from marked the formula at (row, col).
bool kept_dynamic_mark(const model::Sheet& sheet, uint32_t row, uint32_t col);

// The cells whose formulas the file stored in the plain form, without the
// dynamic-array mark, so that a save stores them plain again where the "@"
// the reading placed stand where that form intersects anyway. A formula
// entered here keeps the "@" the user typed.
PassthroughRecord with_plain_formula_marks(PassthroughRecord record, std::vector<core::CellRef> cells);

// Whether the file the sheet was read from stored the formula at (row, col) plain.
bool kept_plain_formula_mark(const model::Sheet& sheet, uint32_t row, uint32_t col);

}  // namespace xlsx

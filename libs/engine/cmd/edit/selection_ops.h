#pragma once

// Operations on a document's Selection, and the text of a range list that
// selection commands report.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/cell_ref.h"
#include "engine/document.h"

namespace engine {

// ---- The record ---------------------------------------------------------------
inline Selection selection_at_a1() { return selection_at({0, 0}); }
inline Selection selection_at_cell(uint32_t row, uint32_t col) { return selection_at({row, col}); }
// The range alone, with the active cell and anchor at its start.
Selection selection_of_range(const core::RangeRef& range);
// The smallest range holding every range; the active cell without ranges.
core::RangeRef selection_bounds(const Selection& selection);
// Some range holds the cell; never true without ranges.
bool selection_contains(const Selection& selection, uint32_t row, uint32_t col);
// The last range becomes the rectangle from the anchor to the cell (appended
// when there is none); the active cell and anchor stay.
void extend_selection_to(Selection& selection, uint32_t row, uint32_t col);
// Enter (by_row false: down the columns) and Tab (by_row true: along the rows)
// inside the last range, wrapping from the last cell to the first and back.
void advance_in_selection(Selection& selection, bool forward, bool by_row);

// ---- Text ----------------------------------------------------------------------
// "A1,B2:C3,A:A": each range's A1 text, joined by commas, no sheet prefix.
std::string format_range_list(std::span<const core::RangeRef> ranges);

}  // namespace engine

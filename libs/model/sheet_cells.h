#pragma once

// Reading and writing a sheet's cells: values seen through dynamic-array
// spills, effective styles, setters that keep cell pictures consistent, the
// used range, and the merge, table and filter tests of one cell.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "model/cell.h"
#include "model/cell_store.h"
#include "model/sheet.h"

namespace model {

// ---- Reading --------------------------------------------------------------
inline CellView cell(const Sheet& sheet, uint32_t row, uint32_t col) {
  return find_cell(sheet.cells, row, col);
}

// The value shown at the position: a stored value, else (no cell, or a
// style-only cell) a spilled value, else Empty. A formula cell whose value
// is Empty shows Empty even under a spill.
core::Value cell_value(const Sheet& sheet, uint32_t row, uint32_t col);
// The same without copying; null where cell_value gives Empty for want of
// any cell or spill.
const core::Value* value_ref_at(const Sheet& sheet, uint32_t row, uint32_t col);

// The stored cell's style (even 0), else the row's, else the column's, else 0.
uint32_t cell_style_index(const Sheet& sheet, uint32_t row, uint32_t col);
// The style a position without a stored cell shows: its row's, else its
// column's, else the default.
uint32_t line_style_index(const Sheet& sheet, uint32_t row, uint32_t col);

// Empty for a cell holding a picture, else what the formula bar shows.
std::string cell_input_text_at(const Sheet& sheet, uint32_t row, uint32_t col);

// Stored cells (style-only ones included) and spill areas; none when the
// sheet has neither. Merges, objects and line settings do not count.
std::optional<core::RangeRef> used_range(const Sheet& sheet);

// The first merged area holding the cell.
std::optional<core::RangeRef> merge_at(const Sheet& sheet, uint32_t row, uint32_t col);
// The first table whose range holds the cell.
const Table* table_at(const Sheet& sheet, uint32_t row, uint32_t col);

// A row hidden by a filter: hidden, and inside the body of the sheet filter
// or of a table that has criteria.
bool is_row_filtered(const Sheet& sheet, uint32_t row);
bool is_filter_button_cell(const Sheet& sheet, uint32_t row, uint32_t col);
// 0 for other cells; the button keeps its on-screen size up to 100% zoom.
float filter_button_width(const Sheet& sheet, uint32_t row, uint32_t col);

// ---- Writing (on a private sheet) ---------------------------------------------
// Drops any picture at the position, then stores the cell.
void sheet_set_cell(Sheet& sheet, uint32_t row, uint32_t col, Cell cell);
// Stores the value with no formula and the effective style; drops any picture.
void set_cell_value(Sheet& sheet, uint32_t row, uint32_t col, core::Value value);
// Keeps the value and formula.
void set_cell_style(Sheet& sheet, uint32_t row, uint32_t col, uint32_t style);
// The cell shows #VALUE! under the picture and keeps its effective style.
void set_cell_picture(Sheet& sheet, uint32_t row, uint32_t col, CellPicturePtr picture);
std::optional<Cell> take_cell(Sheet& sheet, uint32_t row, uint32_t col);
// Removes the cells and pictures inside; returns the cells in row-major order.
std::vector<TakenCell> clear_range(Sheet& sheet, const core::RangeRef& rect);

}  // namespace model

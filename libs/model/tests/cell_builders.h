/*
 * Turns A1-style text and plain values into positions, cells and styles for a test, and reads
 * results back from a workbook. put and get take their position through at, and format_style
 * stores its style through intern.
 */
#pragma once

// Small builders of cells and workbooks shared by the tests of the libraries
// that work on the model.

#include <optional>
#include <string_view>

#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/workbook.h"

namespace testcells {

// The text must parse, since the result is dereferenced without a check; the same holds for rr.
inline core::CellRef at(std::string_view a1) { return *core::parse_cell_ref(a1); }
inline core::RangeRef rr(std::string_view a1) { return *core::parse_range_ref(a1); }

inline model::Cell number(double v, uint32_t style = 0) {
  return model::Cell{core::Value::number(v), nullptr, style};
}
inline model::Cell text(std::string_view t, uint32_t style = 0) {
  return model::Cell{core::Value::text(t), nullptr, style};
}
// The value stays Empty, as nothing is calculated here.
inline model::Cell formula_cell(std::string_view f, uint32_t style = 0) {
  return model::Cell{core::Value(), model::make_formula(model::formula_from_text(f)), style};
}

inline uint32_t intern(model::Workbook& wb, model::Style s) {
  return model::intern_style(wb.styles.mut(), std::move(s));
}
// The style is the default one with just its number format replaced. The returned index goes into
// a cell's style.
inline uint32_t format_style(model::Workbook& wb, std::string_view code) {
  model::Style s = model::style_default();
  s.num_fmt = core::SharedText(code);
  return intern(wb, s);
}

inline void put(model::Workbook& wb, size_t sheet, std::string_view a1, model::Cell cell) {
  core::CellRef c = at(a1);
  model::sheet_set_cell(model::make_sheet_mut(wb.sheets[sheet]), c.row, c.col, std::move(cell));
}

inline model::CellView get(const model::Workbook& wb, size_t sheet, std::string_view a1) {
  core::CellRef c = at(a1);
  return model::find_cell(wb.sheets[sheet]->cells, c.row, c.col);
}

// Gives empty text both for a missing cell and for a cell without a formula.
inline std::string formula_text(const model::Workbook& wb, size_t sheet, std::string_view a1) {
  model::CellView c = get(wb, sheet, a1);
  return c && c.formula() ? c.formula()->text() : "";
}

}  // namespace testcells

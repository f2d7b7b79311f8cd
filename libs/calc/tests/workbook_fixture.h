/*
 * Builds workbooks by writing straight into the model; nothing here computes a value or touches a
 * dependency index, so a test that needs either has to ask for it afterwards. Sheets come first,
 * from workbook_with_sheets, and the other helpers address them by position, which must exist.
 * References are given as A1 text and must parse, as the result is unwrapped on the spot.
 */
#pragma once

// Small workbooks for the precedent and calculation-state tests.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/cell_ref.h"
#include "core/value.h"
#include "formula/parser.h"
#include "model/cell.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "model/workbook.h"

namespace calc_test {

inline model::Workbook workbook_with_sheets(std::initializer_list<const char*> names) {
  model::Workbook wb = model::new_workbook_model();
  // Drops whatever sheets a new model starts with, so that sheets[i] is the i-th name given.
  wb.sheets.clear();
  for (const char* name : names) wb.sheets.emplace_back(model::sheet_new(name));
  return wb;
}

inline core::CellRef cell_at(std::string_view a1) { return core::parse_cell_ref(a1).value(); }

// Stores the formula with its parsed tree, or without one when the text
// does not parse.
inline void put_formula(model::Workbook& wb, size_t sheet, std::string_view a1, std::string_view text) {
  // The text carries no leading equals sign, as in "A1+SUM(B2)".
  auto parsed = formula::parse_formula_default(text);
  model::Formula f;
  f.set_text(std::string(text));
  // The text was stored before this, so a formula that does not parse still keeps it and lacks
  // just the tree.
  if (parsed) f.shape = std::make_shared<const formula::Expr>(std::move(*parsed));
  const core::CellRef c = cell_at(a1);
  model::sheet_set_cell(model::make_sheet_mut(wb.sheets[sheet]), c.row, c.col,
                        model::Cell{{}, model::make_formula(std::move(f))});
}

inline void put_number(model::Workbook& wb, size_t sheet, std::string_view a1, double v) {
  const core::CellRef c = cell_at(a1);
  model::set_cell_value(model::make_sheet_mut(wb.sheets[sheet]), c.row, c.col, core::Value::number(v));
}

inline void add_name(model::Workbook& wb, std::string name, std::string formula,
                     std::optional<size_t> scope = std::nullopt) {
  model::DefinedName n;
  n.name = std::move(name);
  n.formula = std::move(formula);
  n.scope = scope;
  wb.names.mut().push_back(std::move(n));
}

// A table with a header row over `range`, one column per name.
inline void add_table(model::Workbook& wb, size_t sheet, std::string name, std::string_view range,
                      std::initializer_list<const char*> columns, bool totals = false) {
  // Makes the table's record alone: no header text is written into cells, and the number of
  // columns is not compared with the width of `range`, which includes the header row.
  model::Table t;
  t.name = std::move(name);
  t.range = core::parse_range_ref(range).value();
  t.header_row = true;
  t.totals_row = totals;
  for (const char* c : columns) {
    model::TableColumn col;
    col.name = c;
    t.columns.push_back(std::move(col));
  }
  model::make_sheet_mut(wb.sheets[sheet]).tables.push_back(std::move(t));
}

}  // namespace calc_test

/*
 * Restores the letter case of LAMBDA calls, first in cell formulas sheet by sheet and then in
 * defined names. Both passes collect their changes before they ask for anything writable, so a
 * workbook without such names, or with nothing to change, is only read.
 */
#include "xlsx/lambda_respell.h"

#include <optional>
#include <utility>

#include "formula/parser.h"
#include "formula/printer.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"

namespace xlsx {

namespace {

void respell_sheet(const std::vector<std::string>& lambda_names, model::SheetSlot& slot) {
  std::vector<model::RespelledFormula> changed;
  const core::RangeRef whole{{0, 0}, {core::kLastRow, core::kLastCol}};
  for (auto [row, col, cell] : model::cells_in_range(slot->cells, whole)) {
    if (auto respelled = model::canonicalize_cell_lambda_calls(lambda_names, row, col, cell.formula()))
      changed.push_back(std::move(*respelled));
  }
  // Asking for the mutable sheet only after this test leaves an unchanged sheet as it was, and
  // writing after the walk keeps the walk from running over cells being altered.
  if (changed.empty()) return;
  model::Sheet& sheet = model::make_sheet_mut(slot);
  for (model::RespelledFormula& c : changed) {
    model::CellMut cell = model::cell_mut(sheet.cells, c.row, c.col);
    if (cell) cell.set_formula(std::move(c.formula));
  }
}

}  // namespace

void respell_lambda_calls(model::Workbook& wb) {
  std::vector<std::string> lambda_names = model::lambda_name_list(wb);
  if (lambda_names.empty()) return;
  for (model::SheetSlot& slot : wb.sheets) respell_sheet(lambda_names, slot);

  std::vector<std::pair<size_t, std::string>> renamed;
  const std::vector<model::DefinedName>& names = *wb.names;
  for (size_t i = 0; i < names.size(); ++i) {
    auto parsed = formula::parse_formula(names[i].formula, U'.', false);
    if (!parsed.ok()) continue;
    formula::Expr respelled = model::canonicalize_lambda_calls(lambda_names, parsed.value());
    // The trees are compared, not the texts, so printing differences alone never rewrite a name.
    if (respelled == parsed.value()) continue;
    renamed.emplace_back(i, formula::print_formula_string(respelled));
  }
  if (renamed.empty()) return;
  // Positions are carried over, not references, because the writable list need not be the one read
  // above.
  std::vector<model::DefinedName>& writable = wb.names.mut();
  for (auto& [i, text] : renamed) writable[i].formula = std::move(text);
}

}  // namespace xlsx

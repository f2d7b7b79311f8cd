#include "xlsx/lambda_respell.h"

#include <memory>
#include <optional>
#include <utility>

#include "core/ascii.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"

namespace xlsx {

bool is_lambda_name(const model::DefinedName& name) { return model::is_lambda_definition(name); }

formula::Expr respell_call(const std::vector<std::string>& lambda_names, formula::Expr&& node) {
  if (auto* call = node.get_if<formula::CallNode>()) {
    for (const std::string& n : lambda_names) {
      if (call->name.size() == n.size() && core::ascii_iequals(call->name, n)) {
        call->name = n;
        break;
      }
    }
  }
  return std::move(node);
}

namespace {

formula::Expr respell_tree(const std::vector<std::string>& lambda_names, formula::Expr tree) {
  return formula::rewrite_formula(std::move(tree), [&lambda_names](formula::Expr&& node) {
    return respell_call(lambda_names, std::move(node));
  });
}

struct RespelledCell {
  uint32_t row;
  uint32_t col;
  model::FormulaPtr formula;
};

void respell_sheet(const std::vector<std::string>& lambda_names, model::SheetSlot& slot) {
  std::vector<RespelledCell> changed;
  const core::RangeRef whole{{0, 0}, {core::kLastRow, core::kLastCol}};
  for (auto [row, col, cell] : model::cells_in_range(slot->cells, whole)) {
    const model::Formula* f = cell.formula();
    if (!f) continue;
    std::optional<formula::Expr> tree = model::formula_ast_owned(*f);
    if (!tree) continue;
    formula::Expr respelled = respell_tree(lambda_names, *tree);
    if (respelled == *tree) continue;
    model::Formula replacement = model::formula_from_ast(std::move(respelled));
    replacement.set_array(f->array());
    changed.push_back({row, col, model::make_formula(std::move(replacement))});
  }
  if (changed.empty()) return;
  model::Sheet& sheet = model::make_sheet_mut(slot);
  for (RespelledCell& c : changed) {
    model::CellMut cell = model::cell_mut(sheet.cells, c.row, c.col);
    if (cell) cell.set_formula(std::move(c.formula));
  }
}

}  // namespace

formula::Expr respell_lambda_calls_in_tree(const model::Workbook& wb, formula::Expr tree) {
  std::vector<std::string> lambda_names = model::lambda_name_list(wb);
  if (lambda_names.empty()) return tree;
  return respell_tree(lambda_names, std::move(tree));
}

void respell_lambda_calls(model::Workbook& wb) {
  std::vector<std::string> lambda_names = model::lambda_name_list(wb);
  if (lambda_names.empty()) return;
  for (model::SheetSlot& slot : wb.sheets) respell_sheet(lambda_names, slot);

  std::vector<std::pair<size_t, std::string>> renamed;
  const std::vector<model::DefinedName>& names = *wb.names;
  for (size_t i = 0; i < names.size(); ++i) {
    auto parsed = formula::parse_formula(names[i].formula, U'.', false);
    if (!parsed.ok()) continue;
    formula::Expr respelled = respell_tree(lambda_names, parsed.value());
    if (respelled == parsed.value()) continue;
    renamed.emplace_back(i, formula::print_formula_string(respelled));
  }
  if (renamed.empty()) return;
  std::vector<model::DefinedName>& writable = wb.names.mut();
  for (auto& [i, text] : renamed) writable[i].formula = std::move(text);
}

}  // namespace xlsx

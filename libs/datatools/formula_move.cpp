#include "datatools/formula_move.h"

#include <memory>
#include <utility>

#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "model/formula_tree.h"

namespace datatools {
namespace {

std::string_view after_equals(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == '=') ++i;
  return text.substr(i);
}

}  // namespace

std::string offset_formula_text(std::string_view text, core::CellRef from, core::CellRef to) {
  if (from == to) return std::string(text);
  auto parsed = formula::parse_formula(after_equals(text), U'.', false);
  if (!parsed) return std::string(text);
  return formula::print_formula_string(formula::shift_formula_references(
      std::move(parsed).value(), int64_t(to.row) - from.row, int64_t(to.col) - from.col));
}

std::string move_formula_text(std::string_view text, core::CellRef from, core::CellRef to) {
  if (from == to) return std::string(text);
  auto parsed = formula::parse_formula(after_equals(text), U'.', false);
  if (!parsed) return std::string(text);
  const std::string normal = formula::print_formula_string(parsed.value());
  std::string moved = formula::print_formula_string(formula::shift_formula_references(
      std::move(parsed).value(), int64_t(to.row) - from.row, int64_t(to.col) - from.col));
  if (moved == normal) return std::string(text);
  return !text.empty() && text.front() == '=' ? "=" + moved : moved;
}

model::FormulaPtr moved_cell_formula(const model::FormulaPtr& formula, int64_t row_offset,
                                     int64_t col_offset) {
  if (!formula) return nullptr;
  // A parsed formula moves as a filled one does: it shares the tree it has
  // (one allocation per moved cell instead of a copied tree), unless a
  // reference leaves the sheet.
  if (formula->shape) {
    model::Formula moved = model::formula_moved_by(*formula, row_offset, col_offset);
    return model::make_formula(std::move(moved));
  }
  std::optional<formula::Expr> tree = model::formula_ast_owned(*formula);
  if (!tree) return formula;
  return model::make_formula(
      model::formula_from_ast(formula::shift_formula_references(std::move(*tree), row_offset, col_offset)));
}

}  // namespace datatools

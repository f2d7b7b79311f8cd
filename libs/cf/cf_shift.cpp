/*
 * Moves a rule formula written for an anchor cell to another cell by parsing it, shifting its
 * references and printing the tree again.
 */
#include <utility>

#include "cf/cf_eval.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"

namespace cf {

std::string shift_rule_formula(std::string_view formula, core::CellRef anchor, core::CellRef cell) {
  if (anchor == cell) return std::string(formula);
  std::string_view body = formula;
  while (!body.empty() && body.front() == '=') body.remove_prefix(1);
  auto parsed = formula::parse_formula(body, U'.', false);
  // Text that does not parse goes back unchanged, with the leading equals signs that shifted
  // output loses.
  if (!parsed) return std::string(formula);
  formula::Expr moved = formula::shift_formula_references(
      std::move(parsed).value(), int64_t(cell.row) - anchor.row, int64_t(cell.col) - anchor.col);
  std::string out;
  formula::print_formula(out, moved);
  return out;
}

}  // namespace cf

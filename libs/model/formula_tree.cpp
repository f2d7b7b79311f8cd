#include "model/formula_tree.h"

#include "formula/parser.h"

namespace model {

std::shared_ptr<const formula::Expr> formula_ast(const Formula& f) {
  if (f.tree) return f.tree;
  auto parsed = formula::parse_formula(f.text, U'.', false);
  if (!parsed) return nullptr;
  return std::make_shared<const formula::Expr>(std::move(parsed).value());
}

std::optional<formula::Expr> formula_ast_owned(const Formula& f) {
  if (f.tree) return *f.tree;
  auto parsed = formula::parse_formula(f.text, U'.', false);
  if (!parsed) return std::nullopt;
  return std::move(parsed).value();
}

}  // namespace model

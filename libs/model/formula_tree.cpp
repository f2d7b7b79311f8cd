#include "model/formula_tree.h"

#include <string>

#include "formula/parser.h"
#include "formula/printer.h"

namespace model {

namespace {

// Parses formula text exactly as stored. The parser drops one leading "=",
// so a stored text that begins with "=" gets one put in front to keep its own.
formula::ParseResult<formula::Expr> parse_stored(std::string_view text) {
  if (!text.empty() && text.front() == '=')
    return formula::parse_formula("=" + std::string(text), U'.', false);
  return formula::parse_formula(text, U'.', false);
}

}  // namespace

Formula formula_from_text(std::string_view typed) {
  std::string_view rest = typed;
  if (!rest.empty() && rest.front() == '=') rest.remove_prefix(1);
  auto parsed = parse_stored(rest);
  if (!parsed) return Formula{std::string(rest), std::nullopt, nullptr};
  return formula_from_ast(std::move(parsed).value());
}

Formula formula_from_ast(formula::Expr tree) {
  Formula f;
  f.text = formula::print_formula_string(tree);
  f.tree = std::make_shared<const formula::Expr>(std::move(tree));
  return f;
}

std::shared_ptr<const formula::Expr> formula_ast(const Formula& f) {
  if (f.tree) return f.tree;
  auto parsed = parse_stored(f.text);
  if (!parsed) return nullptr;
  return std::make_shared<const formula::Expr>(std::move(parsed).value());
}

std::optional<formula::Expr> formula_ast_owned(const Formula& f) {
  if (f.tree) return *f.tree;
  auto parsed = parse_stored(f.text);
  if (!parsed) return std::nullopt;
  return std::move(parsed).value();
}

}  // namespace model

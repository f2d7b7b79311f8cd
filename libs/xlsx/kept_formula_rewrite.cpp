/*
 * Unescapes one formula, parses it, hands the tree to a callback and prints the result back as
 * escaped file text, giving none when the old text should stand.
 */
#include "xlsx/kept_formula_rewrite.h"

#include <utility>

#include "formula/parser.h"
#include "formula/printer.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_write.h"
#include "xlsx/formula_text.h"

namespace xlsx {

std::optional<std::string> rewritten_kept_formula(
    std::string_view raw, const std::function<formula::Expr(formula::Expr)>& rewrite) {
  std::string text;
  if (!append_xml_text(text, raw)) return std::nullopt;
  auto parsed = formula::parse_formula_default(formula_from_ooxml(text));
  if (!parsed) return std::nullopt;
  // `rewrite` takes its tree by value, so it works on a copy and `before` stays intact for the
  // comparison below.
  const formula::Expr& before = parsed.value();
  formula::Expr tree = rewrite(before);
  if (tree == before) return std::nullopt;
  return xml_escape_text(formula_to_ooxml(formula::print_formula_string(tree)));
}

}  // namespace xlsx

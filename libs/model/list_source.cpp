/*
 * Tells whether a list source is a formula or literal items, and converts items to and from their
 * quoted form, where an inner quote is written twice.
 */
#include "model/list_source.h"

#include "core/text_space.h"
#include "formula/parser.h"

namespace model {

bool list_source_is_formula(std::string_view source) {
  source = core::trim_white_space(source);
  if (source.empty() || source.front() == '"') return false;
  if (source.front() == '=') return true;
  // A reference to another sheet the parser may not know yet ("Lists!A1:A3"
  // before Lists exists) is still a reference; items hold commas.
  if (source.find('!') != std::string_view::npos && source.find(',') == std::string_view::npos) return true;
  auto parsed = formula::parse_formula_default(source);
  if (!parsed) return false;
  const formula::Expr& tree = parsed.value();
  // Without a leading "=", only a bare reference or name counts: "A1:A3" does, "1+2" does not.
  return tree.get_if<formula::RefNode>() || tree.get_if<formula::NameNode>();
}

std::string list_source_items_text(std::string_view source) {
  source = core::trim_white_space(source);
  // The size test keeps a lone quote from serving as both opening and closing mark.
  if (source.size() < 2 || source.front() != '"' || source.back() != '"') return std::string(source);
  source = source.substr(1, source.size() - 2);
  std::string items;
  items.reserve(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    items += source[i];
    // Skips the second quote of a pair, so a""b becomes a"b; an unpaired quote is kept.
    if (source[i] == '"' && i + 1 < source.size() && source[i + 1] == '"') ++i;
  }
  return items;
}

std::string quoted_list_items(std::string_view items) {
  std::string quoted = "\"";
  quoted.reserve(items.size() + 2);
  for (char c : items) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  quoted += '"';
  return quoted;
}

}  // namespace model

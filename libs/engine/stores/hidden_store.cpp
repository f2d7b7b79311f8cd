/*
 * Keeps JSON values inside defined names by turning them into quoted string formulas and back.
 * Writing dumps the value, doubles its quotes and replaces the name; reading finds the name,
 * undoes the quoting, checks the nesting depth and only then parses. The remaining functions
 * compare names with the store keys without regard to ASCII case, while reading and writing match
 * the key exactly.
 */
#include "engine/stores/hidden_store.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ascii.h"

namespace engine {

// The formula "a""b" gives a"b. The length check matters for a lone quote, which is both first and
// last character and would make size() - 2 wrap.
bool hidden_store_text(std::string_view formula, std::string& text) {
  text.clear();
  if (formula.size() < 2 || formula.front() != '"' || formula.back() != '"') return false;
  const std::string_view inner = formula.substr(1, formula.size() - 2);
  text.reserve(inner.size());
  for (size_t i = 0; i < inner.size(); ++i) {
    text.push_back(inner[i]);
    if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
  }
  return true;
}

// Scans in a loop without recursion and does not validate the JSON. With limit 2, "[[[" is refused
// at the third bracket, while "[][][]" never gets past depth 1.
bool json_nested_deeper_than(std::string_view text, size_t limit) {
  size_t depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Skips the escaped character, so \" does not end the string.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

nlohmann::json read_hidden_store(const std::vector<model::DefinedName>& names, std::string_view key) {
  auto found =
      std::find_if(names.begin(), names.end(), [&](const model::DefinedName& n) { return n.name == key; });
  if (found == names.end()) return nlohmann::json::object();
  std::string text;
  if (!hidden_store_text(found->formula, text)) return nlohmann::json::object();
  // The parser recurses per level: a store nested a million deep would
  // exhaust the stack before it could fail.
  if (json_nested_deeper_than(text, kMaxStoreNesting)) return nlohmann::json::object();
  nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return nlohmann::json::object();
  return value;
}

bool is_store_key(std::string_view name) {
  for (std::string_view key :
       {kScriptStoreKey, kCustomViewStoreKey, kWatchStoreKey, model::kScenariosStoreName})
    if (core::ascii_iequals(name, key)) return true;
  return false;
}

std::optional<std::string> store_key_clash(const model::Workbook& workbook, std::string_view key) {
  for (const model::DefinedName& n : *workbook.names) {
    // Sheet-scoped names and the exact key do not clash; a workbook-level "_QV_Scripts" does clash
    // with "_qv_scripts".
    if (n.scope || n.name == key || !core::ascii_iequals(n.name, key)) continue;
    return fmt::format(
        "The defined name {} differs from the name this workbook keeps its {} in only in letter case, so a "
        "saved file could not keep both. Rename or delete that name first.",
        n.name,
        key == kScriptStoreKey       ? "scripts"
        : key == kCustomViewStoreKey ? "custom views"
                                     : "watch list");
  }
  return std::nullopt;
}

void write_hidden_store(model::Workbook& workbook, std::string_view key, const nlohmann::json& value) {
  // Texts come from users and files; a malformed byte becomes U+FFFD rather
  // than failing the write.
  const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string formula;
  // Two outer quotes plus one extra per inner quote: {"a":1} has 7 characters, 2 of them quotes,
  // and needs 11.
  formula.reserve(text.size() + 2 + size_t(std::count(text.begin(), text.end(), '"')));
  formula.push_back('"');
  for (char c : text) {
    formula.push_back(c);
    if (c == '"') formula.push_back('"');
  }
  formula.push_back('"');

  std::vector<model::DefinedName>& names = workbook.names.mut();
  // The key must not point into a name of this list, because erasing could destroy its text before
  // the new name copies it.
  std::erase_if(names, [&](const model::DefinedName& n) { return n.name == key; });
  names.push_back(model::DefinedName{std::string(key), std::nullopt, std::move(formula), {}, true});
}

}  // namespace engine

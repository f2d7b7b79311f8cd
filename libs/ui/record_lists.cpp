/*
 * Filters command records for a search and turns JSON records into display texts. The JSON readers
 * give an empty text or false for a missing or wrongly typed member, so an incomplete record still
 * yields a line.
 */
#include "ui/record_lists.h"

#include <nlohmann/json.hpp>

namespace ui {

namespace {

using Json = nlohmann::json;

// Only the text is folded, so a needle with a capital A to Z never matches. Other bytes are
// compared as they are: accented letters match only in the same case.
bool contains_ignoring_ascii_case(std::string_view text, std::string_view lower_needle) {
  if (lower_needle.empty()) return true;
  if (lower_needle.size() > text.size()) return false;
  for (size_t start = 0; start + lower_needle.size() <= text.size(); ++start) {
    size_t i = 0;
    for (; i < lower_needle.size(); ++i) {
      char c = text[start + i];
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      if (c != lower_needle[i]) break;
    }
    if (i == lower_needle.size()) return true;
  }
  return false;
}

std::string string_member_or_empty(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON boolean counts: 1 or "true" reads as false.
bool member_is_true(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::vector<CommandSearchHit> search_enabled_commands(std::span<const engine::CommandInfo> infos,
                                                      std::string_view lower_query, size_t limit) {
  std::vector<CommandSearchHit> hits;
  for (const engine::CommandInfo& info : infos) {
    // Tested before a record is added, so a limit of 0 gives an empty list.
    if (hits.size() >= limit) break;
    if (!info.enabled) continue;
    if (!contains_ignoring_ascii_case(info.label, lower_query) &&
        !contains_ignoring_ascii_case(info.id, lower_query))
      continue;
    CommandSearchHit hit{info.id, info.label, {}};
    for (const std::string& step : info.menu) {
      // Comparing addresses finds the first step even when a later one has the same text. "Home"
      // and "Font" become "Home › Font", with no separator in front.
      if (&step != &info.menu.front()) hit.menu_path += " \xE2\x80\xBA ";
      hit.menu_path += step;
    }
    hits.push_back(std::move(hit));
  }
  return hits;
}

std::string protected_range_line(const Json& range) {
  std::string line = string_member_or_empty(range, "title") + ": " + string_member_or_empty(range, "range");
  // "unlocked" is looked at only when there is a password. A value that is not an object gives
  // just ": ".
  if (range.is_object() && member_is_true(range, "password"))
    line += member_is_true(range, "unlocked") ? " (password, unlocked)" : " (password)";
  return line;
}

std::array<std::string, 3> type_subtype_label(const Json& entry) {
  return {string_member_or_empty(entry, "type"), string_member_or_empty(entry, "subtype"),
          string_member_or_empty(entry, "label")};
}

Json printer_entry_json(std::string_view name, bool is_default) {
  return Json{{"default", is_default}, {"name", std::string(name)}};
}

}  // namespace ui

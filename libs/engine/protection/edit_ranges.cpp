#include "engine/protection/edit_ranges.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/ascii.h"

namespace protection {

std::string selection_ranges_text(std::span<const core::RangeRef> ranges) {
  std::string out;
  for (const core::RangeRef& range : ranges) {
    if (!out.empty()) out += ',';
    out += core::range_ref_text(range);
  }
  return out;
}

bool same_title(std::string_view a, std::string_view b) { return core::ascii_iequals(a, b); }

std::string unique_edit_range_title(size_t counter, std::span<const model::EditRange> entries) {
  for (;; ++counter) {
    std::string title = "Range" + std::to_string(counter);
    if (!find_edit_range_by_title(entries, title)) return title;
  }
}

std::optional<size_t> find_edit_range_by_title(std::span<const model::EditRange> entries,
                                               std::string_view title) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (same_title(entries[i].title, title)) return i;
  return std::nullopt;
}

std::optional<size_t> next_edit_range_with_title(std::span<const model::EditRange> entries, size_t skip,
                                                 std::string_view title) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (i != skip && same_title(entries[i].title, title)) return i;
  return std::nullopt;
}

nlohmann::json edit_ranges_json(std::string_view sheet_name, std::span<const model::EditRange> entries,
                                std::span<const UnlockedPair> unlocked) {
  nlohmann::json out = nlohmann::json::array();
  for (const model::EditRange& entry : entries) {
    const bool open =
        !entry.password || std::any_of(unlocked.begin(), unlocked.end(), [&](const UnlockedPair& p) {
          return p.first == sheet_name && p.second == entry.title;
        });
    out.push_back({{"title", entry.title},
                   {"range", selection_ranges_text(entry.ranges)},
                   {"password", entry.password.has_value()},
                   {"unlocked", open}});
  }
  return out;
}

}  // namespace protection

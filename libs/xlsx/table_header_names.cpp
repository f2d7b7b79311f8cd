/*
 * Builds a table's header names in one pass from left to right, so an earlier column keeps its
 * name and a later duplicate gets a number.
 */
#include "xlsx/table_header_names.h"

#include <string_view>
#include <unordered_set>

#include "core/unicode_text.h"

namespace xlsx {

namespace {

std::string lower_key(std::string_view text) { return std::string(core::LowercaseText(text).view()); }

}  // namespace

std::vector<std::string> table_header_names(const model::Table& table) {
  const uint64_t count = table.range.cols();
  std::vector<std::string> names;
  names.reserve(count);
  std::unordered_set<std::string> taken;
  for (uint64_t i = 0; i < count; ++i) {
    std::string base;
    if (i < table.columns.size()) {
      const std::string& own = table.columns[i].name;
      // Trimming only decides whether the name is blank; a name that is kept retains its outer
      // spaces.
      if (!core::trim_white_space_end(core::trim_white_space_start(own)).empty()) base = own;
    }
    if (base.empty()) base = "Column" + std::to_string(i + 1);
    std::string candidate = base;
    // The number goes on the base, not on the last attempt. "Sales", "sales", "Sales2" become
    // "Sales", "sales2", "Sales22", because generated names are taken too.
    for (uint64_t n = 2; taken.contains(lower_key(candidate)); ++n) candidate = base + std::to_string(n);
    taken.insert(lower_key(candidate));
    names.push_back(std::move(candidate));
  }
  return names;
}

}  // namespace xlsx

/*
 * Builds the new column list from left to right, so each name is checked against the columns
 * already placed and, when it needs a suffix, against the headers still to come. The old table is
 * only read, and names compare without regard to ASCII case.
 */
#include "tables/table_resize.h"

#include <algorithm>

#include "core/ascii.h"

namespace tables {
namespace {

bool name_taken(std::span<const model::TableColumn> columns, std::string_view name) {
  return std::any_of(columns.begin(), columns.end(),
                     [&](const model::TableColumn& c) { return core::ascii_iequals(c.name, name); });
}

bool header_taken(std::span<const std::string> headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const std::string& h) { return core::ascii_iequals(h, name); });
}

}  // namespace

std::vector<model::TableColumn> resized_table_columns(const model::Table& table,
                                                      std::span<const std::string> headers) {
  std::vector<model::TableColumn> columns;
  columns.reserve(headers.size());
  for (size_t k = 0; k < headers.size(); ++k) {
    const std::string base = headers[k].empty() ? "Column" + std::to_string(k + 1) : headers[k];
    if (!name_taken(columns, base)) {
      auto old = std::find_if(table.columns.begin(), table.columns.end(),
                              [&](const model::TableColumn& c) { return core::ascii_iequals(c.name, base); });
      // The whole old column is copied, its name included: header "qty" over an old column "Qty"
      // gives "Qty".
      if (old != table.columns.end()) {
        columns.push_back(*old);
      } else {
        model::TableColumn fresh;
        fresh.name = base;
        columns.push_back(std::move(fresh));
      }
      continue;
    }
    std::string name;
    // With headers Sales, Sales, Sales2 the second one skips Sales2, which a later header holds,
    // and becomes Sales3; the third then keeps Sales2.
    for (uint64_t suffix = 2;; ++suffix) {
      name = base + std::to_string(suffix);
      if (!name_taken(columns, name) && !header_taken(headers.subspan(k + 1), name)) break;
    }
    model::TableColumn renamed;
    renamed.name = std::move(name);
    columns.push_back(std::move(renamed));
  }
  return columns;
}

}  // namespace tables

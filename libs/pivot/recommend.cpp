/*
 * Sorts the source's columns into dates, measures and categories, then builds a few PivotTable
 * layouts from the first columns of each kind. Date and numeric columns are taken by their flags
 * alone; for the rest pivot_field_items supplies the distinct labels, whose number decides whether
 * the column can serve as a category. The layouts are tried in a fixed order, which sets their
 * index and also which of them are dropped at the limit.
 */
#include "pivot/recommend.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "pivot/pivot_items.h"

namespace pivot {
namespace {

constexpr size_t kMaxCategoryLabels = 1000;

nlohmann::json value_entry(const std::string& field, std::string_view func) {
  return nlohmann::json{{"field", field}, {"func", func}};
}

}  // namespace

nlohmann::json recommend_pivot_tables(const model::Workbook& workbook, const PivotSource& source) {
  std::vector<std::string> categories, measures, dates;
  const size_t records = std::max<size_t>(source.rows.size(), 1);
  for (size_t c = 0; c < source.names.size(); ++c) {
    const bool numeric = c < source.numeric.size() && source.numeric[c];
    const bool date = c < source.dates.size() && source.dates[c];
    // The date flag is tested first, so a column flagged both date and numeric becomes a date and
    // not a measure.
    if (date) {
      dates.push_back(source.names[c]);
    } else if (numeric) {
      measures.push_back(source.names[c]);
    } else {
      // Asking for one label more than the limit reveals a column with too many: 5000 distinct
      // labels come back as 1001 and fail the test below.
      const size_t labels =
          pivot_field_items(workbook, source, c, model::DateGroup::None, kMaxCategoryLabels + 1).size();
      // Labels that never repeat group nothing, so 10 labels in 10 rows are refused and 9 are
      // accepted; with one or two rows such a column is accepted anyway.
      if (labels >= 1 && labels <= kMaxCategoryLabels && (labels < records || source.rows.size() < 3))
        categories.push_back(source.names[c]);
    }
  }
  nlohmann::json out = nlohmann::json::array();
  auto add = [&](std::string title, nlohmann::json rows, nlohmann::json columns, nlohmann::json values) {
    if (out.size() >= kMaxSuggestions) return;
    out.push_back({{"columns", std::move(columns)},
                   {"index", out.size()},
                   {"rows", std::move(rows)},
                   {"title", std::move(title)},
                   {"values", std::move(values)}});
  };
  const auto none = nlohmann::json::array();
  const size_t nc = categories.size(), nm = measures.size();
  if (nc >= 1 && nm >= 1)
    add(fmt::format("Sum of {} by {}", measures[0], categories[0]), {categories[0]}, none,
        {value_entry(measures[0], "sum")});
  if (nc >= 2 && nm >= 1)
    add(fmt::format("Sum of {} by {} and {}", measures[0], categories[0], categories[1]), {categories[0]},
        {categories[1]}, {value_entry(measures[0], "sum")});
  if (!dates.empty() && nm >= 1)
    add(fmt::format("Sum of {} by {} (quarters)", measures[0], dates[0]),
        {nlohmann::json{{"field", dates[0]}, {"group", "quarters"}}}, none,
        {value_entry(measures[0], "sum")});
  if (nc >= 1 && nm >= 2)
    add(fmt::format("Sum of {} and {} by {}", measures[0], measures[1], categories[0]), {categories[0]}, none,
        {value_entry(measures[0], "sum"), value_entry(measures[1], "sum")});
  if (nc >= 1)
    add(fmt::format("Count of {} by {}", categories[0], categories[0]), {categories[0]}, none,
        {value_entry(categories[0], "count")});
  // With two categories, two measures and a date, five layouts are already in the list and this
  // one is dropped.
  if (nc >= 2 && nm >= 1)
    add(fmt::format("Average of {} by {}", measures[0], categories[1]), {categories[1]}, none,
        {value_entry(measures[0], "average")});
  if (nc == 0 && dates.empty() && nm >= 1)
    add(fmt::format("Sum of {}", measures[0]), none, none, {value_entry(measures[0], "sum")});
  return out;
}

}  // namespace pivot

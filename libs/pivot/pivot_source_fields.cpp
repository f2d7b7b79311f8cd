/*
 * Describes a pivot source to callers in three independent ways: as a JSON entry for a column, as
 * the values of one sheet row, and as captions for a report's data columns. The JSON path joins
 * the PivotTable's field lists with labels gathered by pivot_field_items; the other two functions
 * work only from their arguments. Each result is built anew, and the workbook and PivotTable are
 * only read.
 */
#include "pivot/pivot_source_fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/ascii_case.h"
#include "model/sheet_cells.h"
#include "pivot/pivot_items.h"

namespace pivot {

namespace {

template <typename Field>
bool any_names(const std::vector<Field>& fields, std::string_view name) {
  return std::any_of(fields.begin(), fields.end(),
                     [&](const Field& f) { return core::eq_ignore_ascii_case(f.source_col, name); });
}

bool flag_at(const std::vector<bool>& flags, size_t column) { return column < flags.size() && flags[column]; }

}  // namespace

std::vector<std::string> pivot_field_areas(const model::PivotTable& pivot, std::string_view name) {
  std::vector<std::string> areas;
  const bool on_rows = any_names(pivot.rows, name);
  const bool on_columns = any_names(pivot.columns, name);
  if (on_rows) areas.emplace_back("rows");
  if (on_columns) areas.emplace_back("columns");
  // The value area is tested on its own, so a column can be listed under both "rows" and "values".
  if (any_names(pivot.values, name)) areas.emplace_back("values");
  if (!on_rows && !on_columns && any_names(pivot.filters, name)) areas.emplace_back("filters");
  return areas;
}

nlohmann::json pivot_source_field_json(const PivotSource& source, size_t column,
                                       const model::PivotTable& pivot, const model::Workbook& workbook) {
  const std::string name = column < source.names.size() ? source.names[column] : std::string();
  nlohmann::json shown = nlohmann::json::array();
  for (std::string& label : pivot_field_items(workbook, source, column, model::DateGroup::None, 5))
    shown.push_back(std::move(label));
  return {{"areas", pivot_field_areas(pivot, name)},
          {"date", flag_at(source.dates, column)},
          {"name", name},
          {"numeric", flag_at(source.numeric, column)},
          {"samples", std::move(shown)}};
}

std::vector<core::Value> pivot_source_row_values(const model::Sheet& sheet, uint32_t row, uint32_t first_col,
                                                 uint32_t last_col) {
  std::vector<core::Value> values;
  if (first_col > last_col) return values;
  values.reserve(size_t(last_col - first_col) + 1);
  // The 64-bit counter can step past a last_col of 4294967295, where a 32-bit one would wrap to 0
  // and never end the loop.
  for (uint64_t col = first_col; col <= last_col; ++col) {
    const core::Value* value = model::value_ref_at(sheet, row, uint32_t(col));
    if (!value) {
      values.emplace_back();
    } else if (value->is_array()) {
      const core::Array& array = value->as_array();
      values.push_back(array.data.empty() ? core::Value() : array.data.front());
    } else {
      values.push_back(*value);
    }
  }
  return values;
}

std::vector<std::pair<uint32_t, std::string>> pivot_column_captions(
    std::span<const PivotValueColumn> columns, uint32_t first_data_column,
    std::span<const std::vector<std::string>> level_labels, std::span<const std::string> value_captions) {
  std::vector<std::pair<uint32_t, std::string>> captions;
  if (value_captions.empty()) return captions;
  // Subtotal and grand total columns get no caption but still use up a number: with
  // first_data_column 1 and the kinds Item, Subtotal, Item, the captions go to columns 1 and 3.
  for (size_t number = 0; number < columns.size(); ++number) {
    const PivotValueColumn& column = columns[number];
    if (column.kind != PivotColumnKind::Item) continue;
    std::string caption;
    bool first = true;
    // The flag, not an empty caption, tells whether a separator is due, so an empty first label
    // still yields " - Sum".
    auto append = [&](std::string_view part) {
      if (!first) caption += " - ";
      caption += part;
      first = false;
    };
    for (size_t level = 0; level < column.path.size(); ++level) {
      const size_t item = column.path[level];
      // An index outside the label lists adds an empty part instead of reading out of bounds.
      const bool known = level < level_labels.size() && item < level_labels[level].size();
      append(known ? std::string_view(level_labels[level][item]) : std::string_view());
    }
    if (column.value) {
      // With a single value field the path is enough and gives "East"; with two the caption
      // becomes "East - Sum of Sales".
      if (value_captions.size() > 1 || column.path.empty())
        append(*column.value < value_captions.size() ? std::string_view(value_captions[*column.value])
                                                     : std::string_view());
    } else if (column.path.empty()) {
      append("Total");
    }
    captions.emplace_back(uint32_t(first_data_column + number), std::move(caption));
  }
  return captions;
}

}  // namespace pivot

#pragma once

// What the pivot commands say about a PivotTable's source: the source-field
// entries of the field lists, the reading of one source row, and the
// captions of a report's data columns (the series names of a PivotChart).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "core/value.h"
#include "model/pivot.h"
#include "model/sheet.h"

namespace model {
struct Workbook;
}

namespace pivot {

// The named-column table read from a PivotTable's source, rebuilt on every
// use. `names`, `formats`, `numeric` and `dates` have one entry per column;
// every row holds one value per column.
struct PivotSource {
  std::vector<std::string> names;
  std::vector<std::string> formats;
  std::vector<bool> numeric;
  std::vector<bool> dates;
  std::vector<std::vector<core::Value>> rows;
  size_t sheet = 0;
  core::RangeRef range;  // header row included
};

// The areas of the PivotTable that use the column `name` (ASCII case
// folded), in the order "rows", "columns", "values", "filters"; "filters"
// only when no row or column field names the column.
std::vector<std::string> pivot_field_areas(const model::PivotTable& pivot, std::string_view name);

// One entry of the "fields" list of the field-list commands:
// {"areas", "date", "name", "numeric", "samples"}. A flag the source lacks
// for the column counts as false. `samples` are the column's first five
// item labels in item order, without date grouping.
nlohmann::json pivot_source_field_json(const PivotSource& source, size_t column,
                                       const model::PivotTable& pivot, const model::Workbook& workbook);

// The values of the row segment, left to right: an array counts as its
// first element (an empty one as Empty); texts are shared, not copied.
std::vector<core::Value> pivot_source_row_values(const model::Sheet& sheet, uint32_t row, uint32_t first_col,
                                                 uint32_t last_col);

// One column of a report's value area, in left-to-right order.
enum class PivotColumnKind : uint8_t { Item = 0, Subtotal = 1, GrandTotal = 2 };
struct PivotValueColumn {
  std::vector<size_t> path;  // item index at each column field level
  PivotColumnKind kind = PivotColumnKind::Item;
  std::optional<size_t> value;  // the value field it shows, when values lie in columns
};

// (report column, caption) of every item column, counting report columns
// from the report's left edge: the item labels along the column's path, then
// the value field's caption when there are several value fields or the path
// is empty, joined with " - "; "Total" for an empty path without a value
// field. Nothing at all without value fields.
std::vector<std::pair<uint32_t, std::string>> pivot_column_captions(
    std::span<const PivotValueColumn> columns, uint32_t first_data_column,
    std::span<const std::vector<std::string>> level_labels, std::span<const std::string> value_captions);

}  // namespace pivot

#pragma once

// Where a report's parts go in its grid: the report filter rows, the header
// rows over the row and column areas, one row per line of the row area in
// compact, outline or tabular form, and the value cells.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/value.h"
#include "formula/function_ref.h"
#include "model/pivot.h"
#include "pivot/pivot_item_tree.h"
#include "pivot/report.h"

namespace pivot {

enum class LineType : uint8_t { Detail = 0, ItemHeader = 1, Subtotal = 2, GrandTotal = 3 };

struct LineCell {
  core::Value value;
  uint32_t column = 0;  // from the left edge of the row area
  uint8_t indent = 0;
  std::optional<std::string> number_format;
};

// One grid row of the row area.
struct ReportLine {
  bool value_line = false;  // belongs to one value field (values shown as a row level)
  size_t value_index = 0;
  ItemPath path;  // the item path whose totals the line shows
  std::vector<LineCell> cells;
  bool leaf = false;
  bool shows_values = false;
  LineType type = LineType::Detail;
};

// A column of the value area: a column entry and, when values lie in
// columns, the value field it shows.
struct ValueColumn {
  size_t entry = 0;
  std::optional<size_t> value;
};

// What the layout places, all resolved by the computation.
struct ReportShape {
  const model::PivotTable* pivot = nullptr;
  const PivotAxisItems* rows = nullptr;
  const PivotAxisItems* columns = nullptr;
  std::span<const std::string> formats;  // source number formats
  std::span<const ItemNode> row_tree;
  std::span<const ColumnEntry> column_entries;
  std::span<const ValueColumn> value_columns;
  std::span<const std::string> value_names;
  // (field name, shown selection) of every report filter
  std::span<const std::pair<std::string, std::string>> report_filters;
  bool values_mode = false;  // the values form a level of the row area
  size_t values_position = 0;
};

using ValueCellFn = formula::FunctionRef<ReportCell(const ReportLine& line, size_t value_column)>;

// The lines of the row area, in order.
std::vector<ReportLine> pivot_report_lines(const ReportShape& shape);

// Row label width: 0 without row levels and column fields, 1 in compact
// layout, else the row levels.
uint32_t row_label_width(const ReportShape& shape);

// The whole grid: filters, headers, lines with the value cells `value_cell`
// gives.
core::Result<void> lay_out_report(const ReportShape& shape, ValueCellFn value_cell, PivotReport& report);

}  // namespace pivot

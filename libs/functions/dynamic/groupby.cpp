/*
 * Computes a grouped summary in one pass from arguments to finished array. The arguments are read
 * left to right, so the first bad one decides the error; grouping_fields then settles labels and
 * usable rows, and distinct_sorted_rows turns those rows into ordered groups. One body row per
 * group is aggregated into a buffer, reordered if the sort column is a result, and moved out
 * between the optional header and total rows. Row positions refer to the whole input throughout,
 * header row included, so keys and values can be indexed by the same number.
 */
#include <algorithm>
#include <optional>
#include <vector>

#include "functions/dynamic/array_rows.h"
#include "functions/dynamic/group_functions.h"
#include "functions/dynamic/grouping.h"
#include "functions/dynamic/row_order.h"
#include "functions/registry.h"
#include "functions/results.h"

namespace functions {

using core::CellError;
using core::Value;

namespace {

// The arguments of one call after reading, before any grouping.
struct GroupbyCall {
  GroupAggregation aggregation = GroupAggregation::Sum;
  // None asks grouping_fields to detect headers, which differs from an explicit 0 (no headers).
  std::optional<int64_t> field_headers;
  // The sign places the total row: positive below the groups, negative above them, 0 for no total.
  int64_t total_depth = 1;
  // A 1-based output column, keys first and values after them; negative sorts descending, and 0
  // orders by all key columns.
  int64_t sort_order = 1;
};

// Aggregates the source rows again instead of combining group results. With groups {1,2,3} and
// {10} an AVERAGE total is 16 / 4 = 4, where averaging the two group averages would give 6. The
// label fills the first key column and blanks fill the other key columns.
void append_total_row(std::vector<Value>& out, uint64_t key_width, const ArgArray& values,
                      std::span<const uint64_t> rows, GroupAggregation aggregation, std::vector<double>& scratch) {
  out.push_back(Value::text("Total"));
  out.insert(out.end(), key_width - 1, Value());
  for (uint64_t c = 0; c < values.cols(); ++c)
    out.push_back(aggregate_values(values, c, rows, aggregation, scratch));
}

}  // namespace

Value function_groupby(Args args, FunctionContext&) {
  if (args[0].value.is_error()) return args[0].value;
  if (args[1].value.is_error()) return args[1].value;
  ArgArray keys(args[0].value);
  ArgArray values(args[1].value);

  GroupbyCall call;
  auto aggregation = aggregation_from_value(args[2].value);
  if (!aggregation) return finish_result(aggregation.error());
  call.aggregation = *aggregation;
  auto headers = optional_group_integer(args, 3);
  if (!headers) return finish_result(headers.error());
  call.field_headers = *headers;
  auto depth = optional_group_integer(args, 4);
  if (!depth) return finish_result(depth.error());
  call.total_depth = (*depth).value_or(1);
  auto sort = optional_group_integer(args, 5);
  if (!sort) return finish_result(sort.error());
  call.sort_order = (*sort).value_or(1);
  std::optional<ArgArray> filter;
  if (arg_given(args, 6)) {
    if (args[6].value.is_error()) return args[6].value;
    filter.emplace(args[6].value);
  }

  const ArgArray* key_list[] = {&keys};
  auto fields = grouping_fields(key_list, values, call.field_headers, filter ? &*filter : nullptr);
  if (!fields) return finish_result(fields.error());

  const uint64_t key_width = keys.cols();
  const uint64_t width = key_width + values.cols();
  const uint64_t sort_magnitude = uint64_t(call.sort_order < 0 ? -call.sort_order : call.sort_order);
  // With 2 key columns and 1 values column, -3 is no key column: the groups are first put in plain
  // key order (sort 0), then sorted below on body column 2, descending.
  const bool sort_by_key = sort_magnitude <= key_width;
  RowGroups groups = distinct_sorted_rows(keys, fields.value().included_rows, sort_by_key ? call.sort_order : 0);

  const bool total = call.total_depth != 0;
  const uint64_t rows = uint64_t(fields.value().show_headers) + groups.size() + uint64_t(total);
  // No header, no group and no total row leaves nothing to return.
  if (rows == 0) return Value::error(CellError::Calc);
  // Checked before the body is reserved and aggregated, so an oversized result costs neither.
  if (exceeds_cell_limit(rows, width)) return Value::error(CellError::Num);

  // One buffer serves all the aggregate calls; aggregate_values clears it on entry.
  std::vector<double> scratch;
  std::vector<Value> body;
  body.reserve(groups.size() * width);
  for (size_t g = 0; g < groups.size(); ++g) {
    std::span<const Value> key = keys.values().subspan(groups.first_row[g] * key_width, key_width);
    body.insert(body.end(), key.begin(), key.end());
    for (uint64_t c = 0; c < values.cols(); ++c)
      body.push_back(aggregate_values(values, c, groups.rows_of(g), call.aggregation, scratch));
  }

  // Ordering by a result column (an aggregate, or a key column beyond the
  // keys' own numbering when wider) reorders whole group rows.
  std::vector<uint32_t> order(groups.size());
  for (uint32_t g = 0; g < order.size(); ++g) order[g] = g;
  // The stable sort leaves groups with equal results in key order. The direction goes into the
  // comparison instead of reversing the outcome, so that also holds when descending.
  if (!sort_by_key && sort_magnitude <= width) {
    const int8_t direction = call.sort_order < 0 ? kDescending : kAscending;
    const uint64_t col = sort_magnitude - 1;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return compare_key_cells(body[a * width + col], body[b * width + col], direction) < 0;
    });
  }

  std::vector<Value> cells;
  cells.reserve(rows * width);
  if (fields.value().show_headers) {
    cells.insert(cells.end(), fields.value().field_labels.begin(), fields.value().field_labels.end());
    cells.insert(cells.end(), fields.value().value_labels.begin(), fields.value().value_labels.end());
  }
  if (call.total_depth < 0)
    append_total_row(cells, key_width, values, fields.value().included_rows, call.aggregation, scratch);
  for (uint32_t g : order) {
    // Moving out of body is sound because order names each group once and body is not read
    // afterwards.
    auto begin = body.begin() + ptrdiff_t(g * width);
    cells.insert(cells.end(), std::make_move_iterator(begin), std::make_move_iterator(begin + ptrdiff_t(width)));
  }
  if (call.total_depth > 0)
    append_total_row(cells, key_width, values, fields.value().included_rows, call.aggregation, scratch);
  return finish_result(make_array(rows, width, std::move(cells)));
}

}  // namespace functions

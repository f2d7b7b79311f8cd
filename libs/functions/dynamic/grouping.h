#pragma once

// What GROUPBY and PIVOTBY share: the aggregation argument, aggregating one
// list of cells, the header and filter preparation, and grouping rows by
// their key into ordered groups.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/collect.h"

namespace functions {

// The twelve aggregations, in code order.
enum class GroupAggregation : uint8_t {
  Sum = 0,
  Average = 1,
  Count = 2,
  CountA = 3,
  Max = 4,
  Min = 5,
  Product = 6,
  Median = 7,
  StdevS = 8,
  StdevP = 9,
  VarS = 10,
  VarP = 11,
};

// The function argument as an aggregation: a SUBTOTAL number (or 12 for the
// median), or a name such as "SUM", "stdev" or "_xlfn.VAR.P".
core::CellResult<GroupAggregation> aggregation_from_value(const core::Value& value);

// Aggregates the cells of column `col` of `values` at the given row
// positions, in that order. Errors and empty aggregates are the result value.
core::Value aggregate_values(const ArgArray& values, uint64_t col, std::span<const uint64_t> rows,
                             GroupAggregation aggregation, std::vector<double>& scratch);

struct GroupingFields {
  std::vector<core::Value> field_labels;  // one per key column, row keys first
  std::vector<core::Value> value_labels;  // one per values column
  std::vector<uint64_t> included_rows;    // positions over the whole input, in order
  bool has_headers = false;
  bool show_headers = false;
};

// Checks the row counts, settles the header mode (given, or detected when
// `field_headers` is none) and applies the filter.
core::CellResult<GroupingFields> grouping_fields(std::span<const ArgArray* const> keys, const ArgArray& values,
                                                 std::optional<int64_t> field_headers,
                                                 const ArgArray* filter);

// The included rows grouped by the identity of their key row and ordered:
// by key column |sort| (descending when negative, ties by every key column
// ascending), or by every key column ascending when sort is 0.
struct RowGroups {
  // Per group, in order: the position of its first row (whose key row is
  // the one shown).
  std::vector<uint64_t> first_row;
  // Per included row, in the order of `included_rows`: its group.
  std::vector<uint32_t> group_of;
  // The rows of each group in input order: rows[offsets[g] .. offsets[g+1]).
  std::vector<uint64_t> offsets;
  std::vector<uint64_t> rows;

  size_t size() const { return first_row.size(); }
  std::span<const uint64_t> rows_of(size_t g) const {
    return std::span<const uint64_t>(rows).subspan(offsets[g], offsets[g + 1] - offsets[g]);
  }
};
RowGroups distinct_sorted_rows(const ArgArray& keys, std::span<const uint64_t> included_rows, int64_t sort);

// An optional count or order argument: none when not given; #NUM! when not
// finite or beyond 10^15 in magnitude; else truncated.
core::CellResult<std::optional<int64_t>> optional_group_integer(std::span<const FunctionArg> args, size_t i);

}  // namespace functions

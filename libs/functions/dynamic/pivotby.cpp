/*
 * Builds a cross-tabulated array: row keys down the left, column keys across the top and an
 * aggregate where they meet. The arguments are checked first, then one list of included rows is
 * grouped twice, by row keys and by column keys. The column groups become a list of entries that
 * the header lines and the body writer both walk, which keeps labels and figures aligned. Cells go
 * into one flat vector, row after row, so the parts must be appended from top to bottom and each
 * must fill the full width.
 */
#include <optional>
#include <vector>

#include "functions/dynamic/array_rows.h"
#include "functions/dynamic/group_functions.h"
#include "functions/dynamic/grouping.h"
#include "functions/registry.h"
#include "functions/results.h"

namespace functions {

using core::CellError;
using core::Value;

namespace {

// Marks the total column in the entry list; other entries are column group indexes from 0 up, so
// -1 cannot clash with one.
constexpr int64_t kTotalEntry = -1;

struct PivotCall {
  GroupAggregation aggregation = GroupAggregation::Sum;
  std::optional<int64_t> field_headers;
  int64_t row_total_depth = 1;
  int64_t row_sort_order = 1;
  int64_t col_total_depth = 1;
  int64_t col_sort_order = 1;
};

// Negates in unsigned arithmetic because the smallest int64_t has no positive counterpart: it
// gives 2^63 here, where -x would overflow.
uint64_t magnitude(int64_t x) { return x < 0 ? uint64_t(0) - uint64_t(x) : uint64_t(x); }

// The sort argument as the group ordering takes it: beyond the key columns,
// every key column ascending.
int64_t key_sort(int64_t sort, uint64_t key_width) { return magnitude(sort) <= key_width ? sort : 0; }

// Writes one body row's aggregate cells: for each column entry, one cell per
// values column over the rows that match both the row part and the entry.
// `by_column` holds the row part's rows bucketed by column group (offsets
// into `bucketed`); a column group without rows gives blanks.
class BodyWriter {
 public:
  // Keeps a reference and a span, not copies, so the values and the entry list must outlive the
  // writer.
  BodyWriter(const ArgArray& values, GroupAggregation aggregation, std::span<const int64_t> entries)
      : values_(values), aggregation_(aggregation), entries_(entries) {}

  void write(std::vector<Value>& out, std::span<const uint64_t> all_rows,
             std::span<const uint64_t> offsets, std::span<const uint64_t> bucketed) {
    for (int64_t entry : entries_) {
      // A total is aggregated from the rows themselves, not from cells already written, so it also
      // holds for aggregations that do not add up, such as an average. Group e occupies offsets[e]
      // up to offsets[e + 1], hence one more offset than there are groups.
      std::span<const uint64_t> rows =
          entry == kTotalEntry ? all_rows : bucketed.subspan(offsets[entry], offsets[entry + 1] - offsets[entry]);
      for (uint64_t c = 0; c < values_.cols(); ++c)
        out.push_back(rows.empty() ? Value() : aggregate_values(values_, c, rows, aggregation_, scratch_));
    }
  }

 private:
  const ArgArray& values_;
  GroupAggregation aggregation_;
  std::span<const int64_t> entries_;
  // Handed to each aggregate_values call, so its storage can be reused from cell to cell.
  std::vector<double> scratch_;
};

// Buckets `rows` (in input order) by their column group, keeping input
// order inside each bucket.
void bucket_by_column(std::span<const uint64_t> rows, std::span<const uint32_t> column_of, size_t columns,
                      std::vector<uint64_t>& offsets, std::vector<uint64_t>& bucketed) {
  // A counting sort: counts are stored one place to the right, then summed into start offsets.
  // With rows 0 to 3 in columns 1, 0, 1, 1, the counts 0, 1, 3 become offsets 0, 1, 4 and the
  // buckets hold 1 | 0, 2, 3.
  offsets.assign(columns + 1, 0);
  for (uint64_t r : rows) ++offsets[column_of[r] + 1];
  for (size_t e = 0; e < columns; ++e) offsets[e + 1] += offsets[e];
  bucketed.resize(rows.size());
  // The write positions advance in a copy, since the caller still needs the unchanged starts in
  // `offsets`.
  std::vector<uint64_t> next(offsets.begin(), offsets.end() - 1);
  for (uint64_t r : rows) bucketed[next[column_of[r]]++] = r;
}

}  // namespace

Value function_pivotby(Args args, FunctionContext&) {
  // An error in one of the three arrays is returned as it is, the leftmost first, before any other
  // argument is looked at.
  for (size_t i = 0; i < 3; ++i)
    if (args[i].value.is_error()) return args[i].value;
  ArgArray row_keys(args[0].value);
  ArgArray col_keys(args[1].value);
  ArgArray values(args[2].value);

  PivotCall call;
  auto aggregation = aggregation_from_value(args[3].value);
  if (!aggregation) return finish_result(aggregation.error());
  call.aggregation = *aggregation;
  auto headers = optional_group_integer(args, 4);
  if (!headers) return finish_result(headers.error());
  call.field_headers = *headers;
  // The order of these pointers must match arguments 5 to 8, which the loop reads by position; a
  // setting without a value becomes 1.
  int64_t* const settings[] = {&call.row_total_depth, &call.row_sort_order, &call.col_total_depth,
                               &call.col_sort_order};
  for (size_t i = 0; i < 4; ++i) {
    auto setting = optional_group_integer(args, 5 + i);
    if (!setting) return finish_result(setting.error());
    *settings[i] = (*setting).value_or(1);
  }
  std::optional<ArgArray> filter;
  if (arg_given(args, 9)) {
    if (args[9].value.is_error()) return args[9].value;
    filter.emplace(args[9].value);
  }

  const ArgArray* key_list[] = {&row_keys, &col_keys};
  // `included` below is a span into this result, so `fields` has to stay alive until the last row
  // is written.
  auto fields = grouping_fields(key_list, values, call.field_headers, filter ? &*filter : nullptr);
  if (!fields) return finish_result(fields.error());
  std::span<const uint64_t> included = fields.value().included_rows;

  const uint64_t row_width = row_keys.cols(), col_width = col_keys.cols(), value_width = values.cols();
  // Both groupings take the same `included` list, so position i means the same input row in each.
  // A sort number beyond the key columns falls back to 0: with two key columns, 3 and -3 both do.
  RowGroups row_groups = distinct_sorted_rows(row_keys, included, key_sort(call.row_sort_order, row_width));
  RowGroups col_groups = distinct_sorted_rows(col_keys, included, key_sort(call.col_sort_order, col_width));

  std::vector<int64_t> entries;
  entries.reserve(col_groups.size() + 1);
  // Only the sign of the depth counts: negative puts the total first, positive last, 0 leaves it
  // out. Three groups with depth -1 give the entries -1, 0, 1, 2.
  if (call.col_total_depth < 0) entries.push_back(kTotalEntry);
  for (size_t e = 0; e < col_groups.size(); ++e) entries.push_back(int64_t(e));
  if (call.col_total_depth > 0) entries.push_back(kTotalEntry);

  // With two or more values columns the label row appears even without headers, as each column key
  // then spans several columns that need telling apart.
  const bool label_row = fields.value().show_headers || value_width >= 2;
  const bool grand_total = call.row_total_depth != 0;
  const uint64_t rows = col_width + uint64_t(label_row) + row_groups.size() + uint64_t(grand_total);
  // Checked in stages so that each product is known to be in bounds before the next size is built
  // on it. Three entries, two values columns and one row key column give a width of 1 + 3 * 2 = 7.
  if (exceeds_cell_limit(entries.size(), value_width)) return Value::error(CellError::Num);
  const uint64_t entry_cells = entries.size() * value_width;
  if (entry_cells > kMaxResultCells) return Value::error(CellError::Num);
  const uint64_t width = row_width + entry_cells;
  if (exceeds_cell_limit(rows, width)) return Value::error(CellError::Num);
  if (rows == 0 || width == 0) return Value::error(CellError::Calc);

  std::vector<Value> cells;
  cells.reserve(rows * width);
  // One header line per column key column, blank above the row keys. Each label is repeated over
  // all values columns of its entry, and "Total" stands on the top line only.
  for (uint64_t level = 0; level < col_width; ++level) {
    cells.insert(cells.end(), row_width, Value());
    for (int64_t entry : entries) {
      Value label = entry == kTotalEntry ? (level == 0 ? Value::text("Total") : Value())
                                         : col_keys.at(col_groups.first_row[size_t(entry)], level);
      cells.insert(cells.end(), value_width, label);
    }
  }
  if (label_row) {
    if (fields.value().show_headers)
      cells.insert(cells.end(), fields.value().field_labels.begin(), fields.value().field_labels.begin() + ptrdiff_t(row_width));
    else
      cells.insert(cells.end(), row_width, Value());
    for (size_t e = 0; e < entries.size(); ++e)
      cells.insert(cells.end(), fields.value().value_labels.begin(), fields.value().value_labels.end());
  }

  // Every included row's column group, by position, so that a row part's
  // rows can be bucketed without searching.
  std::vector<uint32_t> column_of(values.rows(), 0);
  // group_of runs parallel to `included`, while column_of is indexed by input row, hence the
  // double lookup. Rows left out keep a 0 that says nothing about their group.
  for (size_t i = 0; i < included.size(); ++i) column_of[included[i]] = col_groups.group_of[i];

  BodyWriter writer(values, call.aggregation, entries);
  std::vector<uint64_t> offsets, bucketed;
  // Needs no bucketing of its own: col_groups already holds the included rows split by column
  // group.
  auto write_total_row = [&] {
    cells.push_back(Value::text("Total"));
    cells.insert(cells.end(), row_width - 1, Value());
    writer.write(cells, included, col_groups.offsets, col_groups.rows);
  };
  if (call.row_total_depth < 0) write_total_row();
  for (size_t g = 0; g < row_groups.size(); ++g) {
    std::span<const Value> key = row_keys.values().subspan(row_groups.first_row[g] * row_width, row_width);
    cells.insert(cells.end(), key.begin(), key.end());
    std::span<const uint64_t> group_rows = row_groups.rows_of(g);
    // Both buffers are overwritten for the next row group, so the cells must be written before the
    // loop moves on.
    bucket_by_column(group_rows, column_of, col_groups.size(), offsets, bucketed);
    writer.write(cells, group_rows, offsets, bucketed);
  }
  if (call.row_total_depth > 0) write_total_row();
  return finish_result(make_array(rows, width, std::move(cells)));
}

}  // namespace functions

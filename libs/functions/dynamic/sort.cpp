// SORT and SORTBY: the rows (or columns) of an array in a stable order by one
// or more keys.

#include <algorithm>
#include <vector>

#include "functions/collect.h"
#include "functions/dynamic/array_rows.h"
#include "functions/dynamic/dynamic_functions.h"
#include "functions/dynamic/row_order.h"
#include "functions/dynamic/sort_keys.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// The array with its rows (or, by_col, its columns) in `order`.
Value permuted(const ArgArray& data, const std::vector<uint32_t>& order, bool by_col) {
  std::vector<Value> cells;
  cells.reserve(data.values().size());
  if (!by_col) {
    // Rows are read in a random order: fetch rows, then the texts they
    // share, a few steps ahead of the copy that touches both.
    const Value* base = data.values().data();
    const uint64_t width = data.cols(), n = order.size();
    constexpr uint64_t kAhead = 16;
    for (uint64_t i = 0; i < n; ++i) {
      // Two stages, because the text pointer can only be read once the cell itself is loaded:
      // cells are fetched 16 rows ahead and their texts 8. These are hints that do not affect the
      // result, and only the first four columns get the second one.
      if (i + kAhead < n) __builtin_prefetch(base + order[i + kAhead] * width);
      if (i + kAhead / 2 < n) {
        const Value* ahead = base + order[i + kAhead / 2] * width;
        for (uint64_t c = 0; c < width && c < 4; ++c)
          if (ahead[c].is_text()) __builtin_prefetch(ahead[c].as_text().data(), 1);
      }
      const Value* row = base + order[i] * width;
      cells.insert(cells.end(), row, row + width);
    }
  } else {
    // The output is stored row by row, so the column order is applied afresh within each row.
    for (uint64_t r = 0; r < data.rows(); ++r) {
      for (uint32_t c : order) cells.push_back(data.at(r, c));
    }
  }
  return finish_result(make_array(data.rows(), data.cols(), std::move(cells)));
}

// One default serves both callers: as an index, 1 means the first row or column, and as an order
// it means ascending.
core::CellResult<std::vector<int64_t>> optional_index_list(Args args, size_t i) {
  if (!arg_given(args, i)) return std::vector<int64_t>{1};
  return index_list(args[i].value);
}

}  // namespace

Value function_sort(Args args, FunctionContext&) {
  const Value& array = args[0].value;
  if (array.is_error()) return array;
  ArgArray data(array);
  auto by_col = arg_bool(args, 3, false);
  if (!by_col) return finish_result(by_col.error());
  auto indices = optional_index_list(args, 1);
  if (!indices) return finish_result(indices.error());
  auto orders = optional_index_list(args, 2);
  if (!orders) return finish_result(orders.error());

  // Sorting columns: each column is an item whose cells are read down it.
  uint64_t width = *by_col ? data.rows() : data.cols();
  // For an array of 3 rows and 5 columns, sorting columns means 5 items with key positions 1 to 3;
  // sorting rows means 3 items with key positions 1 to 5.
  uint64_t count = *by_col ? data.cols() : data.rows();
  // A single order applies to every index; otherwise the lists must pair up one to one.
  if (orders.value().size() != 1 && orders.value().size() != indices.value().size())
    return finish_result(CellError::Value);
  // Indexes count from 1. This must come before the keys are built, where each index turns into a
  // pointer into the data.
  for (int64_t index : *indices) {
    if (index < 1 || uint64_t(index) > width) return finish_result(CellError::Value);
  }
  // Also guarantees that the narrowing to int8_t below loses nothing.
  for (int64_t order : *orders) {
    if (order != 1 && order != -1) return finish_result(CellError::Value);
  }
  if (exceeds_cell_limit(data.rows(), data.cols())) return finish_result(CellError::Num);

  std::vector<SortKey> keys;
  keys.reserve(indices.value().size());
  for (size_t i = 0; i < indices.value().size(); ++i) {
    uint64_t at = uint64_t((*indices)[i] - 1);
    SortKey key;
    key.direction = int8_t(orders.value().size() == 1 ? (*orders)[0] : (*orders)[i]);
    // A key is a start cell plus the distance from one item to the next. In a 3 by 3 array, index
    // 2 reads cells 1, 4, 7 when rows are sorted (start 1, stride 3) and cells 3, 4, 5 when
    // columns are (start 3, stride 1).
    key.base = data.values().data() + (*by_col ? at * data.cols() : at);
    key.stride = *by_col ? 1 : data.cols();
    keys.push_back(key);
  }
  return permuted(data, stable_key_order(count, keys), *by_col);
}

Value function_sortby(Args args, FunctionContext&) {
  const Value& array = args[0].value;
  if (array.is_error()) return array;
  ArgArray data(array);

  // (by_array, order) pairs.
  std::vector<ArgArray> by_arrays;
  std::vector<int8_t> directions;
  by_arrays.reserve(args.size() / 2 + 1);
  // Steps over pairs; a last by_array without an order after it sorts ascending.
  for (size_t i = 1; i < args.size(); i += 2) {
    const Value& by = args[i].value;
    if (by.is_error()) return by;
    by_arrays.emplace_back(by);
    int64_t order = 1;
    if (arg_given(args, i + 1)) {
      auto number = arg_number(args, i + 1);
      if (!number) return finish_result(number.error());
      // Truncated before the test, so 1.9 passes as 1 while 0.5 becomes 0 and is refused.
      order = truncate_to_int(*number);
      if (order != 1 && order != -1) return finish_result(CellError::Value);
    }
    directions.push_back(int8_t(order));
  }
  if (by_arrays.empty()) return finish_result(CellError::Value);

  // The first by_array decides whether rows or columns are sorted.
  const ArgArray& first = by_arrays.front();
  bool by_col;
  // Rows are tried first, so a single cell against a one-cell array counts as sorting rows.
  if (first.cols() == 1 && first.rows() == data.rows()) {
    by_col = false;
  } else if (first.rows() == 1 && first.cols() == data.cols()) {
    by_col = true;
  } else {
    return finish_result(CellError::Value);
  }
  uint64_t count = by_col ? data.cols() : data.rows();
  // Every by_array must have the shape of the first; a row vector cannot be mixed with a column
  // vector, even of the same length.
  for (const ArgArray& by : by_arrays) {
    bool fits = by_col ? by.rows() == 1 && by.cols() == count : by.cols() == 1 && by.rows() == count;
    if (!fits) return finish_result(CellError::Value);
  }
  if (exceeds_cell_limit(data.rows(), data.cols())) return finish_result(CellError::Num);

  std::vector<SortKey> keys;
  keys.reserve(by_arrays.size());
  for (size_t k = 0; k < by_arrays.size(); ++k)
    keys.push_back({by_arrays[k].values().data(), 1, directions[k]});
  return permuted(data, stable_key_order(count, keys), by_col);
}

}  // namespace functions

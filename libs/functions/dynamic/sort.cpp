// SORT and SORTBY: the rows (or columns) of an array in a stable order by one
// or more keys.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "functions/collect.h"
#include "functions/dynamic/array_rows.h"
#include "functions/dynamic/dynamic_functions.h"
#include "functions/dynamic/row_order.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// One key: the key cell of item i is base[i * stride].
struct SortKey {
  const Value* base = nullptr;
  uint64_t stride = 1;
  int8_t direction = kAscending;
};

// compare_key_cells with the common case of two numbers decided inline.
inline std::strong_ordering compare_keys(const Value& x, const Value& y, int8_t direction) {
  if (x.is_number() && y.is_number()) {
    double p = x.as_number(), q = y.as_number();
    if (p == q) return std::strong_ordering::equal;
    // Near neighbours are compared on 15 significant digits.
    if (std::fabs(p - q) <= std::fmax(std::fabs(p), std::fabs(q)) * 1e-13) {
      return compare_key_cells(x, y, direction);
    }
    std::strong_ordering order = p < q   ? std::strong_ordering::less
                                 : q < p ? std::strong_ordering::greater
                                         : std::strong_ordering::equal;  // NaN, as compare_values
    return direction < 0 ? 0 <=> order : order;
  }
  return compare_key_cells(x, y, direction);
}

// The items 0 .. count-1 in stable key order. Only key cells are read.
std::vector<uint32_t> stable_order(uint64_t count, std::span<const SortKey> keys) {
  std::vector<uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [keys](uint32_t a, uint32_t b) {
    for (const SortKey& key : keys) {
      std::strong_ordering o = compare_keys(key.base[a * key.stride], key.base[b * key.stride], key.direction);
      if (o != 0) return o < 0;
    }
    return false;
  });
  return order;
}

// The array with its rows (or, by_col, its columns) in `order`.
Value permuted(const ArgArray& data, const std::vector<uint32_t>& order, bool by_col) {
  std::vector<Value> cells;
  cells.reserve(data.values().size());
  if (!by_col) {
    for (uint32_t r : order) {
      auto row = data.values().subspan(r * data.cols(), data.cols());
      cells.insert(cells.end(), row.begin(), row.end());
    }
  } else {
    for (uint64_t r = 0; r < data.rows(); ++r) {
      for (uint32_t c : order) cells.push_back(data.at(r, c));
    }
  }
  return finish_result(make_array(data.rows(), data.cols(), std::move(cells)));
}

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
  uint64_t count = *by_col ? data.cols() : data.rows();
  if (orders.value().size() != 1 && orders.value().size() != indices.value().size()) return finish_result(CellError::Value);
  for (int64_t index : *indices) {
    if (index < 1 || uint64_t(index) > width) return finish_result(CellError::Value);
  }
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
    key.base = data.values().data() + (*by_col ? at * data.cols() : at);
    key.stride = *by_col ? 1 : data.cols();
    keys.push_back(key);
  }
  return permuted(data, stable_order(count, keys), *by_col);
}

Value function_sortby(Args args, FunctionContext&) {
  const Value& array = args[0].value;
  if (array.is_error()) return array;
  ArgArray data(array);

  // (by_array, order) pairs.
  std::vector<ArgArray> by_arrays;
  std::vector<int8_t> directions;
  by_arrays.reserve(args.size() / 2 + 1);
  for (size_t i = 1; i < args.size(); i += 2) {
    const Value& by = args[i].value;
    if (by.is_error()) return by;
    by_arrays.emplace_back(by);
    int64_t order = 1;
    if (arg_given(args, i + 1)) {
      auto number = arg_number(args, i + 1);
      if (!number) return finish_result(number.error());
      order = truncate_to_int(*number);
      if (order != 1 && order != -1) return finish_result(CellError::Value);
    }
    directions.push_back(int8_t(order));
  }
  if (by_arrays.empty()) return finish_result(CellError::Value);

  // The first by_array decides whether rows or columns are sorted.
  const ArgArray& first = by_arrays.front();
  bool by_col;
  if (first.cols() == 1 && first.rows() == data.rows()) {
    by_col = false;
  } else if (first.rows() == 1 && first.cols() == data.cols()) {
    by_col = true;
  } else {
    return finish_result(CellError::Value);
  }
  uint64_t count = by_col ? data.cols() : data.rows();
  for (const ArgArray& by : by_arrays) {
    bool fits = by_col ? by.rows() == 1 && by.cols() == count : by.cols() == 1 && by.rows() == count;
    if (!fits) return finish_result(CellError::Value);
  }
  if (exceeds_cell_limit(data.rows(), data.cols())) return finish_result(CellError::Num);

  std::vector<SortKey> keys;
  keys.reserve(by_arrays.size());
  for (size_t k = 0; k < by_arrays.size(); ++k) keys.push_back({by_arrays[k].values().data(), 1, directions[k]});
  return permuted(data, stable_order(count, keys), by_col);
}

}  // namespace functions

// TAKE, DROP, CHOOSEROWS, CHOOSECOLS and EXPAND: a block cut from an array,
// rows or columns picked by position, or the array grown with a pad value.

#include <algorithm>
#include <vector>

#include "core/cell_ref.h"
#include "functions/collect.h"
#include "functions/dynamic/array_rows.h"
#include "functions/dynamic/dynamic_functions.h"
#include "functions/partial_area.h"
#include "functions/registry.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// Positions [first, last) kept along one dimension.
struct Span {
  uint64_t first = 0;
  uint64_t last = 0;
};

enum class Cut { Take, Drop };

// The part of `length` positions that TAKE or DROP keeps for the count at
// argument i; all of them when the count is not given.
core::CellResult<Span> kept_span(Args args, size_t i, uint64_t length, Cut cut) {
  if (!arg_given(args, i)) return Span{0, length};
  auto count = arg_bounded_integer(args, i, CellError::Num);
  if (!count) return count.error();
  int64_t k = *count;
  uint64_t magnitude = std::min<uint64_t>(uint64_t(k < 0 ? -k : k), length);
  Span span;
  if (cut == Cut::Take) {
    if (k == 0) return CellError::Calc;
    span = k > 0 ? Span{0, magnitude} : Span{length - magnitude, length};
  } else {
    span = k >= 0 ? Span{magnitude, length} : Span{0, length - magnitude};
    if (span.first == span.last) return CellError::Calc;
  }
  return span;
}

// Only the cells kept are read of a range (see PartialArea).
Value take_or_drop(Args given, Cut cut) {
  std::vector<FunctionArg> storage;
  const Args args = ranges_whole_from(given, 1, storage);
  const PartialArea array(args[0]);
  if (const Value* error = array.error()) return *error;
  auto rows = kept_span(args, 1, array.rows(), cut);
  if (!rows) return finish_result(rows.error());
  auto cols = kept_span(args, 2, array.cols(), cut);
  if (!cols) return finish_result(cols.error());
  uint64_t height = rows.value().last - rows.value().first, width = cols.value().last - cols.value().first;
  std::vector<Value> cells;
  cells.reserve(height * width);
  for (uint64_t r = rows.value().first; r < rows.value().last; ++r)
    for (uint64_t c = cols.value().first; c < cols.value().last; ++c) cells.push_back(array.at(r, c));
  return finish_result(make_array(height, width, std::move(cells)));
}

// The positions (from 0) that the index arguments from position 1 on pick
// among `count` rows or columns of `breadth` cells each.
core::CellResult<std::vector<uint64_t>> picked_positions(Args args, uint64_t count, uint64_t breadth) {
  std::vector<uint64_t> picks;
  const int64_t n = int64_t(count);
  for (size_t i = 1; i < args.size(); ++i) {
    ArgArray view(args[i].value);
    for (const Value& cell : view.values()) {
      auto index = index_of_cell(cell);
      if (!index) return index.error();
      int64_t k = *index;
      if (k >= 1 && k <= n) {
        picks.push_back(uint64_t(k - 1));
      } else if (k <= -1 && k >= -n) {
        picks.push_back(uint64_t(n + k));
      } else {
        return CellError::Value;
      }
      if (exceeds_cell_limit(picks.size(), breadth)) return CellError::Num;
    }
  }
  return picks;
}

// CHOOSEROWS (`rows`) and CHOOSECOLS, the columns picked in place rather
// than by transposing there and back. Only the rows or columns picked are
// read of a range (see PartialArea).
Value chosen(Args given, bool rows) {
  std::vector<FunctionArg> storage;
  const Args args = ranges_whole_from(given, 1, storage);
  const PartialArea array(args[0]);
  if (const Value* error = array.error()) return *error;
  auto picks = rows ? picked_positions(args, array.rows(), array.cols())
                    : picked_positions(args, array.cols(), array.rows());
  if (!picks) return finish_result(picks.error());
  const std::vector<uint64_t>& picked = *picks;
  const uint64_t height = rows ? picked.size() : array.rows(), width = rows ? array.cols() : picked.size();
  std::vector<Value> cells;
  cells.reserve(height * width);
  for (uint64_t r = 0; r < height; ++r)
    for (uint64_t c = 0; c < width; ++c)
      cells.push_back(array.at(rows ? picked[r] : r, rows ? c : picked[c]));
  return finish_result(make_array(height, width, std::move(cells)));
}

}  // namespace

Value function_take(Args args, FunctionContext&) { return take_or_drop(args, Cut::Take); }
Value function_drop(Args args, FunctionContext&) { return take_or_drop(args, Cut::Drop); }
Value function_chooserows(Args args, FunctionContext&) { return chosen(args, true); }
Value function_choosecols(Args args, FunctionContext&) { return chosen(args, false); }

Value function_expand(Args args, FunctionContext&) {
  const Value& array = args[0].value;
  if (array.is_error()) return array;
  ArgArray view(array);
  int64_t rows = int64_t(view.rows()), cols = int64_t(view.cols());
  if (arg_given(args, 1)) {
    auto count = arg_bounded_integer(args, 1, CellError::Num);
    if (!count) return finish_result(count.error());
    rows = *count;
  }
  if (arg_given(args, 2)) {
    auto count = arg_bounded_integer(args, 2, CellError::Num);
    if (!count) return finish_result(count.error());
    cols = *count;
  }
  if (cols < int64_t(view.cols()) || rows < int64_t(view.rows())) return finish_result(CellError::Value);
  if (rows > int64_t{core::kMaxRows} || cols > int64_t{core::kMaxCols} ||
      exceeds_cell_limit(uint64_t(rows), uint64_t(cols))) {
    return finish_result(CellError::Num);
  }
  Value pad = pad_value(args, 3);
  std::vector<Value> cells;
  cells.reserve(uint64_t(rows) * uint64_t(cols));
  for (uint64_t r = 0; r < view.rows(); ++r) {
    auto row = view.values().subspan(r * view.cols(), view.cols());
    cells.insert(cells.end(), row.begin(), row.end());
    cells.insert(cells.end(), uint64_t(cols) - view.cols(), pad);
  }
  cells.insert(cells.end(), (uint64_t(rows) - view.rows()) * uint64_t(cols), pad);
  return finish_result(make_array(uint64_t(rows), uint64_t(cols), std::move(cells)));
}

}  // namespace functions

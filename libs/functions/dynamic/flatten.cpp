// TOROW, TOCOL, WRAPROWS and WRAPCOLS: the cells of an array in a new shape.

#include <algorithm>
#include <cmath>
#include <vector>

#include "functions/collect.h"
#include "functions/dynamic/array_rows.h"
#include "functions/dynamic/dynamic_functions.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// The cells of TOROW and TOCOL in scan order, without those that `ignore`
// drops (1 blanks, 2 errors, 3 both).
core::CellResult<std::vector<Value>> flattened_cells(Args args) {
  const Value& array = args[0].value;
  if (array.is_error()) return array.as_error();
  ArgArray view(array);
  int64_t ignore = 0;
  // An omitted argument leaves ignore at 0, which keeps blanks and errors alike. The range test
  // comes after the conversion to an integer.
  if (arg_given(args, 1)) {
    auto number = arg_number(args, 1);
    if (!number) return number.error();
    ignore = truncate_to_int(*number);
    if (ignore < 0 || ignore > 3) return CellError::Value;
  }
  auto by_column = arg_bool(args, 2, false);
  if (!by_column) return by_column.error();

  bool skip_blanks = ignore == 1 || ignore == 3;
  bool skip_errors = ignore == 2 || ignore == 3;
  std::vector<Value> cells;
  cells.reserve(view.values().size());
  auto visit = [&](const Value& cell) {
    if ((skip_blanks && cell.is_empty()) || (skip_errors && cell.is_error())) return;
    cells.push_back(cell);
  };
  // values() runs row by row, so the default scan is a plain pass over it; scanning by column
  // needs the index pair. For {1,2;3,4} the first gives 1,2,3,4 and the second 1,3,2,4.
  if (*by_column) {
    for (uint64_t c = 0; c < view.cols(); ++c)
      for (uint64_t r = 0; r < view.rows(); ++r) visit(view.at(r, c));
  } else {
    for (const Value& cell : view.values()) visit(cell);
  }
  // With every cell skipped the answer is #CALC!, so the callers never build an array of zero
  // cells.
  if (cells.empty()) return CellError::Calc;
  return cells;
}

// WRAPROWS' array: the vector's cells cut into rows of wrap_count cells, the
// last one padded.
core::CellResult<Value> wrapped_rows(Args args) {
  const Value& vector = args[0].value;
  if (vector.is_error()) return vector.as_error();
  ArgArray view(vector);
  // A single row and a single column both list their cells in vector order, so the cutting below
  // needs no case for orientation.
  if (view.rows() != 1 && view.cols() != 1) return CellError::Value;
  auto count = arg_number(args, 1);
  if (!count) return count.error();
  // Tested before the conversion, so that no infinity or NaN is turned into an integer.
  if (!std::isfinite(*count)) return CellError::Num;
  int64_t wrap = truncate_to_int(*count);
  if (wrap < 1) return CellError::Num;
  Value pad = pad_value(args, 2);

  std::span<const Value> cells = view.values();
  uint64_t n = cells.size();
  // A wrap count beyond the length shrinks to it: no padding columns.
  uint64_t width = std::min<uint64_t>(uint64_t(wrap), std::max<uint64_t>(n, 1));
  std::vector<RowView> rows;
  // Rounds up: 7 cells at width 3 give (7 + 2) / 3 = 3 rows, the last holding 7 - 6 = 1 cell for
  // rows_to_array to pad.
  rows.reserve((n + width - 1) / width);
  for (uint64_t start = 0; start < n; start += width)
    rows.push_back(cells.subspan(start, std::min(width, n - start)));
  return rows_to_array(rows, pad);
}

}  // namespace

Value function_torow(Args args, FunctionContext&) {
  auto cells = flattened_cells(args);
  if (!cells) return finish_result(cells.error());
  // Read ahead of the call, because arguments are evaluated in no fixed order and the move could
  // empty the vector first.
  uint64_t n = cells.value().size();
  return finish_result(make_array(1, n, std::move(cells.value())));
}

Value function_tocol(Args args, FunctionContext&) {
  auto cells = flattened_cells(args);
  if (!cells) return finish_result(cells.error());
  uint64_t n = cells.value().size();
  return finish_result(make_array(n, 1, std::move(cells.value())));
}

Value function_wraprows(Args args, FunctionContext&) { return finish_result(wrapped_rows(args)); }

// Wraps into rows, then transposes, so the padding lands at the bottom of the last column: 5 cells
// wrapped by 2 make 3 rows of 2, then 2 rows of 3.
Value function_wrapcols(Args args, FunctionContext&) {
  auto rows = wrapped_rows(args);
  if (!rows) return finish_result(rows.error());
  return finish_result(Value::array(core::array_transpose(rows.value().as_array())));
}

}  // namespace functions

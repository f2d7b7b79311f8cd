// VSTACK and HSTACK: arrays joined top to bottom or side by side, narrower or
// shorter ones padded with #N/A.

#include <algorithm>
#include <vector>

#include "functions/collect.h"
#include "functions/dynamic/array_rows.h"
#include "functions/dynamic/dynamic_functions.h"
#include "functions/registry.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// The array views of all arguments; an error argument, or more than the cell
// limit in all, stops the call.
core::CellResult<std::vector<ArgArray>> stack_inputs(Args args) {
  std::vector<ArgArray> views;
  views.reserve(args.size());
  uint64_t total = 0;
  for (const FunctionArg& arg : args) {
    if (arg.value.is_error()) return arg.value.as_error();
    views.emplace_back(arg.value);
    total += views.back().values().size();
    if (total > kMaxResultCells) return CellError::Num;
  }
  return views;
}

}  // namespace

Value function_vstack(Args args, FunctionContext&) {
  auto views = stack_inputs(args);
  if (!views) return finish_result(views.error());
  std::vector<RowView> rows;
  for (const ArgArray& view : *views) {
    for (uint64_t r = 0; r < view.rows(); ++r)
      rows.push_back(view.values().subspan(r * view.cols(), view.cols()));
  }
  return finish_result(rows_to_array(rows, Value::error(CellError::NA)));
}

Value function_hstack(Args args, FunctionContext&) {
  auto views = stack_inputs(args);
  if (!views) return finish_result(views.error());
  uint64_t height = 0, width = 0;
  for (const ArgArray& view : *views) {
    height = std::max(height, view.rows());
    width += view.cols();
  }
  if (exceeds_cell_limit(height, width)) return finish_result(CellError::Num);
  // Every output row is as wide as the sum of the widths, so nothing else
  // pads: the rows go straight into the result.
  const Value na = Value::error(CellError::NA);
  std::vector<Value> cells;
  cells.reserve(height * width);
  for (uint64_t r = 0; r < height; ++r) {
    for (const ArgArray& view : *views) {
      if (r < view.rows()) {
        auto row = view.values().subspan(r * view.cols(), view.cols());
        cells.insert(cells.end(), row.begin(), row.end());
      } else {
        cells.insert(cells.end(), view.cols(), na);
      }
    }
  }
  return finish_result(make_array(height, width, std::move(cells)));
}

}  // namespace functions

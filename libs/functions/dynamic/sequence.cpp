// SEQUENCE and RANDARRAY: arrays of generated numbers.

#include <cmath>
#include <vector>

#include "core/cell_ref.h"
#include "functions/dynamic/array_rows.h"
#include "functions/dynamic/dynamic_functions.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

struct Size {
  int64_t rows = 1;
  int64_t cols = 1;
};

// rows and columns of a generated array: default 1 each; negative or not
// finite #VALUE!, 0 #CALC!, beyond the sheet or the cell limit #NUM!.
core::CellResult<Size> read_size(Args args) {
  // Both arguments are converted before either is judged, so an error in the columns argument
  // comes ahead of a bad row count.
  double dims[2] = {1, 1};
  for (size_t i = 0; i < 2; ++i) {
    if (!arg_given(args, i)) continue;
    auto number = arg_number(args, i);
    if (!number) return number.error();
    dims[i] = *number;
  }
  Size size;
  int64_t* fields[2] = {&size.rows, &size.cols};
  for (size_t i = 0; i < 2; ++i) {
    if (!std::isfinite(dims[i])) return CellError::Value;
    *fields[i] = truncate_to_int(dims[i]);
    // The sign is tested after truncation, so -0.5 counts as 0 and ends in #CALC!, not #VALUE!.
    if (*fields[i] < 0) return CellError::Value;
  }
  // Reached only when neither size is negative: 0 rows with -1 columns has already given #VALUE!.
  if (size.rows == 0 || size.cols == 0) return CellError::Calc;
  if (size.rows > int64_t{core::kMaxRows} || size.cols > int64_t{core::kMaxCols} ||
      exceeds_cell_limit(uint64_t(size.rows), uint64_t(size.cols))) {
    return CellError::Num;
  }
  return size;
}

// A generated cell: not finite gives #NUM! in that cell alone; -0 gives 0.
Value generated(double x) {
  if (!std::isfinite(x)) return Value::error(CellError::Num);
  return Value::number(x == 0 ? 0.0 : x);
}

// The fallback applies only to an argument not given; one that fails to convert passes its error
// on.
core::CellResult<double> optional_number(Args args, size_t i, double fallback) {
  if (!arg_given(args, i)) return fallback;
  return arg_number(args, i);
}

}  // namespace

Value function_sequence(Args args, FunctionContext&) {
  auto size = read_size(args);
  if (!size) return finish_result(size.error());
  auto start = optional_number(args, 2, 1);
  if (!start) return finish_result(start.error());
  auto step = optional_number(args, 3, 1);
  if (!step) return finish_result(step.error());
  uint64_t count = uint64_t(size.value().rows) * uint64_t(size.value().cols);
  std::vector<Value> cells;
  cells.reserve(count);
  // Each number is computed from its position, not by adding the step again and again, so rounding
  // errors do not build up. Two rows by three columns from 10 in steps of 5 give 10, 15, 20 and
  // then 25, 30, 35.
  for (uint64_t k = 0; k < count; ++k) cells.push_back(generated(double(k) * *step + *start));
  return finish_result(
      make_array(uint64_t(size.value().rows), uint64_t(size.value().cols), std::move(cells)));
}

Value function_randarray(Args args, FunctionContext& context) {
  auto size = read_size(args);
  if (!size) return finish_result(size.error());
  auto low = optional_number(args, 2, 0);
  if (!low) return finish_result(low.error());
  auto high = optional_number(args, 3, 1);
  if (!high) return finish_result(high.error());
  bool whole = false;
  if (arg_given(args, 4)) {
    auto flag = arg_bool(args, 4, false);
    if (!flag) return finish_result(flag.error());
    whole = *flag;
  }
  double min = *low, max = *high;
  // The default bounds 0 and 1 are in order, so this matters once a bound is passed: a minimum of
  // 5 alone meets the default maximum of 1 and gives #VALUE!.
  if (args.size() >= 3 && min > max) return finish_result(CellError::Value);
  // The bounds shrink to the whole numbers inside them: 1.2 to 3.8 becomes 2 to 3, while 1.2 to
  // 1.8 becomes 2 to 1, which holds none and is refused.
  double lo = std::ceil(min), hi = std::floor(max);
  if (whole && lo > hi) return finish_result(CellError::Value);

  uint64_t count = uint64_t(size.value().rows) * uint64_t(size.value().cols);
  std::vector<Value> cells;
  cells.reserve(count);
  for (uint64_t k = 0; k < count; ++k) {
    double u = context.next_random();
    // Splits the draw into hi - lo + 1 equal steps: for 2 to 3, a draw of 0.7 gives floor(1.4) + 2
    // = 3. The min keeps the result at hi should the product round up to the full count.
    double x = whole ? std::min(std::floor(u * (hi - lo + 1)) + lo, hi) : u * (max - min) + min;
    cells.push_back(generated(x));
  }
  return finish_result(
      make_array(uint64_t(size.value().rows), uint64_t(size.value().cols), std::move(cells)));
}

}  // namespace functions

// MAP, REDUCE, SCAN, BYROW, BYCOL and MAKEARRAY: a lambda applied to the
// elements, rows or columns of arrays, or to the positions of a new array.
// Errors of single calls are ordinary elements of the output.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "calc/evaluator.h"
#include "calc/form_limits.h"
#include "calc/lambda_call.h"
#include "calc/special_forms.h"

namespace calc {

using core::Array;
using core::CellError;
using core::Value;

namespace {

// The argument's value as an array value, shared rather than copied; a
// scalar becomes a 1x1 array.
Value array_argument(EvalFrame& frame, const formula::Expr& arg) {
  Value v = eval_nested(frame, arg);
  if (v.is_array()) return v;
  return Value::array(core::array_from_value(std::move(v)));
}

EvalResult array_result(uint64_t rows, uint64_t cols, std::vector<Value> data) {
  auto array = core::array_new(rows, cols, std::move(data));
  if (!array) return EvalResult::error(CellError::Calc);
  return Value::array(std::move(*array));
}

}  // namespace

EvalResult form_map(EvalFrame& frame, FormArgs args) {
  if (args.size() < 2) return EvalResult::error(CellError::Value);
  const size_t array_count = args.size() - 1;
  LambdaPtr lambda = lambda_argument(frame, args.back(), array_count);
  if (!lambda) return EvalResult::error(CellError::Value);

  std::vector<Value> arrays;
  arrays.reserve(array_count);
  uint64_t rows = 1, cols = 1;
  for (size_t i = 0; i < array_count; ++i) {
    arrays.push_back(array_argument(frame, args[i]));
    rows = std::max(rows, arrays.back().as_array().rows);
    cols = std::max(cols, arrays.back().as_array().cols);
  }
  if (rows * cols > kMaxFormArrayCells) return EvalResult::error(CellError::Num);

  // Parameters and arrays pair up as far as both lists go.
  RepeatedLambdaCall call(*lambda, std::min(lambda->params.size(), array_count));
  std::vector<Value> out;
  out.reserve(rows * cols);
  for (uint64_t i = 0; i < rows; ++i)
    for (uint64_t j = 0; j < cols; ++j) {
      for (size_t p = 0; p < call.bound_params(); ++p)
        call.bind(p, core::array_get_broadcast(arrays[p].as_array(), i, j));
      out.push_back(call.call_for_element(frame));
    }
  return array_result(rows, cols, std::move(out));
}

namespace {

// REDUCE and SCAN: the accumulator runs through the array in row order.
EvalResult accumulate(EvalFrame& frame, FormArgs args, bool keep_steps) {
  if (args.size() != 3) return EvalResult::error(CellError::Value);
  Value accumulator = eval_nested(frame, args[0]);
  const Value input_value = array_argument(frame, args[1]);
  const Array& input = input_value.as_array();
  LambdaPtr lambda = lambda_argument(frame, args[2], 2);
  if (!lambda || lambda->params.size() != 2) return EvalResult::error(CellError::Value);

  RepeatedLambdaCall call(*lambda, 2);
  std::vector<Value> steps;
  if (keep_steps) steps.reserve(input.data.size());
  for (const Value& element : input.data) {
    call.bind(0, std::move(accumulator));
    call.bind(1, element);
    accumulator = result_to_value(frame, call.call(frame));
    if (keep_steps) steps.push_back(core::value_scalar(accumulator));
  }
  if (!keep_steps) return accumulator;
  return array_result(input.rows, input.cols, std::move(steps));
}

// BYROW and BYCOL: the lambda receives one row or one column as an array.
EvalResult by_line(EvalFrame& frame, FormArgs args, bool by_rows) {
  if (args.size() != 2) return EvalResult::error(CellError::Value);
  const Value input_value = array_argument(frame, args[0]);
  const Array& input = input_value.as_array();
  LambdaPtr lambda = lambda_argument(frame, args[1], 1);
  if (!lambda || lambda->params.empty()) return EvalResult::error(CellError::Value);

  const uint64_t lines = by_rows ? input.rows : input.cols;
  const uint64_t length = by_rows ? input.cols : input.rows;
  RepeatedLambdaCall call(*lambda, 1);
  std::vector<Value> out;
  out.reserve(lines);
  for (uint64_t line = 0; line < lines; ++line) {
    Array slice;
    slice.rows = by_rows ? 1 : length;
    slice.cols = by_rows ? length : 1;
    slice.data.reserve(length);
    for (uint64_t k = 0; k < length; ++k)
      slice.data.push_back(by_rows ? input.at(line, k) : input.at(k, line));
    call.bind(0, Value::array(std::move(slice)));
    out.push_back(call.call_for_element(frame));
  }
  return by_rows ? array_result(lines, 1, std::move(out)) : array_result(1, lines, std::move(out));
}

}  // namespace

EvalResult form_reduce(EvalFrame& frame, FormArgs args) { return accumulate(frame, args, false); }
EvalResult form_scan(EvalFrame& frame, FormArgs args) { return accumulate(frame, args, true); }
EvalResult form_byrow(EvalFrame& frame, FormArgs args) { return by_line(frame, args, true); }
EvalResult form_bycol(EvalFrame& frame, FormArgs args) { return by_line(frame, args, false); }

namespace {

// A size argument of MAKEARRAY: a number read from the first element, text
// parsed as a number, blanks and omissions 0; truncated toward zero.
core::CellResult<double> size_argument(EvalFrame& frame, const formula::Expr& arg) {
  auto number = core::coerce_to_number(core::value_scalar(eval_nested(frame, arg)));
  if (!number) return number;
  return std::trunc(*number);
}

}  // namespace

EvalResult form_makearray(EvalFrame& frame, FormArgs args) {
  if (args.size() != 3) return EvalResult::error(CellError::Value);
  const auto rows = size_argument(frame, args[0]);
  const auto cols = size_argument(frame, args[1]);
  if (!rows) return EvalResult::error(rows.error());
  if (!cols) return EvalResult::error(cols.error());
  // NaN fails every comparison, so it is refused here as well.
  if (!(*rows >= 1 && *cols >= 1 && *rows * *cols <= double(kMaxFormArrayCells)))
    return EvalResult::error(CellError::Value);

  LambdaPtr lambda = lambda_argument(frame, args[2], 2);
  if (!lambda || lambda->params.size() != 2) return EvalResult::error(CellError::Value);

  const auto row_count = uint64_t(*rows), col_count = uint64_t(*cols);
  RepeatedLambdaCall call(*lambda, 2);
  std::vector<Value> out;
  out.reserve(row_count * col_count);
  for (uint64_t i = 0; i < row_count; ++i)
    for (uint64_t j = 0; j < col_count; ++j) {
      call.bind(0, Value::number(double(i + 1)));
      call.bind(1, Value::number(double(j + 1)));
      out.push_back(call.call_for_element(frame));
    }
  return array_result(row_count, col_count, std::move(out));
}

}  // namespace calc

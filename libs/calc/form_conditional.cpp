// IF, IFS, IFERROR, IFNA, CHOOSE and SWITCH: forms that evaluate only the
// argument they choose and return its result unchanged, so a chosen
// reference is still a reference and a chosen lambda still a lambda.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "calc/evaluator.h"
#include "calc/form_args.h"
#include "calc/form_limits.h"
#include "calc/function_call.h"
#include "calc/special_forms.h"
#include "functions/registry.h"

namespace calc {

using core::CellError;
using core::Value;
using formula::Expr;
using formula::ExprKind;

namespace {

// The operand's element at (i, j) under the stretching rule: a one-row or
// one-column array repeats, a position outside it is #N/A, a scalar is the
// same everywhere.
Value lifted_element(const Value& operand, uint64_t i, uint64_t j) {
  if (!operand.is_array()) return operand;
  return core::array_get_broadcast(operand.as_array(), i, j);
}

void widen_shape(const Value& operand, uint64_t& rows, uint64_t& cols) {
  if (!operand.is_array()) return;
  rows = std::max(rows, operand.as_array().rows);
  cols = std::max(cols, operand.as_array().cols);
}

// IF over an array condition: both branches are evaluated whole and chosen
// element by element.
[[gnu::noinline]] EvalResult if_over_array(EvalFrame& frame, FormArgs args, const Value& condition) {
  const Value then_value = args.size() >= 2 ? eval_nested(frame, args[1]) : Value::boolean(true);
  const Value else_value = args.size() == 3 ? eval_nested(frame, args[2]) : Value::boolean(false);
  uint64_t rows = 1, cols = 1;
  widen_shape(condition, rows, cols);
  widen_shape(then_value, rows, cols);
  widen_shape(else_value, rows, cols);
  // A one-row and a one-column operand multiply; refuse what memory cannot hold.
  if (rows * cols > kMaxFormArrayCells) return EvalResult::error(CellError::Num);

  std::vector<Value> data;
  data.reserve(rows * cols);
  for (uint64_t i = 0; i < rows; ++i)
    for (uint64_t j = 0; j < cols; ++j) {
      auto truth = core::value_to_bool(lifted_element(condition, i, j));
      if (!truth)
        data.push_back(Value::error(truth.error()));
      else
        data.push_back(lifted_element(*truth ? then_value : else_value, i, j));
    }
  auto array = core::array_new(rows, cols, std::move(data));
  if (!array) return EvalResult::error(CellError::Calc);
  return Value::array(std::move(*array));
}

}  // namespace

EvalResult form_if(EvalFrame& frame, FormArgs args) {
  if (args.empty() || args.size() > 3) return EvalResult::error(CellError::Value);
  const Value condition = eval_nested(frame, args[0]);
  if (condition.is_array()) return if_over_array(frame, args, condition);
  auto truth = core::value_to_bool(condition);
  if (!truth) return EvalResult::error(truth.error());
  const size_t branch = *truth ? 1 : 2;
  if (args.size() <= branch) return Value::boolean(*truth);
  // An omitted branch, as in IF(c, , 5), gives 0.
  if (is_missing_arg(args[branch])) return Value::number(0);
  return eval_nested_result(frame, args[branch]);
}

EvalResult form_ifs(EvalFrame& frame, FormArgs args) {
  if (args.size() < 2 || args.size() % 2 != 0) return EvalResult::error(CellError::Value);
  for (size_t i = 0; i < args.size(); i += 2) {
    auto truth = core::value_to_bool(core::value_scalar(eval_nested(frame, args[i])));
    if (!truth) return EvalResult::error(truth.error());
    if (*truth) return eval_nested_result(frame, args[i + 1]);
  }
  return EvalResult::error(CellError::NA);
}

namespace {

bool matches_error(const Value& v, bool only_na) {
  return v.is_error() && (!only_na || v.as_error() == CellError::NA);
}

// The array with each matching error replaced by the fallback's value; the
// array unchanged (still the argument's result) when nothing matches.
[[gnu::noinline]] EvalResult replace_errors(EvalFrame& frame, const Expr& fallback, EvalResult&& result,
                                            const core::Array& a, bool only_na) {
  auto matches = [only_na](const Value& e) { return matches_error(e, only_na); };
  if (std::none_of(a.data.begin(), a.data.end(), matches)) return std::move(result);
  const Value fill = core::value_scalar(eval_nested(frame, fallback));
  core::Array out = a;
  for (Value& e : out.data)
    if (matches(e)) e = fill;
  return Value::array(std::move(out));
}

// IFERROR and IFNA: the value unless it is a matching error; in an array,
// each matching element is replaced by the fallback's value.
EvalResult error_fallback(EvalFrame& frame, FormArgs args, bool only_na) {
  if (args.size() != 2) return EvalResult::error(CellError::Value);
  EvalResult result = eval_nested_result(frame, args[0]);
  if (result.is_lambda()) return result;

  // A copy of a reference's value decides; the reference itself is returned.
  const Value v = result.is_refs() ? result_to_value(frame, result) : result.value();
  if (matches_error(v, only_na)) return eval_nested_result(frame, args[1]);
  if (!v.is_array()) return result;
  return replace_errors(frame, args[1], std::move(result), v.as_array(), only_na);
}

}  // namespace

EvalResult form_iferror(EvalFrame& frame, FormArgs args) { return error_fallback(frame, args, false); }
EvalResult form_ifna(EvalFrame& frame, FormArgs args) { return error_fallback(frame, args, true); }

namespace {

// CHOOSE with an array index picks per element, which is the library's CHOOSE;
// every choice is then evaluated to a value.
[[gnu::noinline]] EvalResult choose_over_array(EvalFrame& frame, FormArgs args, Value index) {
  const functions::FunctionSpec* spec = functions::find_function("CHOOSE");
  if (spec == nullptr) return EvalResult::error(CellError::Name);
  std::vector<functions::FunctionArg> call_args;
  call_args.reserve(args.size());
  call_args.push_back(functions::FunctionArg{std::move(index), false});
  for (size_t i = 1; i < args.size(); ++i)
    call_args.push_back(functions::FunctionArg{eval_nested(frame, args[i]), false});
  CalcFunctionContext context(frame);
  return functions::invoke_checked(*spec, call_args, context);
}

// Truncated toward zero; beyond the range saturates, NaN is 0.
int64_t truncate_to_int64(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9223372036854775807.0) return INT64_MAX;
  if (x <= -9223372036854775808.0) return INT64_MIN;
  return int64_t(x);
}

}  // namespace

EvalResult form_choose(EvalFrame& frame, FormArgs args) {
  if (args.size() < 2) return EvalResult::error(CellError::Value);
  Value index = eval_nested(frame, args[0]);
  if (index.is_array()) return choose_over_array(frame, args, std::move(index));
  auto number = core::coerce_to_number(index);
  if (!number) return EvalResult::error(number.error());
  const int64_t k = truncate_to_int64(*number);
  if (k < 1 || uint64_t(k) >= args.size()) return EvalResult::error(CellError::Value);
  return eval_nested_result(frame, args[size_t(k)]);
}

namespace {

// Equal under the ordering of values and of one kind; a blank matches
// whatever it orders equal to (0, "", FALSE).
bool switch_case_matches(const Value& expression, const Value& candidate) {
  if (std::is_neq(core::compare_values(expression, candidate))) return false;
  return expression.is_empty() || candidate.is_empty() || expression.kind() == candidate.kind();
}

}  // namespace

EvalResult form_switch(EvalFrame& frame, FormArgs args) {
  if (args.size() < 3) return EvalResult::error(CellError::Value);
  const Value expression = core::value_scalar(eval_nested(frame, args[0]));
  if (expression.is_error()) return expression;
  const size_t n = args.size();
  for (size_t i = 1; i + 1 < n; i += 2) {
    const Value candidate = core::value_scalar(eval_nested(frame, args[i]));
    if (candidate.is_error()) continue;
    if (switch_case_matches(expression, candidate)) return eval_nested_result(frame, args[i + 1]);
  }
  // An odd number of arguments after the expression ends in a default.
  if ((n - 1) % 2 == 1) return eval_nested_result(frame, args[n - 1]);
  return EvalResult::error(CellError::NA);
}

}  // namespace calc

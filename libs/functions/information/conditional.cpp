/*
 * Implements the choosing functions as two layers. The body functions compute one result from
 * plain values, and lift_selected decides whether to run a body once or once per cell of a
 * broadcast shape. The registry entry points pair a body with the test that names its trigger
 * positions, then pass the outcome through finish_result. A body reports failure as an error
 * result, which lift_selected turns into an error value for the whole call or for one cell.
 */
#include "functions/information/conditional.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <vector>

#include "functions/registry.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;
using core::ValueKind;

bool first_position(size_t position) { return position == 0; }
// IFS conditions sit at positions 0, 2, 4; the results between them do not cause lifting on their
// own.
bool even_position(size_t position) { return position % 2 == 0; }

const Value& value_or_empty(std::span<const Value> values, size_t i) {
  // Static, so the returned reference stays valid when the position is missing.
  static const Value kEmpty;
  return i < values.size() ? values[i] : kEmpty;
}

// SWITCH's matching: values of one kind, except that a blank matches 0 and
// the empty text. Arrays match nothing.
bool switch_matches(const Value& expression, const Value& candidate) {
  switch (expression.kind()) {
    case ValueKind::Number:
      if (candidate.is_number())
        return core::compare_numbers(expression.as_number(), candidate.as_number()) == 0;
      // A blank candidate counts as 0 here, but a logical one does not count as a number: 1 does
      // not match TRUE.
      return candidate.is_empty() && expression.as_number() == 0;
    case ValueKind::Text:
      if (candidate.is_text()) return core::compare_text_ci(expression.as_text(), candidate.as_text()) == 0;
      return candidate.is_empty() && expression.as_text().empty();
    case ValueKind::Bool:
      return candidate.is_bool() && candidate.as_bool() == expression.as_bool();
    // A blank expression matches a blank, 0 or the empty text, but not FALSE.
    case ValueKind::Empty:
      if (candidate.is_empty()) return true;
      if (candidate.is_number()) return candidate.as_number() == 0;
      if (candidate.is_text()) return candidate.as_text().empty();
      return false;
    case ValueKind::Error:
    case ValueKind::Array:
      return false;
  }
  return false;
}

}  // namespace

core::Value lift_selected(Args args, TriggerTest trigger, ConditionalBody body) {
  bool any_trigger_array = false;
  // Arrays outside trigger positions do not count: IF with a scalar test and an array branch runs
  // once and can return that array whole.
  for (size_t i = 0; i < args.size() && !any_trigger_array; ++i)
    any_trigger_array = trigger(i) && args[i].value.is_array();

  std::vector<Value> values;
  values.reserve(args.size());
  if (!any_trigger_array) {
    for (const FunctionArg& arg : args) values.push_back(arg.value);
    auto result = body(values);
    if (!result) return Value::error(result.error());
    // This blank-to-0 step belongs to the single call; blank results in the lifted path below stay
    // blank elements.
    if (result.value().is_empty()) return Value::number(0);
    return std::move(result.value());
  }

  // The two maxima are taken separately over all arguments, so a 3-by-1 condition with a 1-by-4
  // branch spans 3 by 4. Starting from 1 lets scalars fit any shape.
  uint64_t rows = 1, cols = 1;
  for (const FunctionArg& arg : args) {
    if (!arg.value.is_array()) continue;
    rows = std::max(rows, arg.value.as_array().rows);
    cols = std::max(cols, arg.value.as_array().cols);
  }
  // Both factors are bounded by real arrays, so the product cannot overflow
  // 64 bits.
  if (rows * cols > kMaxResultCells) return Value::error(CellError::Num);

  std::vector<Value> cells;
  cells.reserve(rows * cols);
  // Sized once and overwritten for each cell, so a body must not keep references into it after
  // returning.
  values.resize(args.size());
  for (uint64_t r = 0; r < rows; ++r) {
    for (uint64_t c = 0; c < cols; ++c) {
      for (size_t i = 0; i < args.size(); ++i) {
        const Value& v = args[i].value;
        values[i] = v.is_array() ? core::array_get_broadcast(v.as_array(), r, c) : v;
      }
      auto result = body(values);
      if (!result) {
        // A failing cell keeps its error to itself and the rest are still computed.
        cells.push_back(Value::error(result.error()));
      } else if (result.value().is_array()) {
        // A cell cannot hold an array, so a nested one is reduced to its first element, or to a
        // blank when it has none.
        const core::Array& a = result.value().as_array();
        cells.push_back(a.data.empty() ? Value() : a.data.front());
      } else {
        cells.push_back(std::move(result.value()));
      }
    }
  }
  // The loops push cells row by row, so the element for (r, c) is at r * cols + c.
  auto array = core::array_new(rows, cols, std::move(cells));
  if (!array) return Value::error(CellError::Calc);
  return Value::array(std::move(*array));
}

core::CellResult<core::Value> if_body(std::span<const Value> values) {
  auto test = core::value_to_bool(value_or_empty(values, 0));
  if (!test) return test.error();
  const size_t branch = *test ? 1 : 2;
  // A missing branch answers with the test itself: two values and a FALSE test give branch 2,
  // which is not below size 2, so the result is FALSE.
  if (values.size() <= branch) return Value::boolean(*test);
  return values[branch];
}

core::CellResult<core::Value> ifs_body(std::span<const Value> values) {
  // The first TRUE condition wins, and a condition that fails to convert ends the search even if a
  // later one is TRUE. Requiring i + 1 keeps an unpaired last value from being read as a
  // condition.
  for (size_t i = 0; i + 1 < values.size(); i += 2) {
    auto test = core::value_to_bool(values[i]);
    if (!test) return test.error();
    if (*test) return values[i + 1];
  }
  return CellError::NA;
}

core::CellResult<core::Value> iferror_body(std::span<const Value> values) {
  if (values.empty()) return CellError::Value;
  if (!values[0].is_error()) return values[0];
  // Without a fallback this is blank, which an unlifted call turns into 0.
  return value_or_empty(values, 1);
}

core::CellResult<core::Value> ifna_body(std::span<const Value> values) {
  if (values.empty()) return CellError::Value;
  // Other errors pass through unchanged.
  if (values[0].is_error() && values[0].as_error() == CellError::NA) return value_or_empty(values, 1);
  return values[0];
}

core::CellResult<core::Value> switch_body(std::span<const Value> values) {
  const size_t n = values.size();
  if (n == 0) return CellError::Value;
  const Value& expression = values[0];
  if (expression.is_error()) return expression.as_error();
  size_t i = 1;
  // Pairs start at 1. With four values the loop tests position 1 and stops at i = 3, leaving
  // position 3 as the default; with five it tests 1 and 3 and ends at 5, leaving no default and
  // giving #N/A.
  for (; i + 1 < n; i += 2) {
    const Value& candidate = values[i];
    // Checked only when reached, so an error after the matching candidate has no effect.
    if (candidate.is_error()) return candidate.as_error();
    if (switch_matches(expression, candidate)) return values[i + 1];
  }
  if (i < n) return values[i];  // the default
  return CellError::NA;
}

core::CellResult<core::Value> choose_body(std::span<const Value> values) {
  if (values.empty()) return CellError::Value;
  auto index = scalar_number(values[0]);
  if (!index) return index.error();
  const double k = std::trunc(*index);
  // Written as a negated range so that NaN is refused too. The index occupies slot 0, so four
  // values allow 1 to 3, and 2.9 truncates to 2 and picks values[2].
  if (!(k >= 1 && k < double(values.size()))) return CellError::Value;
  return values[size_t(k)];
}

core::Value function_if(Args args, FunctionContext&) {
  return finish_result(lift_selected(args, first_position, if_body));
}

core::Value function_ifs(Args args, FunctionContext&) {
  // An unpaired argument makes the whole call #N/A, even when an early condition is TRUE. The
  // registry's argument limits cannot express an even count.
  if (args.size() % 2 != 0) return finish_result(CellError::NA);
  return finish_result(lift_selected(args, even_position, ifs_body));
}

core::Value function_iferror(Args args, FunctionContext&) {
  return finish_result(lift_selected(args, first_position, iferror_body));
}

core::Value function_ifna(Args args, FunctionContext&) {
  return finish_result(lift_selected(args, first_position, ifna_body));
}

core::Value function_switch(Args args, FunctionContext&) {
  // Only an array expression lifts. With a scalar expression, an array candidate reaches
  // switch_matches whole and matches nothing.
  return finish_result(lift_selected(args, first_position, switch_body));
}

core::Value function_choose(Args args, FunctionContext&) {
  return finish_result(lift_selected(args, first_position, choose_body));
}

}  // namespace functions

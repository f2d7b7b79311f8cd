/*
 * Reduces the arguments of a call to one number, by two routes. The averages and extremes pass a
 * lambda to for_each_aggregate_number, and a template flag picks the plain or the A form; an error
 * from that walk becomes the result. The counts walk the arguments themselves: a range read in
 * place goes through count_in_view, and other values are sorted by kind. Error values do not stop
 * the counts: COUNT passes over them and COUNTA counts them.
 */
#include "functions/statistics/plain_aggregates.h"

#include <cstdint>

#include "functions/range_view.h"
#include "functions/results.h"
#include "functions/statistics/number_walk.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;
using core::ValueKind;

// The walk's error is tested before the empty case, so an error among the arguments wins over
// #DIV/0!.
template <bool kCountsLabels>
Value average(Args args) {
  double sum = 0;
  uint64_t count = 0;
  auto error = for_each_aggregate_number<kCountsLabels>(args, [&](double x) {
    sum += x;
    ++count;
  });
  if (error) return finish_result(*error);
  if (count == 0) return finish_result(CellError::Div0);
  return finish_result(Value::number(sum / static_cast<double>(count)));
}

// The smallest (or largest) number; 0 when there is none.
template <bool kCountsLabels, bool kLargest>
Value extreme(Args args) {
  double best = 0;
  bool any = false;
  auto error = for_each_aggregate_number<kCountsLabels>(args, [&](double x) {
    // `any` makes the first number replace the starting 0; without it the maximum of -5 and -3
    // would come out as 0 rather than -3.
    if (!any || (kLargest ? x > best : x < best)) best = x;
    any = true;
  });
  if (error) return finish_result(*error);
  return finish_result(Value::number(best));
}

bool is_blank(const Value& v) { return v.is_empty() || (v.is_text() && v.as_text().empty()); }

}  // namespace

Value function_average(Args args, FunctionContext&) { return average<false>(args); }
Value function_averagea(Args args, FunctionContext&) { return average<true>(args); }
Value function_min(Args args, FunctionContext&) { return extreme<false, false>(args); }
Value function_mina(Args args, FunctionContext&) { return extreme<true, false>(args); }
Value function_max(Args args, FunctionContext&) { return extreme<false, true>(args); }
Value function_maxa(Args args, FunctionContext&) { return extreme<true, true>(args); }

// The elements of a range read in place that `counts` accepts.
template <class Counts>
uint64_t count_in_view(const RangeView& view, Counts counts) {
  uint64_t count = 0;
  view.visit_values([&](uint64_t, uint64_t, const Value& v) {
    count += counts(v) ? 1 : 0;
    return true;
  });
  return count;
}

Value function_count(Args args, FunctionContext&) {
  uint64_t count = 0;
  for (const FunctionArg& arg : args) {
    if (arg.view != nullptr) {
      count += count_in_view(*arg.view, [](const Value& v) { return v.is_number(); });
      continue;
    }
    const Value& v = arg.value;
    switch (v.kind()) {
      case ValueKind::Number:
        ++count;
        break;
      case ValueKind::Text:
        // Text counts only when written directly in the call and readable as a number; a cell
        // holding the same text does not count.
        count += !arg.from_reference && text_to_number(v.as_text()).has_value();
        break;
      case ValueKind::Bool:
        count += !arg.from_reference;
        break;
      case ValueKind::Array:
        // Array elements count only when they are numbers already: numeric text and logicals
        // inside an array are passed over.
        for (const Value& element : v.as_array().data) count += element.is_number();
        break;
      default:  // blanks and errors
        break;
    }
  }
  return Value::number(static_cast<double>(count));
}

Value function_counta(Args args, FunctionContext&) {
  uint64_t count = 0;
  for (const FunctionArg& arg : args) {
    if (arg.view != nullptr) {
      count += count_in_view(*arg.view, [](const Value&) { return true; });  // visits only non-empty cells
      continue;
    }
    const Value& v = arg.value;
    if (v.is_array()) {
      for (const Value& element : v.as_array().data) count += !element.is_empty();
    } else if (v.is_empty()) {
      // An argument left out of the call counts; an empty cell does not.
      count += !arg.from_reference;
    } else {
      ++count;
    }
  }
  return Value::number(static_cast<double>(count));
}

Value function_countblank(Args args, FunctionContext&) {
  if (args.empty()) return finish_result(CellError::Value);
  // The cells beyond the part of the range read are blank.
  const uint64_t left_out = written_extent(args[0]).cells() - read_extent(args[0]).cells();
  if (const RangeView* view = args[0].view) {
    // Cells never stored are blank; stored ones count when empty text.
    uint64_t stored = 0;
    // `stored` is filled as a side effect of this walk, so the walk must finish before the sum
    // below. With 10 cells in the view, 4 of them stored and 1 of those empty text, the view gives
    // 10 - 4 + 1 = 7 blanks.
    const uint64_t empty_texts = count_in_view(*view, [&](const Value& v) {
      ++stored;
      return is_blank(v);
    });
    return Value::number(static_cast<double>(left_out + view->size() - stored + empty_texts));
  }
  const Value& v = args[0].value;
  if (!v.is_array()) return Value::number(is_blank(v) ? 1 : 0);
  uint64_t count = left_out;
  for (const Value& element : v.as_array().data) count += is_blank(element);
  return Value::number(static_cast<double>(count));
}

}  // namespace functions

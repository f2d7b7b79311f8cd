/*
 * Computes the database functions over the records selected by a query. Those that reduce numbers
 * go through aggregate(), which has run_database_function() gather the list and then applies a
 * reducer. The counts and function_dget() call database_query() instead, because they look at the
 * selected cells themselves: their kind, whether they are blank, or how many hold something. An
 * error from either step ends the function through finish_result().
 */
#include "functions/database/database_functions.h"

#include <algorithm>
#include <cmath>

#include "functions/database/database_query.h"
#include "functions/results.h"
#include "functions/statistics/moments.h"

namespace functions {

using core::CellError;
using core::Value;

namespace {

// reduce is not called when gathering failed, but it has to cope with an empty list: some reducers
// test for it, the others leave it to the function they call.
template <typename Reduce>
Value aggregate(Args args, FunctionContext& context, Reduce reduce) {
  auto numbers = run_database_function(args, context);
  if (!numbers) return finish_result(numbers.error());
  return finish_result(reduce(std::span<const double>(*numbers)));
}

Value count_records(Args args, FunctionContext& context, bool any_value) {
  auto selection = database_query(args, context);
  if (!selection) return finish_result(selection.error());
  // Without a field, records are counted and any_value plays no part. Those in
  // blank_records_beyond are not listed in records, so they are added: 3 listed and 2 beyond give
  // 5.
  if (!selection.value().field)
    return Value::number(
        static_cast<double>(selection.value().records.size() + selection.value().blank_records_beyond));
  double count = 0;
  for (uint64_t record : selection.value().records) {
    const Value& v = selection.value().cell(record, *selection.value().field);
    // An error cell does not fail the count: it is counted when any_value is set and passed over
    // otherwise.
    if (any_value ? !v.is_empty() : v.is_number()) ++count;
  }
  return Value::number(count);
}

}  // namespace

Value function_dsum(Args args, FunctionContext& context) {
  return aggregate(args, context,
                   [](std::span<const double> xs) -> core::CellResult<double> { return sum_in_order(xs); });
}

Value function_daverage(Args args, FunctionContext& context) {
  return aggregate(args, context, [](std::span<const double> xs) -> core::CellResult<double> {
    // No numbers is an error here, whereas the maximum, minimum and product give 0.
    if (xs.empty()) return CellError::Div0;
    return mean_of(xs);
  });
}

Value function_dcount(Args args, FunctionContext& context) { return count_records(args, context, false); }

Value function_dcounta(Args args, FunctionContext& context) { return count_records(args, context, true); }

Value function_dget(Args args, FunctionContext& context) {
  auto selection = database_query(args, context);
  if (!selection) return finish_result(selection.error());
  if (!selection.value().field) return finish_result(CellError::Value);
  const Value* found = nullptr;
  for (uint64_t record : selection.value().records) {
    const Value& v = selection.value().cell(record, *selection.value().field);
    if (v.is_empty() || (v.is_text() && v.as_text().empty())) continue;
    // A second find is #NUM! even when it equals the first: 7 and 7 fail, while 7 and an empty
    // text give 7.
    if (found) return finish_result(CellError::Num);
    found = &v;
  }
  if (!found) return finish_result(CellError::Value);
  return finish_result(*found);
}

Value function_dmax(Args args, FunctionContext& context) {
  return aggregate(args, context, [](std::span<const double> xs) -> core::CellResult<double> {
    // max_element() returns the end of an empty range, which must not be dereferenced.
    return xs.empty() ? 0.0 : *std::max_element(xs.begin(), xs.end());
  });
}

Value function_dmin(Args args, FunctionContext& context) {
  return aggregate(args, context, [](std::span<const double> xs) -> core::CellResult<double> {
    return xs.empty() ? 0.0 : *std::min_element(xs.begin(), xs.end());
  });
}

Value function_dproduct(Args args, FunctionContext& context) {
  return aggregate(args, context, [](std::span<const double> xs) -> core::CellResult<double> {
    // Without this test an empty list would give the starting value 1.
    if (xs.empty()) return 0.0;
    double product = 1;
    for (double x : xs) product *= x;
    return product;
  });
}

Value function_dstdev(Args args, FunctionContext& context) {
  // The flag is all that separates this from function_dstdevp(); what too few numbers give is left
  // to deviation(). The two variance functions below are paired in the same way.
  return aggregate(args, context, [](std::span<const double> xs) { return deviation(xs, true); });
}

Value function_dstdevp(Args args, FunctionContext& context) {
  return aggregate(args, context, [](std::span<const double> xs) { return deviation(xs, false); });
}

Value function_dvar(Args args, FunctionContext& context) {
  return aggregate(args, context, [](std::span<const double> xs) { return variance(xs, true); });
}

Value function_dvarp(Args args, FunctionContext& context) {
  return aggregate(args, context, [](std::span<const double> xs) { return variance(xs, false); });
}

}  // namespace functions

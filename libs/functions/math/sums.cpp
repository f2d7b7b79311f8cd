/*
 * Adds and multiplies the numbers found in whole arguments. SUM, SUMSQ, PRODUCT and PERCENTOF walk
 * their arguments through for_each_aggregate_number, which hands each number to a lambda and may
 * return an error that ends the call. The SUMX2MY2 family shares sum_pairwise and differs only in
 * the term it adds. SUMPRODUCT walks its arrays cell by cell, with its own rules for values that
 * are not numbers.
 */
#include "functions/math/sums.h"

#include <optional>
#include <vector>

#include "functions/collect.h"
#include "functions/results.h"
#include "functions/statistics/number_walk.h"

namespace functions {
namespace {

using core::CellError;
using core::ValueKind;

core::CellResult<double> sum_of(Args args) {
  double sum = 0;
  if (auto error = for_each_aggregate_number<false>(args, [&](double x) { sum += x; })) return *error;
  return sum;
}

// SUMX2MY2 and its relatives: elements pair in row-major order whatever the
// shapes; only pairs of two numbers contribute.
template <class Term>
core::Value sum_pairwise(Args args, Term term) {
  if (args.size() < 2) return finish_result(CellError::Value);
  ArgArray x(args[0].value), y(args[1].value);
  std::span<const core::Value> xs = x.values(), ys = y.values();
  // Element counts are compared, not shapes, so a 2 by 3 array pairs with a 3 by 2 one.
  if (xs.size() != ys.size()) return finish_result(CellError::NA);
  double sum = 0;
  bool any_pair = false;
  for (size_t i = 0; i < xs.size(); ++i) {
    // Errors are tested before the number check, so an error is returned even when its partner is
    // text and the pair would otherwise be skipped.
    if (xs[i].is_error()) return finish_result(xs[i].as_error());
    if (ys[i].is_error()) return finish_result(ys[i].as_error());
    if (xs[i].is_number() && ys[i].is_number()) {
      sum += term(xs[i].as_number(), ys[i].as_number());
      any_pair = true;
    }
  }
  // Tells "no numeric pair" apart from pairs whose terms add up to 0.
  if (!any_pair) return finish_result(CellError::Div0);
  return finish_number(sum);
}

}  // namespace

core::Value function_sum(Args args, FunctionContext&) { return finish_result(sum_of(args)); }

core::Value function_sumsq(Args args, FunctionContext&) {
  double sum = 0;
  if (auto error = for_each_aggregate_number<false>(args, [&](double x) { sum += x * x; })) return finish_result(*error);
  return finish_number(sum);
}

core::Value function_product(Args args, FunctionContext&) {
  double product = 1;
  // Without this flag, arguments holding no numbers would return the starting value 1 instead of
  // 0.
  bool any = false;
  auto error = for_each_aggregate_number<false>(args, [&](double x) {
    product *= x;
    any = true;
  });
  if (error) return finish_result(*error);
  return finish_number(any ? product : 0.0);
}

core::Value function_percentof(Args args, FunctionContext&) {
  // Both subspans below need their argument to exist; taking one past the end is undefined.
  if (args.size() < 2) return finish_result(CellError::Value);
  auto subset = sum_of(args.subspan(0, 1));
  if (!subset) return finish_result(subset.error());
  auto all = sum_of(args.subspan(1, 1));
  if (!all) return finish_result(all.error());
  // Tested before the division: 20 of 80 gives 0.25, while a total of 0 has no share to report.
  if (*all == 0) return finish_result(CellError::Div0);
  return finish_number(*subset / *all);
}

core::Value function_sumproduct(Args args, FunctionContext&) {
  if (args.empty()) return finish_result(CellError::Value);
  std::vector<ArgArray> arrays;
  arrays.reserve(args.size());
  for (const FunctionArg& arg : args) arrays.emplace_back(arg.value);
  const uint64_t rows = arrays.front().rows(), cols = arrays.front().cols();
  for (const ArgArray& array : arrays) {
    // Shapes must match exactly here, unlike in sum_pairwise, since the single index k addresses
    // the same cell in each array.
    if (array.rows() != rows || array.cols() != cols) return finish_result(CellError::Value);
  }
  const size_t cells = rows * cols;
  double sum = 0;
  for (size_t k = 0; k < cells; ++k) {
    // One cell's product across the arrays: {2, 3} and {4, 5} add 8, then 15, for 23.
    double product = 1;
    for (size_t a = 0; a < arrays.size(); ++a) {
      const core::Value& v = arrays[a].values()[k];
      switch (v.kind()) {
        case ValueKind::Number:
          product *= v.as_number();
          break;
        case ValueKind::Error:
          return finish_result(v.as_error());
        case ValueKind::Text:
          // Text given directly is a mistake; text in a range is a label.
          if (!args[a].value.is_array()) return finish_result(CellError::Value);
          // The zero does not end the inner loop, so an error at this cell in a later array is
          // still returned.
          product = 0;
          break;
        default:
          product = 0;
          break;
      }
    }
    sum += product;
  }
  return finish_number(sum);
}

core::Value function_sumx2my2(Args args, FunctionContext&) {
  return sum_pairwise(args, [](double x, double y) { return x * x - y * y; });
}

core::Value function_sumx2py2(Args args, FunctionContext&) {
  return sum_pairwise(args, [](double x, double y) { return x * x + y * y; });
}

// Squares the difference, so 5 and 3 add 4, where SUMX2MY2 adds 16.
core::Value function_sumxmy2(Args args, FunctionContext&) {
  return sum_pairwise(args, [](double x, double y) { return (x - y) * (x - y); });
}

}  // namespace functions

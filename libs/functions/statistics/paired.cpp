/*
 * Computes correlation, covariance and least-squares line results from two lists matched position
 * by position. The two arguments are first reduced to the pairs in which both sides are numbers,
 * then to means and centred sums, and the results are short formulas over those sums. Errors in
 * the arguments pass straight through, while too few pairs, or a spread of zero where it is a
 * divisor, give #DIV/0!. The roles of x and y matter for the line functions, whose arguments put
 * the ys before the xs.
 */
#include "functions/statistics/paired.h"

#include <algorithm>
#include <cmath>

#include "functions/collect.h"
#include "functions/results.h"
#include "functions/statistics/moments.h"

namespace functions {
namespace {

using core::CellError;
using core::CellResult;

// The centred sums of a pair list (x, y).
struct PairSums {
  // All fields stay 0 when there are no pairs, so callers test k before they trust the means or
  // divide.
  double x_mean = 0, y_mean = 0;
  double sxx = 0, syy = 0, sxy = 0;
  size_t k = 0;
};

// Both lists must have the same length, since x's size drives the loop over both. For x = 1, 2, 3
// and y = 2, 4, 6 the means are 2 and 4, with sxx = 2, syy = 8 and sxy = 4.
PairSums pair_sums(const std::vector<double>& x, const std::vector<double>& y) {
  PairSums s;
  s.k = x.size();
  // mean_of must not be given an empty list.
  if (s.k == 0) return s;
  s.x_mean = mean_of(x);
  s.y_mean = mean_of(y);
  for (size_t i = 0; i < s.k; ++i) {
    double dx = x[i] - s.x_mean;
    double dy = y[i] - s.y_mean;
    s.sxx += dx * dx;
    s.syy += dy * dy;
    s.sxy += dx * dy;
  }
  return s;
}

// Pairs of arguments i (y) and j (x), for the functions of known_ys and
// known_xs.
CellResult<PairSums> line_sums(Args args, size_t y_index, size_t x_index) {
  auto pairs = paired_numbers(args, y_index, x_index);
  if (!pairs) return pairs.error();
  // The pair list holds the ys first, so the halves are swapped here to make sxx the spread of the
  // xs, which the slope divides by.
  return pair_sums(pairs.value().second, pairs.value().first);
}

CellResult<double> correlation(Args args) {
  auto pairs = paired_numbers(args, 0, 1);
  if (!pairs) return pairs.error();
  PairSums s = pair_sums(pairs.value().first, pairs.value().second);
  // A constant list has no spread and would put 0 under the root.
  if (s.k < 2 || s.sxx == 0 || s.syy == 0) return CellError::Div0;
  return s.sxy / std::sqrt(s.sxx * s.syy);
}

CellResult<double> covariance_of(Args args, bool sample) {
  auto pairs = paired_numbers(args, 0, 1);
  if (!pairs) return pairs.error();
  PairSums s = pair_sums(pairs.value().first, pairs.value().second);
  if (s.k == 0 || (sample && s.k < 2)) return CellError::Div0;
  // With sxy = 4 over three pairs the population form gives 4/3 and the sample form 2.
  return s.sxy / static_cast<double>(sample ? s.k - 1 : s.k);
}

// The point to predict comes first, which moves the ys and xs to positions 1 and 2. An error in
// that point wins over one in the lists.
CellResult<double> forecast_linear(Args args) {
  auto t = arg_number(args, 0);
  if (!t) return t.error();
  auto sums = line_sums(args, 1, 2);
  if (!sums) return sums.error();
  const PairSums& s = *sums;
  if (s.k == 0 || s.sxx == 0) return CellError::Div0;
  double b = s.sxy / s.sxx;
  // The bracket is the intercept. With slope 2 and means 2 and 4 it is 0, so t = 5 predicts 10.
  return *t * b + (s.y_mean - s.x_mean * b);
}

}  // namespace

CellResult<PairList> paired_numbers(Args args, size_t i, size_t j) {
  if (i >= args.size() || j >= args.size()) return CellError::Value;
  // An argument that is an error as a whole (a broken name or reference) is
  // that error, not a list of one element that fails the length test.
  if (args[i].value.is_error()) return args[i].value.as_error();
  if (args[j].value.is_error()) return args[j].value.as_error();
  ArgArray a(args[i].value), b(args[j].value);
  std::span<const core::Value> as = a.values(), bs = b.values();
  // Lengths are compared before anything is filtered out, so text and blanks count as positions
  // here.
  if (as.size() != bs.size()) return CellError::NA;
  PairList pairs;
  for (size_t p = 0; p < as.size(); ++p) {
    // Errors are tested before the number check, so an error is returned even if its partner is
    // text and the pair would have been dropped.
    if (as[p].is_error()) return as[p].as_error();
    if (bs[p].is_error()) return bs[p].as_error();
    // A pair is kept or dropped as a whole, which keeps the two lists aligned: 1, "a", 3 against
    // 4, 5, 6 leaves (1, 4) and (3, 6).
    if (as[p].is_number() && bs[p].is_number()) {
      pairs.first.push_back(as[p].as_number());
      pairs.second.push_back(bs[p].as_number());
    }
  }
  return pairs;
}

core::Value function_correl(Args args, FunctionContext&) { return finish_result(correlation(args)); }

core::Value function_rsq(Args args, FunctionContext&) {
  auto r = correlation(args);
  if (!r) return finish_result(r.error());
  return finish_result(*r * *r);
}

core::Value function_slope(Args args, FunctionContext&) {
  auto sums = line_sums(args, 0, 1);
  if (!sums) return finish_result(sums.error());
  if (sums.value().k == 0 || sums.value().sxx == 0) return finish_result(CellError::Div0);
  return finish_result(sums.value().sxy / sums.value().sxx);
}

core::Value function_intercept(Args args, FunctionContext&) {
  auto sums = line_sums(args, 0, 1);
  if (!sums) return finish_result(sums.error());
  const PairSums& s = *sums;
  if (s.k == 0 || s.sxx == 0) return finish_result(CellError::Div0);
  // The fitted line passes through the point of the two means, which fixes the intercept once the
  // slope is known.
  return finish_result(s.y_mean - (s.sxy / s.sxx) * s.x_mean);
}

core::Value function_steyx(Args args, FunctionContext&) {
  auto sums = line_sums(args, 0, 1);
  if (!sums) return finish_result(sums.error());
  const PairSums& s = *sums;
  // The divisor is k - 2, so at least three pairs are needed.
  if (s.k < 3 || s.sxx == 0) return finish_result(CellError::Div0);
  // The spread of y that the line does not explain, per degree of freedom. For x = 1, 2, 3 and y =
  // 1, 2, 4 it is 14/3 - 9/2 = 1/6, giving about 0.408.
  double residual = (s.syy - s.sxy * s.sxy / s.sxx) / static_cast<double>(s.k - 2);
  // On a perfect fit rounding can leave a tiny negative residual, whose root would be NaN; it is
  // raised to 0.
  return finish_result(std::sqrt(std::max(0.0, residual)));
}

core::Value function_forecast_linear(Args args, FunctionContext&) {
  return finish_result(forecast_linear(args));
}

core::Value function_covariance_p(Args args, FunctionContext&) {
  return finish_result(covariance_of(args, false));
}
core::Value function_covariance_s(Args args, FunctionContext&) {
  return finish_result(covariance_of(args, true));
}

}  // namespace functions

/*
 * Reduces lists of numbers to single measures of spread, centre or shape. The list functions
 * gather their numbers first, return an error from that step unchanged, then test the list size
 * and values before any division, root or logarithm. The standard deviations and variances share
 * one path and differ in the collector and two flags. The others work in two passes, the second
 * using a mean or a check from the first. No state is kept between calls.
 */
#include "functions/statistics/dispersion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "functions/collect.h"
#include "functions/results.h"
#include "functions/statistics/moments.h"

namespace functions {
namespace {

using core::CellError;
using core::CellResult;
using Numbers = std::vector<double>;

// The variance of the list: sample (SSD / (n - 1), at least 2 numbers) or
// population (SSD / n, at least 1); #DIV/0! with fewer.
CellResult<double> variance_of(const Numbers& xs, bool sample) {
  size_t n = xs.size();
  if (n == 0 || (sample && n < 2)) return CellError::Div0;
  double ssd = squared_deviations(xs, mean_of(xs));
  // The size test above keeps this divisor from reaching 0. For 2, 4, 6 the deviations sum to 8,
  // giving 8 / 2 = 4 as a sample and 8 / 3 as a population.
  return ssd / static_cast<double>(sample ? n - 1 : n);
}

// The two flags select the divisor and whether the square root is taken, so every caller gets the
// same error handling.
core::Value variance_result(CellResult<Numbers> xs, bool sample, bool root) {
  if (!xs) return finish_result(xs.error());
  CellResult<double> v = variance_of(*xs, sample);
  // The root is taken only of a successful variance; a #DIV/0! skips this line and is returned by
  // the next one.
  if (v && root) return finish_result(std::sqrt(*v));
  return finish_result(v);
}

}  // namespace

core::Value function_stdev_s(Args args, FunctionContext&) {
  return variance_result(numbers_of_args(args), true, true);
}
core::Value function_stdev_p(Args args, FunctionContext&) {
  return variance_result(numbers_of_args(args), false, true);
}
// The A forms differ from the plain ones only in the collector, which decides what counts as a
// number.
core::Value function_stdeva(Args args, FunctionContext&) {
  return variance_result(numbers_of_args_a(args), true, true);
}
core::Value function_stdevpa(Args args, FunctionContext&) {
  return variance_result(numbers_of_args_a(args), false, true);
}
core::Value function_var_s(Args args, FunctionContext&) {
  return variance_result(numbers_of_args(args), true, false);
}
core::Value function_var_p(Args args, FunctionContext&) {
  return variance_result(numbers_of_args(args), false, false);
}
core::Value function_vara(Args args, FunctionContext&) {
  return variance_result(numbers_of_args_a(args), true, false);
}
core::Value function_varpa(Args args, FunctionContext&) {
  return variance_result(numbers_of_args_a(args), false, false);
}

core::Value function_devsq(Args args, FunctionContext&) {
  auto xs = numbers_of_args(args);
  if (!xs) return finish_result(xs.error());
  // An empty list is #NUM! here, not the #DIV/0! of the variances. One number is enough and gives
  // 0.
  if (xs.value().empty()) return finish_result(CellError::Num);
  return finish_result(squared_deviations(*xs, mean_of(*xs)));
}

core::Value function_avedev(Args args, FunctionContext&) {
  auto xs = numbers_of_args(args);
  if (!xs) return finish_result(xs.error());
  if (xs.value().empty()) return finish_result(CellError::Num);
  double m = mean_of(*xs);
  double sum = 0;
  // Absolute values keep deviations on both sides from cancelling. For 1, 3, 5, 7 the mean is 4,
  // and (3 + 1 + 1 + 3) / 4 = 2.
  for (double x : *xs) sum += std::fabs(x - m);
  return finish_result(sum / static_cast<double>(xs.value().size()));
}

core::Value function_geomean(Args args, FunctionContext&) {
  auto xs = numbers_of_args(args);
  if (!xs) return finish_result(xs.error());
  if (xs.value().empty()) return finish_result(CellError::Num);
  for (double x : *xs) {
    // One zero or negative number rejects the whole list, before its logarithm can become infinite
    // or NaN.
    if (x <= 0) return finish_result(CellError::Num);
  }
  double logs = 0;
  // Summing logarithms avoids the overflow or underflow of a long product. For 2 and 8 this is
  // exp(ln 16 / 2) = 4.
  for (double x : *xs) logs += std::log(x);
  return finish_result(std::exp(logs / static_cast<double>(xs.value().size())));
}

core::Value function_harmean(Args args, FunctionContext&) {
  auto xs = numbers_of_args(args);
  if (!xs) return finish_result(xs.error());
  if (xs.value().empty()) return finish_result(CellError::Num);
  for (double x : *xs) {
    if (x <= 0) return finish_result(CellError::Num);
  }
  double reciprocals = 0;
  // No term divides by 0, since the loop above lets no zero through. For 2 and 6 the sum is 2/3,
  // and 2 / (2/3) = 3.
  for (double x : *xs) reciprocals += 1 / x;
  return finish_result(static_cast<double>(xs.value().size()) / reciprocals);
}

core::Value function_trimmean(Args args, FunctionContext&) {
  if (args.empty()) return finish_result(CellError::Value);
  auto collected = collect_numbers(args[0].value);
  if (!collected) return finish_result(collected.error());
  auto percent = arg_number(args, 1);
  if (!percent) return finish_result(percent.error());
  Numbers& xs = collected.value();
  double p = *percent;
  // The negated test also refuses a NaN. Keeping p below 1 holds d under n / 2, so at least one
  // number survives and the final divisor is not 0.
  if (!(p >= 0 && p < 1) || xs.empty()) return finish_result(CellError::Num);
  size_t n = xs.size();
  // Drops d numbers at each end: p × n rounded down to an even count in all.
  size_t d = static_cast<size_t>(std::floor(p * static_cast<double>(n) * 0.5));
  // Sorting puts the extremes at the two ends, where the loop skips d of them. With p = 0.3 and 10
  // numbers, d = floor(1.5) = 1, and the middle 8 are averaged.
  std::sort(xs.begin(), xs.end());
  double sum = 0;
  for (size_t i = d; i < n - d; ++i) sum += xs[i];
  return finish_result(sum / static_cast<double>(n - 2 * d));
}

core::Value function_kurt(Args args, FunctionContext&) {
  auto xs = numbers_of_args(args);
  if (!xs) return finish_result(xs.error());
  double n = static_cast<double>(xs.value().size());
  // The factor n - 3 in the result needs at least 4 numbers.
  if (xs.value().size() < 4) return finish_result(CellError::Div0);
  double m = mean_of(*xs);
  double variance = squared_deviations(*xs, m) / (n - 1);
  // Equal numbers have no spread, and dividing by s would fail.
  if (variance == 0) return finish_result(CellError::Div0);
  double s = std::sqrt(variance);
  double sum = 0;
  for (double x : *xs) {
    double z = (x - m) / s;
    double z2 = z * z;
    sum += z2 * z2;
  }
  // The second term is the correction that puts a normal distribution at 0. For 1, 2, 3, 4 the
  // fourth powers sum to 3.69, and 12.3 - 13.5 = -1.2.
  return finish_result(sum * n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) -
                       3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
}

core::Value function_skew(Args args, FunctionContext&) {
  auto xs = numbers_of_args(args);
  if (!xs) return finish_result(xs.error());
  double n = static_cast<double>(xs.value().size());
  if (xs.value().size() < 3) return finish_result(CellError::Div0);
  double m = mean_of(*xs);
  double variance = squared_deviations(*xs, m) / (n - 1);
  if (variance == 0) return finish_result(CellError::Div0);
  double s = std::sqrt(variance);
  double sum = 0;
  for (double x : *xs) {
    double z = (x - m) / s;
    sum += z * z * z;
  }
  // The factor n - 2 is why 3 numbers are required. For 0, 0, 3 the cubes sum to about 1.155, and
  // times 3 / 2 that is about 1.732.
  return finish_result(n / ((n - 2) * (n - 1)) * sum);
}

core::Value function_skew_p(Args args, FunctionContext&) {
  auto xs = numbers_of_args(args);
  if (!xs) return finish_result(xs.error());
  if (xs.value().empty()) return finish_result(CellError::Div0);
  double n = static_cast<double>(xs.value().size());
  double m = mean_of(*xs);
  // Dividing by n, not n - 1, lets this accept fewer numbers than the sample form: 0, 0, 3 gives
  // about 0.707. A single number has variance 0 and ends in #DIV/0! below.
  double variance = squared_deviations(*xs, m) / n;
  if (variance == 0) return finish_result(CellError::Div0);
  double sigma = std::sqrt(variance);
  double sum = 0;
  for (double x : *xs) {
    double z = (x - m) / sigma;
    sum += z * z * z;
  }
  return finish_result(sum / n);
}

core::Value function_standardize(Args args, FunctionContext&) {
  auto x = arg_number(args, 0);
  if (!x) return finish_result(x.error());
  auto mean = arg_number(args, 1);
  if (!mean) return finish_result(mean.error());
  auto sd = arg_number(args, 2);
  if (!sd) return finish_result(sd.error());
  // Arguments are read in order, so the first one in error decides the result; this range check
  // comes after all three.
  if (*sd <= 0) return finish_result(CellError::Num);
  return finish_result((*x - *mean) / *sd);
}

}  // namespace functions

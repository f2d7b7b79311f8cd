/*
 * Computes test probabilities, confidence half-widths and a few transforms of a single number. The
 * tests turn their ranges into a statistic, with degrees of freedom where the distribution needs
 * them, and pass these to a shared special function for the tail probability. Helpers return
 * either a value or a cell error, and callers pass the error on before using the value. Samples
 * without spread are stopped before they become a zero divisor. The order of the checks decides
 * which error a call with several faults reports.
 */
#include "functions/statistics/hypothesis_tests.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "functions/collect.h"
#include "functions/numeric_constants.h"
#include "functions/results.h"
#include "functions/statistics/moments.h"
#include "functions/statistics/paired.h"
#include "functions/statistics/special_functions.h"

namespace functions {
namespace {

using core::CellError;
using core::CellResult;

// The t statistic and its degrees of freedom.
struct TStatistic {
  double t = 0;
  double df = 0;
};

// Reduces the two samples to one list of differences and tests its mean against 0. Differences 1,
// 2, 3 have mean 2 and variance 1, so t = 2 / (1 / √3), about 3.46, with 2 degrees of freedom.
CellResult<TStatistic> paired_t(Args args) {
  auto pairs = paired_numbers(args, 0, 1);
  if (!pairs) return pairs.error();
  const PairList& p = *pairs;
  size_t n = p.first.size();
  if (n < 2) return CellError::Div0;
  std::vector<double> differences(n);
  for (size_t i = 0; i < n; ++i) differences[i] = p.first[i] - p.second[i];
  double m = mean_of(differences);
  double v = sample_variance(differences);
  // A constant difference has no spread, even when the two samples themselves vary.
  if (v == 0) return CellError::Div0;
  double count = static_cast<double>(n);
  return TStatistic{m / (std::sqrt(v) / std::sqrt(count)), count - 1};
}

// The samples are collected separately, so their sizes may differ. In both branches r is the
// squared standard error of the difference of the means.
CellResult<TStatistic> two_sample_t(Args args, bool equal_variances) {
  auto a = collect_numbers(arg_value(args, 0));
  if (!a) return a.error();
  auto b = collect_numbers(arg_value(args, 1));
  if (!b) return b.error();
  if (a.value().size() < 2 || b.value().size() < 2) return CellError::Div0;
  double na = static_cast<double>(a.value().size());
  double nb = static_cast<double>(b.value().size());
  double var_a = sample_variance(*a), var_b = sample_variance(*b);
  double mean_a = mean_of(*a), mean_b = mean_of(*b);
  double r, df;
  if (equal_variances) {
    df = na + nb - 2;
    // Pools the variances weighted by their degrees of freedom. Sizes 3 and 5 with variances 4 and
    // 1 give (8 + 4) / 6 = 2, and r = (1/3 + 1/5) × 2, about 1.07.
    r = (1 / na + 1 / nb) * ((var_a * (na - 1) + var_b * (nb - 1)) / df);
  } else {
    // Welch: the degrees of freedom stay fractional.
    double sa = var_a / na, sb = var_b / nb;
    r = sa + sb;
    // For the same sizes and variances, sa = 4/3 and sb = 0.2, so df is about 2.62 instead of 6.
    df = r * r / (sa * sa / (na - 1) + sb * sb / (nb - 1));
  }
  // r is 0 when neither sample varies. In the Welch branch df is then 0 / 0, but this return keeps
  // it from being used.
  if (r == 0) return CellError::Div0;
  return TStatistic{(mean_a - mean_b) / std::sqrt(r), df};
}

}  // namespace

core::Value function_t_test(Args args, FunctionContext&) {
  // Tails and type come first: out of range, the ranges are never read.
  auto tails_arg = arg_number(args, 2);
  if (!tails_arg) return finish_result(tails_arg.error());
  auto type_arg = arg_number(args, 3);
  if (!type_arg) return finish_result(type_arg.error());
  double tails = std::trunc(*tails_arg), type = std::trunc(*type_arg);
  // Truncation comes first, so 2.9 tails count as 2. The negated tests also refuse a NaN.
  if (!(tails == 1 || tails == 2) || !(type >= 1 && type <= 3)) return finish_result(CellError::Num);
  auto statistic = type == 1 ? paired_t(args) : two_sample_t(args, type == 2);
  if (!statistic) return finish_result(statistic.error());
  double t = statistic.value().t, df = statistic.value().df;
  // The beta function gives both tails together, so one tail takes half. t enters only squared, so
  // its sign has no effect: t = 0 gives 1 for two tails and 0.5 for one.
  return finish_result(tails * 0.5 * regularized_beta(df / (t * t + df), df / 2, 0.5));
}

core::Value function_chisq_test(Args args, FunctionContext&) {
  ArgArray actual(arg_value(args, 0)), expected(arg_value(args, 1));
  // Equal shapes let one index address matching cells in both arrays below.
  if (actual.rows() != expected.rows() || actual.cols() != expected.cols())
    return finish_result(CellError::NA);
  std::span<const core::Value> as = actual.values(), es = expected.values();
  double chi_sq = 0;
  for (size_t i = 0; i < as.size(); ++i) {
    if (as[i].is_error()) return finish_result(as[i].as_error());
    if (es[i].is_error()) return finish_result(es[i].as_error());
    // A pair with a non-number on either side adds nothing, while an error in either cell has
    // already ended the call.
    if (as[i].is_number() && es[i].is_number()) {
      double a = as[i].as_number(), e = es[i].as_number();
      if (e == 0) return finish_result(CellError::Div0);
      // An actual 12 against an expected 10 adds 4 / 10 = 0.4.
      chi_sq += (a - e) * (a - e) / e;
    }
  }
  uint64_t rows = actual.rows(), cols = actual.cols();
  // A single row or column counts every cell, skipped ones too.
  double df = rows >= 2 && cols >= 2 ? static_cast<double>((rows - 1) * (cols - 1))
                                     : static_cast<double>(rows * cols - 1);
  // Only a single cell leaves no degrees of freedom: 2 × 3 cells give 2, and 1 × 4 cells give 3.
  if (df == 0) return finish_result(CellError::NA);
  return finish_result(regularized_gamma_q(df / 2, chi_sq / 2));
}

core::Value function_f_test(Args args, FunctionContext&) {
  auto a = collect_numbers(arg_value(args, 0));
  if (!a) return finish_result(a.error());
  auto b = collect_numbers(arg_value(args, 1));
  if (!b) return finish_result(b.error());
  if (a.value().size() < 2 || b.value().size() < 2) return finish_result(CellError::Div0);
  double var_a = sample_variance(*a), var_b = sample_variance(*b);
  if (var_a == 0 || var_b == 0) return finish_result(CellError::Div0);
  double f = var_a / var_b;
  double t = static_cast<double>(a.value().size() - 1);
  double u = static_cast<double>(b.value().size() - 1);
  // c is the lower tail of the F distribution at f. A quotient that underflows to 0 gets 0
  // directly.
  double c = f <= 0 ? 0.0 : regularized_beta(f * t / (f * t + u), t / 2, u / 2);
  // Doubling the smaller tail makes the test two-sided, whichever sample varies more: c = 0.97
  // gives 2 × 0.03 = 0.06.
  return finish_result(std::min(2 * std::min(c, 1 - c), 1.0));
}

core::Value function_z_test(Args args, FunctionContext&) {
  auto xs = collect_numbers(arg_value(args, 0));
  if (!xs) return finish_result(xs.error());
  auto x = arg_number(args, 1);
  if (!x) return finish_result(x.error());
  // This check follows the reading of x, so an error in x is reported ahead of an empty list.
  if (xs.value().empty()) return finish_result(CellError::NA);
  double sigma;
  if (arg_given(args, 2)) {
    auto given = arg_number(args, 2);
    if (!given) return finish_result(given.error());
    if (*given <= 0) return finish_result(CellError::Num);
    sigma = *given;
  } else {
    // A single number cannot supply its own spread, though it is enough when sigma is given.
    if (xs.value().size() == 1) return finish_result(CellError::Div0);
    sigma = std::sqrt(sample_variance(*xs));
    if (sigma == 0) return finish_result(CellError::Div0);
  }
  double n = static_cast<double>(xs.value().size());
  double z = (mean_of(*xs) - *x) / (sigma / std::sqrt(n));
  // This is the upper tail beyond z, so a mean well above x gives a small result. z = 0 gives 1 -
  // 0.5 × 1 = 0.5.
  return finish_result(1 - 0.5 * complementary_error_function(z / -kSqrt2));
}

namespace {

// α, σ and the size truncated, checked alike by both confidence functions.
struct ConfidenceArgs {
  double alpha = 0, sigma = 0, n = 0;
};

CellResult<ConfidenceArgs> confidence_args(Args args) {
  auto alpha = arg_number(args, 0);
  if (!alpha) return alpha.error();
  auto sigma = arg_number(args, 1);
  if (!sigma) return sigma.error();
  auto size = arg_number(args, 2);
  if (!size) return size.error();
  double n = std::trunc(*size);
  // The size is tested after truncation, so 0.9 becomes 0 and is refused. The negated comparisons
  // also catch NaN.
  if (!(*alpha > 0 && *alpha < 1) || !(*sigma > 0) || !(n >= 1)) return CellError::Num;
  return ConfidenceArgs{*alpha, *sigma, n};
}

}  // namespace

core::Value function_confidence_norm(Args args, FunctionContext&) {
  auto in = confidence_args(args);
  if (!in) return finish_result(in.error());
  const ConfidenceArgs& c = *in;
  // Alpha is split between two tails, so 0.05 asks for the 0.975 quantile, about 1.96. With sigma
  // 2.5 and size 50 the half-width is about 0.693.
  return finish_result(c.sigma * normal_inverse(1 - c.alpha / 2) / std::sqrt(c.n));
}

core::Value function_confidence_t(Args args, FunctionContext&) {
  auto in = confidence_args(args);
  if (!in) return finish_result(in.error());
  const ConfidenceArgs& c = *in;
  // A size of 1 passes the shared checks but leaves 0 degrees of freedom for t.
  if (c.n == 1) return finish_result(CellError::Div0);
  double t = invert_t_right(c.alpha / 2, c.n - 1, 0, 1, 1e60);
  return finish_result(c.sigma * t / std::sqrt(c.n));
}

core::Value function_fisher(Args args, FunctionContext&) {
  auto x = arg_number(args, 0);
  if (!x) return finish_result(x.error());
  // The ends are refused too, because atanh is infinite at ±1.
  if (std::fabs(*x) >= 1) return finish_result(CellError::Num);
  // atanh is 0.5 ln((1 + x) / (1 - x)) without the rounding of the quotient,
  // which near 0 loses every digit.
  return finish_result(std::atanh(*x));
}

core::Value function_fisherinv(Args args, FunctionContext&) {
  auto y = arg_number(args, 0);
  if (!y) return finish_result(y.error());
  // Undoes the atanh of function_fisher. It needs no range check, as tanh is defined for every
  // number.
  return finish_result(std::tanh(*y));
}

core::Value function_phi(Args args, FunctionContext&) {
  auto x = arg_number(args, 0);
  if (!x) return finish_result(x.error());
  return finish_result(std::exp(-0.5 * (*x * *x)) / kSqrt2Pi);
}

core::Value function_gauss(Args args, FunctionContext&) {
  auto z = arg_number(args, 0);
  if (!z) return finish_result(z.error());
  // The area between 0 and z, negative for a negative z; z = 1 gives about 0.3413. Using erf
  // directly avoids subtracting 0.5 from a cumulative value, which would lose digits near 0.
  return finish_result(0.5 * error_function(*z / kSqrt2));
}

}  // namespace functions

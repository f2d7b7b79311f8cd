/*
 * Evaluates binomial, Poisson, hypergeometric and negative binomial probabilities, and sums a
 * table of given probabilities. Each worksheet function reads its arguments, checks their ranges,
 * and then calls the numeric helpers, which rely on those checks. Masses are built from logarithms
 * of gamma values and exponentiated last, so large factorials do not overflow. Cumulative results
 * come from direct sums or, for large counts and the negative binomial, from incomplete beta and
 * gamma functions.
 */
#include "functions/statistics/discrete_distributions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "functions/results.h"
#include "functions/statistics/paired.h"
#include "functions/statistics/read_args.h"
#include "functions/statistics/special_functions.h"

namespace functions {
namespace {

using core::CellError;
using core::CellResult;

// Direct sums of binomial masses stop here; above, the incomplete beta
// function takes over.
constexpr double kDirectBinomialTerms = 10000;

// One term of the direct binomial sums, in the order the sums add it up.
// p of 0 or 1 puts all the mass on 0 or n successes.
double binomial_term(double k, double n, double p, double ln_gamma_n1) {
  // Without these two cases log(0) would be multiplied by 0, giving NaN where the probability is
  // 1.
  if (p == 0) return k == 0 ? 1.0 : 0.0;
  if (p == 1) return k == n ? 1.0 : 0.0;
  return std::exp((n - k) * std::log(1 - p) +
                  (k * std::log(p) + (ln_gamma_n1 - ln_gamma(k + 1) - ln_gamma(n - k + 1))));
}

}  // namespace

// ln_gamma(n + 1) is ln(n!), so this is ln(n! / (k! (n - k)!)); for n = 5, k = 2 it is ln 10.
double ln_binomial(double n, double k) { return ln_gamma(n + 1) - ln_gamma(k + 1) - ln_gamma(n - k + 1); }

double binomial_pmf(double k, double n, double p) {
  if (k < 0 || k > n) return 0;
  if (p == 0) return k == 0 ? 1 : 0;
  if (p == 1) return k == n ? 1 : 0;
  return std::exp(ln_gamma(n + 1) - ln_gamma(k + 1) - ln_gamma(n - k + 1) + k * std::log(p) +
                  std::log(1 - p) * (n - k));
}

double binomial_cdf(double x, double n, double p) {
  if (x < 0) return 0;
  // Must precede the p == 1 case below, which may answer 0 only because x is less than n by then.
  if (x >= n) return 1;
  if (n > kDirectBinomialTerms) {
    if (p == 0) return 1;
    if (p == 1) return 0;
    // Uses the identity P(X <= x) = I(1 - p; n - x, x + 1). Both parameters are positive because 0
    // <= x < n.
    return regularized_beta(1 - p, n - x, x + 1);
  }
  double ln_gamma_n1 = ln_gamma(n + 1);
  double sum = 0;
  for (double k = 0; k <= x; k += 1) sum += binomial_term(k, n, p, ln_gamma_n1);
  // Rounding in the added terms can carry the sum slightly over 1.
  return std::min(sum, 1.0);
}

double hypergeometric_pmf(double k, double n, double K, double N) {
  // The three lines are the logarithms of C(N-K, n-k), C(K, k) and C(N, n). With N = 10, K = 4, n
  // = 3, k = 1 that is 15 * 4 / 120 = 0.5.
  double a = ln_gamma(N - K + 1) - ln_gamma(n - k + 1) - ln_gamma(N - K - (n - k) + 1);
  double b = ln_gamma(K + 1) - ln_gamma(k + 1) - ln_gamma(K - k + 1);
  double c = ln_gamma(N + 1) - ln_gamma(n + 1) - ln_gamma(N - n + 1);
  return std::exp(a + b - c);
}

core::Value function_binom_dist(Args args, FunctionContext&) {
  READ_COUNT(k, 0);
  READ_COUNT(n, 1);
  READ_NUMBER(p, 2);
  READ_BOOL(cumulative, 3);
  // Written as a negated conjunction so that a NaN, which fails every comparison, is refused too.
  if (!(k >= 0 && k <= n && p >= 0 && p <= 1)) return finish_result(CellError::Num);
  return finish_number(cumulative ? binomial_cdf(k, n, p) : binomial_pmf(k, n, p));
}

core::Value function_binom_dist_range(Args args, FunctionContext&) {
  READ_COUNT(n, 0);
  READ_NUMBER(p, 1);
  READ_COUNT(s, 2);
  // Without a fourth argument the range is the single count s.
  double s2 = s;
  if (arg_given(args, 3)) {
    READ_COUNT(given, 3);
    s2 = given;
  }
  // The 1e15 bound keeps counts below 2^53, where k += 1 is exact and the loop below must advance.
  if (!(n >= 0 && n <= 1e15 && n >= s2 && n >= s && p >= 0 && p <= 1 && s >= 0 && s2 >= s)) return finish_result(CellError::Num);
  // Subtracting at s - 1 keeps the mass at s itself; for s = 0 the second call gets -1 and returns
  // 0.
  if (s2 - s > kDirectBinomialTerms) return finish_number(binomial_cdf(s2, n, p) - binomial_cdf(s - 1, n, p));
  // A direct sum, deliberately not clamped to 1.
  double ln_gamma_n1 = ln_gamma(n + 1);
  double sum = 0;
  for (double k = s; k <= s2; k += 1) sum += binomial_term(k, n, p, ln_gamma_n1);
  return finish_number(sum);
}

core::Value function_binom_inv(Args args, FunctionContext&) {
  READ_COUNT(n, 0);
  READ_NUMBER(p, 1);
  READ_NUMBER(alpha, 2);
  if (!(n >= 0 && p >= 0 && p <= 1 && alpha >= 0 && alpha <= 1)) return finish_result(CellError::Num);
  // Settles zero first, so that the search starts with the cumulative probability at lo below
  // alpha.
  if (alpha <= binomial_cdf(0, n, p)) return finish_number(0);
  double lo = 0, hi = n;
  // Bisection keeps cdf(lo) < alpha <= cdf(hi), so hi ends as the smallest count reaching alpha.
  // For n = 2, p = 0.5, alpha = 0.6: mid = 1 gives 0.75, hi becomes 1, and 1 is returned.
  while (hi - lo > 1) {
    double mid = std::floor((hi + lo) / 2);
    // Past 2^53 the midpoint can round onto an end, which would never move.
    if (mid <= lo || mid >= hi) break;
    if (alpha <= binomial_cdf(mid, n, p)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return finish_number(hi);
}

core::Value function_poisson_dist(Args args, FunctionContext&) {
  READ_COUNT(x, 0);
  READ_NUMBER(mean, 1);
  READ_BOOL(cumulative, 2);
  if (!(x >= 0 && mean >= 0)) return finish_result(CellError::Num);
  if (cumulative) {
    // A mean of 0 puts all the mass on 0 and has no logarithm, so it is answered before std::log.
    if (mean == 0) return finish_number(1);
    // Long sums are replaced by the upper incomplete gamma function: P(X <= x) = Q(x + 1, mean).
    if (x > 1000) return finish_number(regularized_gamma_q(x + 1, mean));
    double ln_mean = std::log(mean);
    double sum = 0;
    for (double k = 0; k <= x; k += 1) sum += std::exp(k * ln_mean - mean - ln_gamma(k + 1));
    return finish_number(std::min(sum, 1.0));
  }
  if (mean == 0) return finish_number(x == 0 ? 1 : 0);
  return finish_number(std::exp(x * std::log(mean) - mean - ln_gamma(x + 1)));
}

core::Value function_hypgeom_dist(Args args, FunctionContext&) {
  READ_COUNT(k, 0);
  READ_COUNT(n, 1);
  READ_COUNT(K, 2);
  READ_COUNT(N, 3);
  bool cumulative = false;
  if (args.size() >= 5) {
    READ_BOOL(flag, 4);
    cumulative = flag;
  }
  // Empty samples and populations, or populations without successes, are
  // degenerate but certain: no successes are drawn.
  if (k > std::min(n, K) || K > N || n > N || k < 0 || n < 0 || K < 0 || N < 0) return finish_result(CellError::Num);
  // When the draws outnumber the failures, some must be successes: N = 10, K = 5, n = 8 gives 3.
  double lo = std::max(0.0, n - N + K);  // the smallest possible count
  // Below it no count is possible: none accumulated yet, but no mass to give.
  if (k < lo) return cumulative ? finish_number(0) : finish_result(CellError::Num);
  if (!cumulative) return finish_number(hypergeometric_pmf(k, n, K, N));
  // Limits the sum to 1,000,001 terms, and refuses a start so large that adding 1 does not change
  // it.
  if (k - lo > 1000000 || lo + 1 == lo) return finish_result(CellError::Num);
  // Counted with an integer: near 2^53, j += 1 could stall below k.
  double sum = 0;
  auto terms = static_cast<int64_t>(k - lo);
  for (int64_t i = 0; i <= terms; ++i) sum += hypergeometric_pmf(lo + static_cast<double>(i), n, K, N);
  return finish_number(std::min(sum, 1.0));
}

core::Value function_negbinom_dist(Args args, FunctionContext&) {
  READ_COUNT(f, 0);
  READ_COUNT(s, 1);
  READ_NUMBER(p, 2);
  bool cumulative = false;
  if (args.size() >= 4) {
    READ_BOOL(flag, 3);
    cumulative = flag;
  }
  if (!(f >= 0 && s >= 1 && p >= 0 && p <= 1)) return finish_result(CellError::Num);
  // The chance of at most f failures before success number s, in closed form.
  if (cumulative) return finish_number(p == 0 ? 0.0 : regularized_beta(p, s, f + 1));
  // Handled apart because std::log(p) or std::log(1 - p) would be infinite, and f = 0 times that
  // is NaN.
  if (p == 0 || p == 1) return finish_number(p == 1 && f == 0 ? 1 : 0);
  return finish_number(std::exp(s * std::log(p) + ln_binomial(f + s - 1, s - 1) + f * std::log(1 - p)));
}

core::Value function_prob(Args args, FunctionContext&) {
  auto pairs = paired_numbers(args, 0, 1);
  if (!pairs) return finish_result(pairs.error());
  READ_NUMBER(lower, 2);
  // With no upper bound given, the result is the probability of exactly `lower`.
  double upper = lower;
  if (arg_given(args, 3)) {
    READ_NUMBER(given, 3);
    upper = given;
  }
  const std::vector<double>& xs = pairs.value().first;
  const std::vector<double>& ps = pairs.value().second;
  if (ps.empty()) return finish_result(CellError::Num);
  double total = 0;
  for (double q : ps) {
    // A zero probability is refused as well, even for a value outside the bounds.
    if (q <= 0 || q > 1) return finish_result(CellError::Num);
    total += q;
  }
  // The tolerance absorbs rounding: ten entries of 0.1 do not add up to exactly 1 in binary.
  if (std::fabs(total - 1) > 1e-7) return finish_result(CellError::Num);
  double sum = 0;
  for (size_t i = 0; i < xs.size(); ++i) {
    // Both bounds are inclusive, and repeated values each add their share. An upper bound below
    // the lower one matches nothing and gives 0.
    if (lower <= xs[i] && xs[i] <= upper) sum += ps[i];
  }
  return finish_number(sum);
}

}  // namespace functions

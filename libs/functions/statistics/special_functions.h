#pragma once

// The numerical kernel under the statistical distributions: gamma and beta
// functions, their regularized incomplete forms, the error functions, the
// standard normal distribution and its inverse, and a bracketing root finder
// that inverts a monotone distribution function.
//
// Every operation is a pure function of doubles that allocates nothing and
// signals a domain failure with NaN, never with an error; callers check their
// arguments first and turn a non-finite result into #NUM!. The iteration caps
// are part of the results: when one is reached, the last value stands.

#include <cmath>

namespace functions {

// ln Γ(x); NaN when x is not finite or is an integer ≤ 0.
double ln_gamma(double x);

// Γ(x); NaN when x is not finite or is an integer ≤ 0; +∞ above 171.7.
double gamma_function(double x);

// ln_gamma(a) + ln_gamma(b) - ln_gamma(a + b).
double ln_beta(double a, double b);

// The regularized lower incomplete gamma function P(a, x), and its
// complement Q(a, x) computed directly (not as 1 - P). NaN unless a is finite
// and above 0 and x ≥ 0.
double regularized_gamma_p(double a, double x);
double regularized_gamma_q(double a, double x);

// The regularized incomplete beta function I_x(a, b); NaN unless a > 0,
// b > 0 and 0 ≤ x ≤ 1.
double regularized_beta(double x, double a, double b);

// The continued-fraction factor of I_x(a, b), by the modified Lentz method.
double beta_continued_fraction(double a, double b, double x);

double error_function(double x);
double complementary_error_function(double x);

// Φ(z), the standard normal cumulative distribution.
double normal_cdf(double z);

// Φ⁻¹(p); NaN unless 0 < p < 1.
double normal_inverse(double p);

// The x with f(x) = p for a monotone f (increasing or decreasing), searched
// from [lo, hi]. While f - p has the same sign at both ends, the upper end
// doubles (up to `limit`, at most 200 times) and the bracket moves up with
// it; then at most 300 bisections. NaN when no bracket straddles p.
template <class F>
double bracket_bisect(F&& f, double p, double lo, double hi, double limit) {
  auto g = [&](double x) { return f(x) - p; };
  double g_lo = g(lo);
  double g_hi = g(hi);
  if (hi < limit && g_lo * g_hi > 0) {
    int evaluated = 0;
    double previous;
    do {
      previous = hi;
      hi = 2 * hi < limit ? 2 * hi : limit;
      g_hi = g(hi);
      ++evaluated;
    } while (limit > hi && g_lo * g_hi > 0 && evaluated < 200);
    lo = previous;
  }
  g_lo = g(lo);
  if (g_lo == 0) return lo;
  if (g_hi == 0) return hi;
  if (std::isnan(g_lo) || std::isnan(g_hi) || g_lo * g_hi > 0) return std::nan("");
  bool lo_non_negative = g_lo >= 0;
  for (int round = 0; round < 300; ++round) {
    double mid = (hi + lo) * 0.5;
    if (lo >= mid || mid >= hi) return mid;
    double g_mid = g(mid);
    if (g_mid == 0) return mid;
    if ((g_mid >= 0) == lo_non_negative) {
      lo = mid;
    } else {
      hi = mid;
    }
    if (std::fmax(std::fabs(mid), 1e-300) * 1e-15 >= std::fabs(hi - lo)) break;
  }
  return (hi + lo) * 0.5;
}

// The inverses of the distribution functions built on bracket_bisect, each
// searched from [lo, hi] with the given limit.
//
// x with P(k/2, x/2) = p: the left-tailed chi-squared inverse, k degrees of
// freedom.
double invert_chi_sq_left(double p, double k, double lo, double hi, double limit);
// x with Q(k/2, x/2) = p: the right-tailed chi-squared inverse.
double invert_chi_sq_right(double p, double k, double lo, double hi, double limit);
// x with the one-tailed Student's t probability 0.5 I(v/(x² + v); v/2, 1/2)
// equal to p, v degrees of freedom.
double invert_t_right(double p, double v, double lo, double hi, double limit);
// x with the left-tailed F probability equal to p.
double invert_f_left(double p, double d1, double d2, double lo, double hi, double limit);
// x with the right-tailed F probability equal to p.
double invert_f_right(double p, double d1, double d2, double lo, double hi, double limit);
// x with P(alpha, x / beta) = p.
double invert_gamma(double p, double alpha, double beta, double lo, double hi, double limit);
// x with I_x(alpha, beta) = p.
double invert_beta(double p, double alpha, double beta, double lo, double hi, double limit);

}  // namespace functions

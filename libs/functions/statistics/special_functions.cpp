/*
 * Builds everything on ln_gamma: the incomplete gamma and beta values are an exponential prefactor
 * times a series or continued fraction, iterated until the next step no longer changes the result.
 * The error functions use a short series near zero and the incomplete gamma with a = 0.5
 * elsewhere; the normal distribution rescales the complementary error function, and its inverse
 * refines a rational estimate against it. The invert_ functions wrap a distribution in a lambda
 * for bracket_bisect. State survives between calls only in the thread-local log-gamma memos. The
 * batch code repeats these formulas in the same operation order to get equal bits, so reordering a
 * sum here changes results there.
 */
#include "functions/statistics/special_functions.h"

#include <cmath>
#include <limits>

#include "functions/numeric_constants.h"

namespace functions {
namespace {

constexpr double kTiny = 1e-300;
constexpr double kSqrtPi = 1.7724538509055159;

bool is_integer(double x) { return std::floor(x) == x; }

// Lanczos coefficients for g = 7.
constexpr double kLanczos[9] = {
    0.9999999999998099, 676.5203681218851,    -1259.1392167224028,  771.3234287776531,     -176.6150291621406,
    12.507343278686905, -0.13857109526572012, 9.984369578019572e-6, 1.5056327351493116e-7,
};

// 2 × 3 × ... × (n - 1), multiplied in increasing order.
double factorial_product(double n) {
  double product = 1;
  // For whole n, Γ(n) is (n - 1)!, so the loop stops before n: n = 5 gives 2 × 3 × 4 = 24, and n ≤
  // 2 leaves 1.
  for (double i = 2; i < n; i += 1) product *= i;
  return product;
}

// The Maclaurin series of erf for |x| < 0.5, before the 2/√π factor.
double erf_series_sum(double x) {
  double s = x;
  double t = x;
  for (int n = 1; n <= 59; ++n) {
    // t holds ±x^(2n+1)/n! and the division by 2n + 1 is kept out of it, so the recurrence stays
    // simple: n = 1 gives t = -x³ and term = -x³/3.
    t = -x * x / n * t;
    double term = t / (2 * n + 1);
    s = s + term;
    if (std::fabs(s) * 1e-18 > std::fabs(term)) break;
  }
  return s;
}

// Zero is answered here because the break test in the sum, 0 > 0, would not hold and all 59 rounds
// would run.
double erf_series(double x) { return x == 0 ? 0.0 : erf_series_sum(x) * 2 / kSqrtPi; }

// A distribution lifted over an array calls the kernel with the same shape
// parameters for every element; their log-gamma terms, a third of the work,
// are remembered per thread. A repeat returns the same bits.
double ln_gamma_of_shape(double a) {
  // NaN equals nothing, itself included, so the first call on a thread misses the memo and
  // computes.
  thread_local double last_a = kNaN, last = kNaN;
  if (a == last_a) return last;
  last = ln_gamma(a);
  last_a = a;
  return last;
}

// ln Γ(a) + ln Γ(b) − ln Γ(a + b), added in that order.
double ln_beta_of_shapes(double a, double b) {
  thread_local double last_a = kNaN, last_b = kNaN, last = kNaN;
  if (a == last_a && b == last_b) return last;
  // Keep this the same expression as ln_beta: regularized_beta_batch calls ln_beta and must get
  // the same bits.
  last = ln_gamma(a) + ln_gamma(b) - ln_gamma(a + b);
  last_a = a;
  last_b = b;
  return last;
}

// P and Q together: the series gives P, the continued fraction gives Q, and
// the other follows as the complement.
struct GammaPair {
  double p;
  double q;
};

GammaPair regularized_gamma(double a, double x) {
  // The conditions are negated so that a NaN argument, which fails every ordered comparison, is
  // rejected too.
  if (!(std::isfinite(a) && a > 0)) return {kNaN, kNaN};
  if (!(x >= 0)) return {kNaN, kNaN};
  if (x == 0) return {0, 1};
  // Without this case the exponent below would contain ∞ - ∞ and become NaN.
  if (std::isinf(x)) return {1, 0};
  double f = std::exp(a * std::log(x) - x - ln_gamma_of_shape(a));
  // The first ratio x / ap is x / (a + 1), so in this range the series terms shrink from the first
  // round; larger x goes to the continued fraction.
  if (x < a + 1) {
    double term = 1 / a;
    double sum = 1 / a;
    double ap = a;
    for (int i = 0; i < 10000; ++i) {
      ap = ap + 1;
      term = (x / ap) * term;
      sum = sum + term;
      if (std::fabs(sum) * 1e-17 > std::fabs(term)) break;
    }
    return {sum * f, 1 - sum * f};
  }
  double b = x + 1 - a;
  // A huge start makes an / c vanish in the first round, so c becomes practically b.
  double c = 1e300;
  double d = 1 / b;
  double h = d;
  for (int i = 1; i <= 9999; ++i) {
    double an = -i * (i - a);
    b = b + 2;
    d = an * d + b;
    c = b + an / c;
    // Both guards must come before the inversion of d and before the next round divides by c.
    if (std::fabs(d) < kTiny) d = kTiny;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    double del = d * c;
    h = h * del;
    // The doubles nearest to 1 differ from it by more than 1e-17, so the loop breaks only when del
    // is exactly 1.
    if (std::fabs(del - 1) < 1e-17) break;
  }
  return {1 - f * h, f * h};
}

// One step of the Lentz recurrence: the value, kept away from zero.
double lentz_guard(double v) { return std::fabs(v) < kTiny ? kTiny : v; }

}  // namespace

double ln_gamma(double x) {
  if (!std::isfinite(x)) return kNaN;
  if (x <= 0 && is_integer(x)) return kNaN;
  // Reflection, Γ(x) Γ(1 - x) = π / sin(πx), recurses once, since 1 - x is above 0.5. The absolute
  // value makes the result ln |Γ(x)| where Γ is negative, as at x = -0.5.
  if (x < 0.5) return std::log(kPi / std::fabs(std::sin(kPi * x))) - ln_gamma(1 - x);
  if (x < 15 && is_integer(x)) {
    if (x <= 2) return 0;
    return std::log(factorial_product(x));
  }
  double y = x - 1;
  double t = y + 7.5;
  double a = kLanczos[0];
  for (int k = 1; k < 9; ++k) a += kLanczos[k] / (y + k);
  return std::log(a) + (y + 0.5) * std::log(t) + 0.9189385332046727 - t;
}

double gamma_function(double x) {
  if (!std::isfinite(x) || (x <= 0 && is_integer(x))) return kNaN;
  // 170! is the largest factorial a double holds, hence the bound 171; whole numbers avoid the
  // rounding of exp(ln_gamma(x)).
  if (is_integer(x) && x <= 171) return x <= 2 ? 1.0 : factorial_product(x);
  if (x < 0.5) return kPi / (gamma_function(1 - x) * std::sin(kPi * x));
  if (x > 171.7) return std::numeric_limits<double>::infinity();
  return std::exp(ln_gamma(x));
}

double ln_beta(double a, double b) { return ln_gamma(a) + ln_gamma(b) - ln_gamma(a + b); }

double regularized_gamma_p(double a, double x) { return regularized_gamma(a, x).p; }

double regularized_gamma_q(double a, double x) { return regularized_gamma(a, x).q; }

double regularized_beta(double x, double a, double b) {
  if (!(a > 0) || !(b > 0) || !(x >= 0) || !(x <= 1)) return kNaN;
  if (x == 0) return 0;
  if (x == 1) return 1;
  double bt = std::exp(std::log(x) * a - ln_beta_of_shapes(a, b) + std::log(1 - x) * b);
  // Above the split the symmetry I_x(a, b) = 1 - I_(1-x)(b, a) is used, as the fraction converges
  // quickly only below it. With a = b = 2 the split is 3 / 6 = 0.5, so x = 0.8 evaluates the
  // fraction at 0.2.
  if (x < (a + 1) / (a + b + 2)) return bt * beta_continued_fraction(a, b, x) / a;
  return 1 - bt * beta_continued_fraction(b, a, 1 - x) / b;
}

double beta_continued_fraction(double a, double b, double x) {
  double qab = a + b;
  double qap = a + 1;
  double qam = a - 1;
  double c = 1;
  double d = lentz_guard(1 - qab * x / qap);
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= 9999; ++m) {
    double m2 = 2.0 * m;
    // Each round applies two coefficients, this one and the negative one below; convergence is
    // judged on the second factor alone.
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = lentz_guard(1 + aa * d);
    c = lentz_guard(1 + aa / c);
    d = 1 / d;
    h = h * d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = lentz_guard(1 + aa * d);
    c = lentz_guard(1 + aa / c);
    d = 1 / d;
    double del = d * c;
    h = h * del;
    if (std::fabs(del - 1) < 1e-16) break;
  }
  return h;
}

double error_function(double x) {
  if (std::isnan(x)) return kNaN;
  if (x == 0) return 0;
  if (std::fabs(x) < 0.5) return erf_series(x);
  double p = regularized_gamma_p(0.5, x * x);
  // Squaring x lost its sign, and erf is odd, so the sign is put back here.
  return x < 0 ? -p : p;
}

double complementary_error_function(double x) {
  if (std::isnan(x)) return kNaN;
  if (std::fabs(x) < 0.5) return 1 - erf_series(x);
  // From x² = 1.5 on, Q comes straight from the continued fraction, so a tiny tail is not lost in
  // 1 - P.
  if (x >= 0.5) return regularized_gamma_q(0.5, x * x);
  return 1 + regularized_gamma_p(0.5, x * x);
}

double normal_cdf(double z) { return 0.5 * complementary_error_function(z / -kSqrt2); }

double normal_inverse(double p) {
  if (!(p > 0 && p < 1)) return kNaN;
  static constexpr double a[] = {-39.69683028665376, 220.9460984245205,  -275.9285104469687,
                                 138.357751867269,   -30.66479806614716, 2.506628277459239};
  static constexpr double b[] = {-54.47609879822406, 161.5858368580409, -155.6989798598866, 66.80131188771972,
                                 -13.28068155288572};
  static constexpr double c[] = {-0.007784894002430293, -0.3223964580411365, -2.400758277161838,
                                 -2.549732539343734,    4.374664141464968,   2.938163982698783};
  static constexpr double d[] = {0.007784695709041462, 0.3224671290700398, 2.445134137142996,
                                 3.754408661907416};
  // Takes q = √(-2 ln p) for the lower tail probability p; the upper tail passes 1 - p and negates
  // the result by symmetry.
  auto tail = [&](double q) {
    double num = ((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5];
    double den = (((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1;
    return num / den;
  };
  double x;
  if (p < 0.02425) {
    x = tail(std::sqrt(-2 * std::log(p)));
  } else if (p <= 0.97575) {
    double q = p - 0.5;
    double r = q * q;
    double num = ((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5];
    double den = ((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1;
    x = q * num / den;
  } else {
    x = -tail(std::sqrt(-2 * std::log(1 - p)));
  }
  // Two Halley steps on Φ(x) - p.
  for (int step = 0; step < 2; ++step) {
    double e = (0.5 * complementary_error_function(x / -kSqrt2) - p) * kSqrt2Pi;
    // u is the Newton step, (Φ(x) - p) divided by the normal density at x; the denominator below
    // adds Halley's second-order correction.
    double u = e * std::exp(x * x * 0.5);
    double next = x - u / (1 + x * u * 0.5);
    // If the exponential overflows far out in the tail, the last finite x stands.
    if (!std::isfinite(next)) break;
    x = next;
  }
  return x;
}

double invert_chi_sq_left(double p, double k, double lo, double hi, double limit) {
  return bracket_bisect([k](double x) { return regularized_gamma_p(k / 2, x / 2); }, p, lo, hi, limit);
}

double invert_chi_sq_right(double p, double k, double lo, double hi, double limit) {
  return bracket_bisect([k](double x) { return regularized_gamma_q(k / 2, x / 2); }, p, lo, hi, limit);
}

double invert_t_right(double p, double v, double lo, double hi, double limit) {
  // The argument holds x², so this is the right tail only for x ≥ 0; at x = 0 it is 0.5 × I_1 =
  // 0.5, the largest p that can be met.
  return bracket_bisect([v](double x) { return 0.5 * regularized_beta(v / (x * x + v), v / 2, 0.5); }, p, lo,
                        hi, limit);
}

double invert_f_left(double p, double d1, double d2, double lo, double hi, double limit) {
  auto f = [d1, d2](double x) {
    if (x <= 0) return 0.0;
    return regularized_beta(d1 * x / (d1 * x + d2), d1 / 2, d2 / 2);
  };
  return bracket_bisect(f, p, lo, hi, limit);
}

double invert_f_right(double p, double d1, double d2, double lo, double hi, double limit) {
  auto f = [d1, d2](double x) {
    if (x <= 0) return 1.0;
    // Swapped shapes and the complementary argument give the right tail directly instead of as 1
    // minus the left one.
    return regularized_beta(d2 / (d1 * x + d2), d2 / 2, d1 / 2);
  };
  return bracket_bisect(f, p, lo, hi, limit);
}

double invert_gamma(double p, double alpha, double beta, double lo, double hi, double limit) {
  return bracket_bisect([alpha, beta](double x) { return regularized_gamma_p(alpha, x / beta); }, p, lo, hi,
                        limit);
}

double invert_beta(double p, double alpha, double beta, double lo, double hi, double limit) {
  return bracket_bisect([alpha, beta](double x) { return regularized_beta(x, alpha, beta); }, p, lo, hi,
                        limit);
}

}  // namespace functions

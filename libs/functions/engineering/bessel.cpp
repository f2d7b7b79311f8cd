#include "functions/engineering/bessel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "functions/numeric_constants.h"
#include "functions/results.h"
#include "functions/statistics/special_functions.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

constexpr double kTwoPi = 6.283185307179586;
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kFourOverPi = 1.2732395447351628;
constexpr double kEuler = 0.5772156649015329;
constexpr double kMaxOrder = 100000;

struct BesselArgs {
  double x;
  int n;
};

// The order is cut toward zero before the range test, so 2.9 gives 2 and -0.5 gives 0, while -1 is
// a Num error. The negated test also rejects a NaN, and its upper bound keeps the cast to int in
// range.
core::CellResult<BesselArgs> read_bessel_args(Args args) {
  auto x = arg_number(args, 0);
  if (!x) return x.error();
  auto order = arg_number(args, 1);
  if (!order) return order.error();
  const double n = std::trunc(*order);
  if (!(n >= 0 && n <= kMaxOrder)) return CellError::Num;
  return BesselArgs{*x, static_cast<int>(n)};
}

struct Hankel {
  double j, y;
};

// The large-argument asymptotic expansion of J_m and Y_m at X > 0.
Hankel hankel(double m, double x) {
  const double mu = 4 * m * m;
  double p = 1, q = 0, term = 1;
  for (int k = 1; k < 200; ++k) {
    const double odd = 2.0 * k - 1;
    const double next = term * (mu - odd * odd) / (8.0 * k * x);
    // The expansion diverges in the end, so it is cut off before the first term that grows.
    if (std::fabs(next) > std::fabs(term)) break;
    term = next;
    // Signs +, +, -, -, ... over t0, t1, t2, t3, ...
    const double signed_term = (k % 4 == 2 || k % 4 == 3) ? -term : term;
    // Even terms build p = 1 - t2 + t4 - ..., odd terms build q = t1 - t3 + t5 - ...
    if (k % 2 == 0) {
      p += signed_term;
    } else {
      q += signed_term;
    }
    if (std::fabs(term) < 1e-17) break;
  }
  const double chi = x - (m / 2 + 0.25) * kPi;
  const double a = std::sqrt(2 / (kPi * x));
  return {a * (p * std::cos(chi) - q * std::sin(chi)), a * (p * std::sin(chi) + q * std::cos(chi))};
}

// Σ_r sign^r (x²/4)^r / (r! (n+r)!) × (|x|/2)^n, the ascending series of
// I_n (sign +1) and J_n (sign −1); none when it does not stay finite.
core::CellResult<double> ascending_series(double x, int n, double sign) {
  // x must not be 0: log(|x|/2) would be minus infinity, and times n = 0 that is NaN, so callers
  // answer 0 first. The loop leaves out (|x|/2)^n / n!, which is applied through logarithms
  // because power and factorial can overflow separately at large n.
  const double quarter = x * x / 4;
  double sum = 1, term = 1;
  for (int r = 1; r <= 1000000; ++r) {
    term *= sign * quarter / ((static_cast<double>(r) + n) * r);
    sum += term;
    if (!std::isfinite(sum)) return CellError::Num;
    if (std::fabs(term) < std::fabs(sum) * 1e-17) break;
  }
  // J_n's sum may be negative; the magnitude goes through the logarithm.
  const double magnitude =
      std::exp(std::log(std::fabs(sum)) + n * std::log(std::fabs(x) * 0.5) - ln_gamma(n + 1.0));
  double result = sum < 0 ? -magnitude : magnitude;
  if (!std::isfinite(result)) return CellError::Num;
  if (x < 0 && n % 2 == 1) result = -result;
  return result;
}

}  // namespace

Value function_besselj(Args args, FunctionContext&) {
  auto a_read = read_bessel_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  const double x = a.x;
  const int n = a.n;
  if (x == 0) return finish_number(n == 0 ? 1 : 0);
  // Where x²/4 < n + 1 the series terms fall from the first and nothing
  // cancels, while the trapezoid sum below would leave ~1e-16 of rounding
  // noise in place of a tiny J_n.
  if (x * x / 4 < n + 1.0) {
    auto series = ascending_series(x, n, -1);
    return finish_result(series);
  }
  // The mean of cos(nt - x sin t) over a full period is J_n(x). Equal steps on a periodic function
  // leave only an error of Bessel values about count orders away, negligible once count is well
  // above |x| + n. For x = 10, n = 0 it takes 84 points.
  const double count = std::ceil(2 * (std::fabs(x) + n) + 64);
  if (count <= 4000000) {
    const int64_t terms = static_cast<int64_t>(count);
    const double h = kTwoPi / count;
    double sum = 0;
    for (int64_t i = 0; i < terms; ++i) {
      const double t = static_cast<double>(i) * h;
      sum += std::cos(n * t - x * std::sin(t));
    }
    return finish_number(sum / count);
  }
  const Hankel pair = hankel(n, std::fabs(x));
  if (!std::isfinite(pair.j) || !std::isfinite(pair.y)) return finish_result(CellError::Num);
  // The expansion was given |x|, so the sign comes back through J_n(-x) = (-1)^n J_n(x).
  return finish_number(x < 0 && n % 2 == 1 ? -pair.j : pair.j);
}

Value function_bessely(Args args, FunctionContext&) {
  auto a_read = read_bessel_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  const double x = a.x;
  const int n = a.n;
  if (x <= 0) return finish_result(CellError::Num);
  double y0, y1;
  if (x > 25) {
    const Hankel h0 = hankel(0, x), h1 = hankel(1, x);
    if (!std::isfinite(h0.j) || !std::isfinite(h0.y) || !std::isfinite(h1.j) || !std::isfinite(h1.y)) {
      return finish_result(CellError::Num);
    }
    y0 = h0.y;
    y1 = h1.y;
  } else {
    // The recurrence starts well above x. The largest x here, 25, gives m = 25 + 31 = 56 and top =
    // 86, so index top + 1 = 87 fits the buffer; raising the limit of 25 means checking that size
    // again.
    int64_t m = static_cast<int64_t>(std::ceil(x)) + static_cast<int64_t>(std::sqrt(40 * std::max(x, 1.0)));
    if (m % 2 == 1) ++m;
    const int64_t top = m + 30;
    double buffer[128] = {};
    buffer[top] = 1e-30;
    // J_(k-1) = (2k/x) J_k - J_(k+1) is stable only downwards. From an arbitrary tiny start it
    // yields every J_k up to one common factor.
    for (int64_t k = top; k >= 1; --k) {
      double v = (2.0 * k / x) * buffer[k] - buffer[k + 1];
      if (std::fabs(v) > 1e250) {
        // The whole buffer is scaled together, v included, so the ratios between orders survive.
        for (int64_t i = 0; i <= top + 1; ++i) buffer[i] *= 1e-250;
        v *= 1e-250;
      }
      buffer[k - 1] = v;
    }
    double s = 0;
    // J_0 + 2 (J_2 + J_4 + ...) = 1 reveals the common factor, which is then divided out.
    for (int64_t k = 2; k <= top + 1; k += 2) s += buffer[k];
    s = buffer[0] + 2 * s;
    if (s != 0) {
      for (int64_t i = 0; i <= top + 1; ++i) buffer[i] /= s;
    }
    const double l = std::log(x / 2) + kEuler;
    double sum0 = 0, sum1 = 0;
    for (int64_t k = 1; k <= top / 2; ++k) {
      const double sign = k % 2 == 0 ? 1 : -1;
      sum0 += sign * buffer[2 * k] / static_cast<double>(k);
      // Y_1 is -Y_0', and the derivative of J_2k is (J_(2k-1) - J_(2k+1)) / 2, hence the
      // difference here and the factor 2/π where sum0 has 4/π.
      sum1 += sign * (buffer[2 * k - 1] - buffer[2 * k + 1]) / static_cast<double>(k);
    }
    y0 = kTwoOverPi * l * buffer[0] - kFourOverPi * sum0;
    y1 = kTwoOverPi * sum1 - kTwoOverPi * (buffer[0] / x - l * buffer[1]);
    if (!std::isfinite(y0) || !std::isfinite(y1)) return finish_result(CellError::Num);
  }
  if (n == 0) return finish_number(y0);
  double previous = y0, current = y1;
  // Upward recurrence is stable for Y, unlike for J. For n = 1 the loop does not run and y1 is the
  // answer.
  for (int k = 1; k < n; ++k) {
    const double next = (2.0 * k / x) * current - previous;
    if (!std::isfinite(next)) return finish_result(CellError::Num);
    previous = current;
    current = next;
  }
  return finish_number(current);
}

Value function_besseli(Args args, FunctionContext&) {
  auto a_read = read_bessel_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  const double x = a.x;
  const int n = a.n;
  if (x == 0) return finish_number(n == 0 ? 1 : 0);
  return finish_result(ascending_series(x, n, 1));
}

namespace {

// The trapezoid rule with step 0.02 over [0, ∞) of exp(ln_weight(t) − x cosh t).
template <class LogWeight>
double k_integral(double x, LogWeight&& log_weight) {
  // The endpoint t = 0 has half weight in the trapezoid rule; both weights used are 1 there.
  double sum = std::exp(-x) * 0.5;
  for (double t = 0.02;; t += 0.02) {
    const double c = std::cosh(t);
    const double term = std::exp(log_weight(t) - x * c);
    sum += term;
    // For large x every term underflows to 0, the relative test below never holds, and this bound
    // ends the loop.
    if (t + 0.02 >= 800) break;
    if (term < sum * 1e-18 && x * c > 50) break;
  }
  return sum * 0.02;
}

}  // namespace

Value function_besselk(Args args, FunctionContext&) {
  auto a_read = read_bessel_args(args);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  const double x = a.x;
  const int n = a.n;
  if (x <= 0) return finish_result(CellError::Num);
  const double k0 = k_integral(x, [](double) { return 0.0; });
  if (n == 0) return finish_number(k0);
  // The weight is cosh t, kept as its logarithm ln(1 + e^(-2t)) + t - ln 2 so that it cannot
  // overflow at large t.
  const double k1 = k_integral(x, [](double t) { return (std::log(1 + std::exp(-2 * t)) + t) - kLn2; });
  if (!std::isfinite(k1)) return finish_result(CellError::Num);
  double previous = k0, current = k1;
  for (int k = 1; k < n; ++k) {
    const double next = (2.0 * k / x) * current + previous;
    if (!std::isfinite(next)) return finish_result(CellError::Num);
    previous = current;
    current = next;
  }
  return finish_number(current);
}

Value function_erf(Args args, FunctionContext&) {
  auto lower = arg_number(args, 0);
  if (!lower) return finish_result(lower.error());
  if (!arg_given(args, 1)) return finish_number(error_function(*lower));
  auto upper = arg_number(args, 1);
  if (!upper) return finish_result(upper.error());
  return finish_number(error_function(*upper) - error_function(*lower));
}

Value function_erf_precise(Args args, FunctionContext&) {
  auto x = arg_number(args, 0);
  if (!x) return finish_result(x.error());
  return finish_number(error_function(*x));
}

Value function_erfc(Args args, FunctionContext&) {
  auto x = arg_number(args, 0);
  if (!x) return finish_result(x.error());
  // Computed directly, since 1 - erf(x) would round to 0 for large x, such as 10.
  return finish_number(complementary_error_function(*x));
}

}  // namespace functions

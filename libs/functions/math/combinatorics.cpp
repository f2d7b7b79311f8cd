#include "functions/math/combinatorics.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "functions/collect.h"
#include "functions/results.h"
#include "functions/statistics/special_functions.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

constexpr uint64_t kTwoPow53 = uint64_t{1} << 53;
constexpr double kMaxDouble = std::numeric_limits<double>::max();

Value number(double x) { return finish_result(Value::number(x)); }

struct TwoIntegers {
  double n;
  double k;
};

core::CellResult<TwoIntegers> two_truncated(Args args) {
  auto n = arg_number(args, 0);
  if (!n) return n.error();
  auto k = arg_number(args, 1);
  if (!k) return k.error();
  return TwoIntegers{std::trunc(*n), std::trunc(*k)};
}

// One value of GCD's or LCM's list: every value is an integer operand, so
// text (in a cell or an array as well as written directly) must read as a
// number and a logical met in a cell or an array is no operand: #VALUE!.
// A blank inside a range is the integer 0, as a range's every cell is an
// operand; a lone reference to a blank cell gives none.
std::optional<CellError> append_operand(const core::Value& v, bool direct, bool in_range,
                                        std::vector<double>& out) {
  switch (v.kind()) {
    case core::ValueKind::Number:
      out.push_back(v.as_number());
      return std::nullopt;
    case core::ValueKind::Error:
      return v.as_error();
    case core::ValueKind::Text: {
      auto number = text_to_number(v.as_text());
      if (!number) return CellError::Value;
      out.push_back(*number);
      return std::nullopt;
    }
    case core::ValueKind::Bool:
      if (!direct) return CellError::Value;
      out.push_back(v.as_bool() ? 1.0 : 0.0);
      return std::nullopt;
    case core::ValueKind::Empty:
      if (in_range) out.push_back(0);
      return std::nullopt;
    case core::ValueKind::Array:
      return std::nullopt;
  }
  return std::nullopt;
}

// The numbers of every argument truncated toward zero. An argument left out
// of the formula holds no integer (#N/A), and a call whose arguments give no
// operand at all (references to blank cells only) has nothing to work on
// (#VALUE!). A negative value, however small, or one of 2^53 and above fails
// the call.
core::CellResult<std::vector<uint64_t>> integer_args(Args args) {
  std::vector<double> numbers;
  for (const FunctionArg& arg : args) {
    if (arg.value.is_array()) {
      for (const core::Value& v : arg.value.as_array().data) {
        if (auto error = append_operand(v, false, true, numbers)) return *error;
      }
    } else if (arg.value.is_empty() && !arg.from_reference) {
      return CellError::NA;
    } else if (auto error = append_operand(arg.value, !arg.from_reference, false, numbers)) {
      return *error;
    }
  }
  if (numbers.empty()) return CellError::Value;
  std::vector<uint64_t> out;
  out.reserve(numbers.size());
  for (double x : numbers) {
    const double t = std::trunc(x);
    if (!(x >= 0 && t < static_cast<double>(kTwoPow53))) return CellError::Num;
    out.push_back(static_cast<uint64_t>(t));
  }
  return out;
}

uint64_t gcd_of(uint64_t a, uint64_t b) {
  while (b != 0) {
    const uint64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

}  // namespace

core::CellResult<double> binomial_count(double n, double k) {
  if (!(k >= 0 && n >= k)) return CellError::Num;
  const double small = std::min(k, n - k);
  const double m = n - small;
  if (small > 10'000'000) {
    const double c = std::exp(ln_gamma(n + 1) - ln_gamma(small + 1) - ln_gamma(m + 1));
    if (!std::isfinite(c)) return CellError::Num;
    return c;
  }
  double c = 1;
  for (double e = 1; e <= small; ++e) {
    c *= m + e;
    c /= e;
    if (!std::isfinite(c)) return CellError::Num;
  }
  // Below 9e15 the product is a whole number blurred by the divisions.
  if (c < 9e15) c = std::round(c);
  return c;
}

Value function_fact(Args args, FunctionContext&) {
  auto x = arg_number(args, 0);
  if (!x) return finish_result(x.error());
  const double n = std::trunc(*x);
  if (n < 0 || n > 170) return finish_result(CellError::Num);
  double product = 1;
  for (double f = 2; f <= n; ++f) product *= f;
  return number(product);
}

Value function_factdouble(Args args, FunctionContext&) {
  auto x = arg_number(args, 0);
  if (!x) return finish_result(x.error());
  const double n = std::trunc(*x);
  if (n < -1 || n > 300) return finish_result(CellError::Num);
  double product = 1;
  for (double f = n; f > 1; f -= 2) product *= f;
  return number(product);
}

Value function_combin(Args args, FunctionContext&) {
  auto nk = two_truncated(args);
  if (!nk) return finish_result(nk.error());
  const auto [n, k] = *nk;
  if (n < k || n < 0 || k < 0) return finish_result(CellError::Num);
  return finish_result(binomial_count(n, k));
}

Value function_combina(Args args, FunctionContext&) {
  auto nk = two_truncated(args);
  if (!nk) return finish_result(nk.error());
  const auto [n, k] = *nk;
  if (n < 0 || k < 0) return finish_result(CellError::Num);
  if (n == 0 && k > 0) return finish_result(CellError::Num);
  if (k == 0) return number(1);
  return finish_result(binomial_count(std::trunc(n + k - 1), k));
}

Value function_permut(Args args, FunctionContext&) {
  auto nk = two_truncated(args);
  if (!nk) return finish_result(nk.error());
  const auto [n, k] = *nk;
  if (n < k || n < 0 || k < 0) return finish_result(CellError::Num);
  // Every factor but the last is at least 2, so an over-large k leaves the
  // double range within about a thousand steps.
  double product = 1;
  for (double i = 0; i < k; ++i) {
    product *= n - i;
    if (product > kMaxDouble) return finish_result(CellError::Num);
  }
  return number(product);
}

Value function_permutationa(Args args, FunctionContext&) {
  auto nk = two_truncated(args);
  if (!nk) return finish_result(nk.error());
  const auto [n, k] = *nk;
  if (n < 0 || k < 0) return finish_result(CellError::Num);
  return number(std::pow(n, k));
}

Value function_gcd(Args args, FunctionContext&) {
  auto integers = integer_args(args);
  if (!integers) return finish_result(integers.error());
  uint64_t g = 0;
  for (uint64_t d : *integers) g = gcd_of(g, d);
  return number(static_cast<double>(g));
}

Value function_lcm(Args args, FunctionContext&) {
  auto integers = integer_args(args);
  if (!integers) return finish_result(integers.error());
  uint64_t x = 1;
  bool too_large = false;
  for (uint64_t d : *integers) {
    if (d == 0) return number(0);
    if (too_large) continue;  // a later zero still makes the result 0
    const uint64_t q = x / gcd_of(x, d);
    // Checked before multiplying: a 64-bit product may wrap around and look
    // small again.
    if (q > (kTwoPow53 - 1) / d) {
      too_large = true;
      continue;
    }
    x = d * q;
  }
  if (too_large) return finish_result(CellError::Num);
  return number(static_cast<double>(x));
}

Value function_multinomial(Args args, FunctionContext&) {
  auto numbers = numbers_of_args(args);
  if (!numbers) return finish_result(numbers.error());
  double s = 0, c = 1;
  for (double x : *numbers) {
    const double d = std::trunc(x);
    if (d < 0) return finish_result(CellError::Num);
    s += d;
    auto ways = binomial_count(std::trunc(s), d);
    if (!ways) return finish_result(ways.error());
    c *= *ways;
    if (!std::isfinite(c)) return finish_result(CellError::Num);
  }
  return number(c);
}

Value function_seriessum(Args args, FunctionContext&) {
  auto x = arg_number(args, 0);
  if (!x) return finish_result(x.error());
  auto n = arg_number(args, 1);
  if (!n) return finish_result(n.error());
  auto m = arg_number(args, 2);
  if (!m) return finish_result(m.error());
  if (args.size() < 4) return finish_result(CellError::Value);
  ArgArray coefficients = arg_values(args[3].value);
  double sum = 0;
  double i = 0;
  for (const Value& a : coefficients.values()) {
    if (a.is_error()) return finish_result(a.as_error());
    if (!a.is_number()) return finish_result(CellError::Value);
    const double exponent = i * *m + *n;
    ++i;
    double term = 0;
    if (*x == 0) {
      if (exponent == 0) return finish_result(CellError::Num);
      if (exponent < 0) return finish_result(CellError::Div0);
    } else {
      if (*x < 0 && std::trunc(exponent) != exponent) return finish_result(CellError::Num);
      const double power = std::pow(*x, exponent);
      if (!std::isfinite(power)) return finish_result(CellError::Num);
      term = power * a.as_number();
    }
    sum += term;
  }
  return number(sum);
}

}  // namespace functions

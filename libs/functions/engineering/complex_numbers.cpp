/*
 * Reads complex numbers from cell values, computes with them as plain pairs of doubles, and writes
 * the result back as text such as "3-4i". Arguments go through parse_complex and complex results
 * through format_complex, so the accepted and produced notations are settled in those two places.
 * The unary, binary and fold helpers carry the shared steps: reading, passing on errors, settling
 * the suffix and formatting. The entry points mostly supply just the arithmetic as a lambda, where
 * an empty optional means a Num error. A suffix of 0 stands for "none seen" and becomes 'i' only
 * on output.
 */
#include "functions/engineering/complex_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "functions/numeric_constants.h"
#include "functions/results.h"
#include "functions/text/text_support.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// Carries no suffix: the arithmetic works on the two parts alone, and the helpers that call it
// keep track of the letter.
struct ComplexParts {
  double re, im;
};

ComplexParts multiply(ComplexParts a, ComplexParts b) {
  return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}
ComplexParts conjugate(ComplexParts a) { return {a.re, -a.im}; }
double squared_modulus(ComplexParts a) { return a.re * a.re + a.im * a.im; }

ComplexParts sin_of(ComplexParts z) {
  return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}
ComplexParts cos_of(ComplexParts z) {
  return {std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im)};
}
ComplexParts sinh_of(ComplexParts z) {
  return {std::sinh(z.re) * std::cos(z.im), std::cosh(z.re) * std::sin(z.im)};
}
ComplexParts cosh_of(ComplexParts z) {
  return {std::cosh(z.re) * std::cos(z.im), std::sinh(z.re) * std::sin(z.im)};
}

// a·conj(b) / |b|²; none when |b|² is 0.
std::optional<ComplexParts> divide(ComplexParts a, ComplexParts b) {
  const double d = squared_modulus(b);
  if (d == 0) return std::nullopt;
  const ComplexParts p = multiply(a, conjugate(b));
  return ComplexParts{p.re / d, p.im / d};
}

char suffix_or_i(char s) { return s ? s : 'i'; }

// A missing argument reads as a default ComplexNumber, the same value parse_complex gives for an
// empty cell.
core::CellResult<ComplexNumber> complex_arg(Args args, size_t i) {
  if (i >= args.size()) return ComplexNumber{};
  return parse_complex(args[i].value);
}

// Single-argument functions with a complex result keep the argument's suffix.
template <class F>
Value unary_complex(Args args, F&& f) {
  auto z_read = complex_arg(args, 0);
  if (!z_read) return finish_result(z_read.error());
  const auto& z = *z_read;
  std::optional<ComplexParts> r = f(ComplexParts{z.re, z.im});
  if (!r) return finish_result(CellError::Num);
  return format_complex(r.value().re, r.value().im, suffix_or_i(z.suffix));
}

// For functions with a real result. Here f returns a Value instead of an optional, so it can pick
// its own error, as function_imargument does with Div0.
template <class F>
Value unary_number(Args args, F&& f) {
  auto z_read = complex_arg(args, 0);
  if (!z_read) return finish_result(z_read.error());
  const auto& z = *z_read;
  return finish_result(f(ComplexParts{z.re, z.im}));
}

// The suffix of a two-argument result; none when the two differ.
std::optional<char> joint_suffix(char a, char b) {
  if (a && b && a != b) return std::nullopt;
  return a ? a : b ? b : 'i';
}

// Folds all arguments, and the cells of array arguments, into acc from left to right. The first
// error ends the call, and so does a suffix that differs from one seen earlier; numbers without a
// suffix agree with either letter.
Value fold_complex_args(Args args, double start, ComplexParts (*step)(ComplexParts, ComplexParts)) {
  ComplexParts acc{start, 0};
  char suffix = 0;
  auto take = [&](const Value& v) -> std::optional<CellError> {
    auto z_read = parse_complex(v);
    if (!z_read) return z_read.error();
    const auto& z = *z_read;
    if (z.suffix) {
      if (suffix && suffix != z.suffix) return CellError::Value;
      suffix = z.suffix;
    }
    acc = step(acc, ComplexParts{z.re, z.im});
    return std::nullopt;
  };
  for (const FunctionArg& arg : args) {
    if (arg.value.is_array()) {
      for (const Value& v : arg.value.as_array().data) {
        // Blank cells are skipped only inside arrays. An empty value given directly goes through
        // take like any other and takes part in the fold.
        if (v.is_empty()) continue;
        if (auto e = take(v)) return finish_result(*e);
      }
    } else if (auto e = take(arg.value)) {
      return finish_result(*e);
    }
  }
  return format_complex(acc.re, acc.im, suffix_or_i(suffix));
}

ComplexParts add(ComplexParts a, ComplexParts b) { return {a.re + b.re, a.im + b.im}; }

constexpr double kLn10 = 2.302585092994046;

// Logarithm to the base whose natural logarithm is divisor; both parts are divided by it. The real
// part is ln|z|, with hypot avoiding overflow in the squares, and the imaginary part is the
// principal angle. For z = 100 and divisor ln 10 the result is 2 and 0. Zero has no logarithm.
std::optional<ComplexParts> log_of(ComplexParts z, double divisor) {
  if (z.re == 0 && z.im == 0) return std::nullopt;
  return ComplexParts{std::log(std::hypot(z.re, z.im)) / divisor, std::atan2(z.im, z.re) / divisor};
}

}  // namespace

// Accepts an optional sign, digits with at most one point, and an optional exponent, and nothing
// else: no spaces, no "inf" or "nan". Digits are counted on both sides of the point together, so
// ".5" and "5." pass while "." fails.
std::optional<double> parse_plain_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) {
      return std::nullopt;
    }
  }
  size_t i = 0;
  if (text[i] == '+' || text[i] == '-') ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponent_digits;
    // An 'e' must be followed by at least one digit, so "1e" and "1e+" are rejected.
    if (exponent_digits == 0) return std::nullopt;
  }
  // Whatever is left over, such as a second point or a sign in the middle as in "1-2", makes the
  // text invalid.
  if (i != text.size()) return std::nullopt;
  // Up to 15 digits without an exponent: the digits as a whole number and a
  // power of ten are both exact, so one division rounds correctly and gives
  // what from_chars gives.
  if (digits <= 15 && text.find_first_of("eE") == std::string_view::npos) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // For "-12.50" whole becomes 1250 and decimals 2, so the value is 1250 / 100 = 12.5, negated
    // at the end. With at most 15 digits whole stays below 2^53, and decimals never passes the
    // last index of kPowers.
    uint64_t whole = 0;
    int decimals = 0;
    bool after_point = false;
    for (char c : text) {
      if (c == '.') {
        after_point = true;
      } else if (c >= '0' && c <= '9') {
        whole = whole * 10 + static_cast<uint64_t>(c - '0');
        decimals += after_point;
      }
    }
    const double value = static_cast<double>(whole) / kPowers[decimals];
    return text.front() == '-' ? -value : value;
  }
  // from_chars takes no leading '+'.
  std::string_view body = text.front() == '+' ? text.substr(1) : text;
  double value = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  // Out-of-range texts such as "1e400" set ec and are rejected here.
  if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Plain numbers count as real with no suffix, logicals are a Value error, and text that does not
// read as a complex number is a Num error. The suffix must be a lowercase i or j at the very end;
// without one the whole text has to be a real number, so "3+4" fails.
core::CellResult<ComplexNumber> parse_complex(const Value& value) {
  const Value& v = scalar_of(value);
  if (v.is_empty()) return ComplexNumber{};
  if (v.is_number()) return ComplexNumber{v.as_number(), 0, 0};
  if (v.is_bool()) return CellError::Value;
  if (v.is_error()) return v.as_error();
  if (!v.is_text()) return CellError::Value;
  const std::string_view text = v.as_text();
  if (text.empty()) return ComplexNumber{};
  const char last = text.back();
  if (last != 'i' && last != 'j') {
    auto re = parse_plain_number(text);
    if (!re) return CellError::Num;
    return ComplexNumber{*re, 0, 0};
  }
  const std::string_view body = text.substr(0, text.size() - 1);
  // A bare "i" or "j" is the imaginary unit.
  if (body.empty()) return ComplexNumber{0, 1, last};
  size_t split = 0;
  // Finds the sign between the two parts, searching from the right and passing over signs that
  // belong to an exponent. In "3-1e-5i" the '-' after 'e' is skipped and the split falls at index
  // 1, giving 3 and "-1e-5". Index 0 is never tested because a sign there belongs to the first
  // number; "-4i" therefore keeps split 0 and has no real part.
  for (size_t k = body.size() - 1; k >= 1; --k) {
    if ((body[k] == '+' || body[k] == '-') && body[k - 1] != 'e' && body[k - 1] != 'E') {
      split = k;
      break;
    }
  }
  double re = 0;
  std::string_view imaginary = body;
  if (split > 0) {
    auto read = parse_plain_number(body.substr(0, split));
    if (!read) return CellError::Num;
    re = *read;
    imaginary = body.substr(split);
  }
  double im;
  // A sign alone stands for a unit coefficient: "2-i" has imaginary part -1.
  if (imaginary == "+") {
    im = 1;
  } else if (imaginary == "-") {
    im = -1;
  } else {
    auto read = parse_plain_number(imaginary);
    if (!read) return CellError::Num;
    im = *read;
  }
  return ComplexNumber{re, im, last};
}

// Writes the shortest usual form: a zero real part is dropped, a zero imaginary part leaves only
// the real number without suffix, and a unit imaginary part shows no digit. So (3, -4) gives
// "3-4i", (2, -1) gives "2-i" and (0, 1) gives "i". Adding 0.0 to a real result turns -0 into 0.
Value format_complex(double re, double im, char suffix) {
  if (!std::isfinite(re) || !std::isfinite(im)) return finish_result(CellError::Num);
  // The number texts are already rounded to 15 significant digits, and the
  // rounding keeps a part non-zero; only a unit imaginary part must be
  // recognised after rounding.
  // A real result is still a complex number, written as text like any other.
  if (im == 0) return Value::text(number_text(core::round_to_15_digits(re) + 0.0));
  // A value such as 0.9999999999999999 must become exactly 1 to match the tests below, or it would
  // print as "1i". The range check spares other values the rounding.
  if (std::fabs(im) > 0.999 && std::fabs(im) < 1.001) im = core::round_to_15_digits(im);
  // Two number texts, a sign and the suffix.
  char out[2 * core::kNumberTextMax + 2];
  size_t length = 0;
  auto append = [&](double x) {
    const std::string_view digits = number_text(x);
    std::memcpy(out + length, digits.data(), digits.size());
    length += digits.size();
  };
  if (re != 0) {
    append(re);
    // A negative imaginary part brings its own '-', so only the '+' has to be added.
    if (im > 0) out[length++] = '+';
  }
  if (im == -1) {
    out[length++] = '-';
  } else if (im != 1) {
    append(im);
  }
  out[length++] = suffix;
  return Value::text(std::string_view(out, length));
}

// The suffix is case-sensitive: "i" and "j" are accepted, an empty text keeps 'i', and anything
// else, "I" included, is a Value error.
Value function_complex(Args args, FunctionContext&) {
  auto re = arg_number(args, 0);
  if (!re) return finish_result(re.error());
  auto im = arg_number(args, 1);
  if (!im) return finish_result(im.error());
  char suffix = 'i';
  if (args.size() > 2) {
    auto text = arg_text(args, 2);
    if (!text) return finish_result(text.error());
    if (*text == "j") {
      suffix = 'j';
    } else if (!text.value().empty() && *text != "i") {
      return finish_result(CellError::Value);
    }
  }
  return format_complex(*re, *im, suffix);
}

Value function_imabs(Args args, FunctionContext&) {
  return unary_number(args, [](ComplexParts z) { return Value::number(std::hypot(z.re, z.im)); });
}
Value function_imaginary(Args args, FunctionContext&) {
  return unary_number(args, [](ComplexParts z) { return Value::number(z.im); });
}
Value function_imreal(Args args, FunctionContext&) {
  return unary_number(args, [](ComplexParts z) { return Value::number(z.re); });
}
Value function_imargument(Args args, FunctionContext&) {
  return unary_number(args, [](ComplexParts z) {
    // Zero has no angle, although atan2(0, 0) would return one.
    if (z.re == 0 && z.im == 0) return Value::error(CellError::Div0);
    return Value::number(std::atan2(z.im, z.re));
  });
}
Value function_imconjugate(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) -> std::optional<ComplexParts> { return conjugate(z); });
}
Value function_imcos(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) -> std::optional<ComplexParts> { return cos_of(z); });
}
Value function_imcosh(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) -> std::optional<ComplexParts> { return cosh_of(z); });
}
Value function_imsin(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) -> std::optional<ComplexParts> { return sin_of(z); });
}
Value function_imsinh(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) -> std::optional<ComplexParts> { return sinh_of(z); });
}
Value function_imtan(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) { return divide(sin_of(z), cos_of(z)); });
}
// At z = 0 the sine is exactly 0, so divide returns nothing and the result is a Num error;
// function_imcsc and function_imcsch fail there in the same way.
Value function_imcot(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) { return divide(cos_of(z), sin_of(z)); });
}
Value function_imsec(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) { return divide({1, 0}, cos_of(z)); });
}
Value function_imcsc(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) { return divide({1, 0}, sin_of(z)); });
}
Value function_imsech(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) { return divide({1, 0}, cosh_of(z)); });
}
Value function_imcsch(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) { return divide({1, 0}, sinh_of(z)); });
}
// e^(a+bi) = e^a (cos b + i sin b).
Value function_imexp(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) -> std::optional<ComplexParts> {
    const double scale = std::exp(z.re);
    return ComplexParts{scale * std::cos(z.im), scale * std::sin(z.im)};
  });
}
Value function_imln(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) { return log_of(z, 1); });
}
Value function_imlog10(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) { return log_of(z, kLn10); });
}
Value function_imlog2(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) { return log_of(z, kLn2); });
}
Value function_imsqrt(Args args, FunctionContext&) {
  return unary_complex(args, [](ComplexParts z) -> std::optional<ComplexParts> {
    if (z.re == 0 && z.im == 0) return ComplexParts{0, 0};
    // The root has modulus √|z| and half the angle. As atan2 stays within -π to π, the half angle
    // lies in the right half-plane, which selects the principal root. For 3+4i, |z| is 5, r about
    // 2.236 and t/2 about 0.4636, giving 2+i.
    const double r = std::sqrt(std::hypot(z.re, z.im));
    const double t = std::atan2(z.im, z.re);
    return ComplexParts{r * std::cos(t / 2), r * std::sin(t / 2)};
  });
}

namespace {

// Errors come in a fixed order: first argument, second argument, differing suffixes (Value), and
// only then a failed operation (Num). A suffix on one side alone is used for the result, so "3"
// with "2j" gives a j.
template <class F>
Value binary_complex(Args args, F&& f) {
  auto a_read = complex_arg(args, 0);
  if (!a_read) return finish_result(a_read.error());
  const auto& a = *a_read;
  auto b_read = complex_arg(args, 1);
  if (!b_read) return finish_result(b_read.error());
  const auto& b = *b_read;
  auto suffix = joint_suffix(a.suffix, b.suffix);
  if (!suffix) return finish_result(CellError::Value);
  std::optional<ComplexParts> r = f(ComplexParts{a.re, a.im}, ComplexParts{b.re, b.im});
  if (!r) return finish_result(CellError::Num);
  return format_complex(r.value().re, r.value().im, *suffix);
}

}  // namespace

Value function_imsub(Args args, FunctionContext&) {
  return binary_complex(args, [](ComplexParts a, ComplexParts b) -> std::optional<ComplexParts> {
    return ComplexParts{a.re - b.re, a.im - b.im};
  });
}

Value function_imdiv(Args args, FunctionContext&) {
  return binary_complex(args, [](ComplexParts a, ComplexParts b) -> std::optional<ComplexParts> {
    // Multiplies by the conjugate of b and divides by |b|². For (1+2i)/(3+4i), d is 25 and the
    // parts are 11/25 = 0.44 and 2/25 = 0.08.
    const double d = b.re * b.re + b.im * b.im;
    if (d == 0) return std::nullopt;
    return ComplexParts{(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
  });
}

Value function_impower(Args args, FunctionContext&) {
  auto z_read = complex_arg(args, 0);
  if (!z_read) return finish_result(z_read.error());
  const auto& z = *z_read;
  auto power = arg_number(args, 1);
  if (!power) return finish_result(power.error());
  const double p = *power;
  const ComplexParts base{z.re, z.im};
  const char suffix = suffix_or_i(z.suffix);
  const bool zero = base.re == 0 && base.im == 0;
  if (zero) {
    // Zero to a positive power is 0; to the power 0 or a negative one it is a Num error.
    if (p > 0) return format_complex(0, 0, suffix);
    return finish_result(CellError::Num);
  }
  // Small whole powers are multiplied out, which keeps simple cases exact: i squared gives -1 with
  // an imaginary part of exactly 0, where the polar form below would leave rounding noise that
  // shows in the text. A power of 0 runs no step and gives 1.
  if (p == std::floor(p) && std::fabs(p) <= 64) {
    ComplexParts r{1, 0};
    for (int i = 0; i < static_cast<int>(std::fabs(p)); ++i) r = multiply(r, base);
    if (p < 0) {
      // A negative power is the reciprocal of the positive one, so it fails if that product has
      // become 0.
      auto inverse = divide({1, 0}, r);
      if (!inverse) return finish_result(CellError::Num);
      r = *inverse;
    }
    return format_complex(r.re, r.im, suffix);
  }
  // Polar form for the remaining powers: the modulus is raised to p and the angle multiplied by p.
  const double modulus = std::pow(std::hypot(base.re, base.im), p);
  const double t = std::atan2(base.im, base.re);
  return format_complex(modulus * std::cos(p * t), modulus * std::sin(p * t), suffix);
}

// The start is the identity of the operation, 1 here and 0 for the sum, so an array of blanks
// alone gives "1" or "0".
Value function_improduct(Args args, FunctionContext&) { return fold_complex_args(args, 1, multiply); }
Value function_imsum(Args args, FunctionContext&) { return fold_complex_args(args, 0, add); }

}  // namespace functions

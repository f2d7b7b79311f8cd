/*
 * Checks how a double becomes text with at most 15 significant digits. A table fixes chosen
 * results, and large sets of generated numbers are compared with a slow printf version of the same
 * rule. The variants that append to a string or write to a buffer must agree with the plain call.
 * Rounding a double to 15 digits is tested alongside, since it must equal printing and reading
 * back.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <algorithm>

#include <gtest/gtest.h>

#include "core/value.h"

namespace {

using core::number_to_text;

// Magnitudes from 1e-9 up to but not including 1e15 are written in fixed form, others in
// scientific form, and trailing zeros are dropped. 4503599627370497 rounds to 4.50359962737050E+15
// and so loses its last zero. Zeros, infinities and NaN give "0".
TEST(NumberText, GeneralForm) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {0.1 + 0.2, "0.3"},
      {std::ldexp(1.0, 60), "1.15292150460685E+18"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {-2.0 / 3, "-0.666666666666667"},
      {1e15, "1E+15"},
      {1e14, "100000000000000"},
      {999999999999999.0, "999999999999999"},
      {999999999999999.4, "999999999999999"},
      {999999999999999.5, "1000000000000000"},  // rounds up in fixed form, still below 1e15
      {123456.789, "123456.789"},
      {1e-9, "0.000000001"},
      {5e-10, "5E-10"},
      {1.5e-10, "1.5E-10"},
      {-2.5e-12, "-2.5E-12"},
      {-42, "-42"},
      {123000, "123000"},
      {-999999999999999.0, "-999999999999999"},
      {4503599627370497.0, "4.5035996273705E+15"},
      {1, "1"},
      {0.5, "0.5"},
      {100, "100"},
      {1e100, "1E+100"},
      {-1.7976931348623157e308, "-1.79769313486232E+308"},
      {5e-324, "4.94065645841247E-324"},  // subnormal takes the scientific path
      {9.9999999999999995e15, "1E+16"},   // rounding carries into the exponent
      {0.99999999999999999, "1"},
      {1234567.891234567, "1234567.89123457"},
      {12345678901234.56, "12345678901234.6"},
      {9999999999999.992, "9999999999999.99"},  // just below a power of ten keeps all 15 digits
      {99999999999999.992, "100000000000000"},
      {0.000123456789012345678, "0.000123456789012346"},
      {0.0, "0"},
      {-0.0, "0"},
      {std::numeric_limits<double>::infinity(), "0"},
      {-std::numeric_limits<double>::infinity(), "0"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_to_text(c.x), c.text) << std::hexfloat << c.x;
}

TEST(NumberText, AppendAndWriteAgreeWithNumberToText) {
  std::string out = "x=";
  core::append_number_text(out, 2.5);
  EXPECT_EQ(out, "x=2.5");
  char buf[core::kNumberTextMax];
  for (double x : {-1.23456789012345e-9, -9.87654321098765e-300, -123456789012345.0, 1.0 / 7}) {
    size_t n = core::write_number_text(x, buf);
    // Fatal, because a larger count would make the string below read past the buffer. The text is
    // taken by length, so no terminating null is assumed.
    ASSERT_LE(n, core::kNumberTextMax);
    EXPECT_EQ(std::string(buf, n), number_to_text(x));
  }
}

// The General rule written plainly with printf, as a check on the faster paths.
std::string plain_general(double x) {
  if (x == 0 || !std::isfinite(x)) return "0";
  char buf[128];
  auto trim = [](std::string s) {
    if (s.find('.') != std::string::npos) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? std::string("0") : s;
  };
  double a = std::fabs(x);
  if (a >= 1e15 || a < 1e-9) {
    std::snprintf(buf, sizeof buf, "%.14e", x);
    std::string text = buf;
    size_t e = text.find('e');
    // Skips the "e" and the sign, which is added back on its own: "1.50000000000000e-10" has the
    // exponent "10" and becomes "1.5E-10".
    std::string exponent = text.substr(e + 2);
    return trim(text.substr(0, e)) + "E" + text[e + 1] + (exponent.size() < 2 ? "0" : "") + exponent;
  }
  // Decimals needed for 15 significant digits: for 123456.789 the logarithm rounds down to 5,
  // leaving 9. The lower bound matters just under 1e15, where log10 may round up to 15 and give
  // -1.
  int d = std::clamp(14 - int(std::floor(std::log10(a))), 0, 30);
  std::snprintf(buf, sizeof buf, "%.*f", d, x);
  return trim(buf);
}

TEST(NumberText, WholeNumbersAgreeWithThePlainRule) {
  std::mt19937_64 rng(7);
  // Sixteen digits go past 1e15, so whole numbers in scientific form are covered too. The fixed
  // seed makes a failure repeatable.
  for (int digits = 1; digits <= 16; ++digits) {
    const uint64_t limit = uint64_t(std::pow(10.0, digits));
    for (int i = 0; i < 2000; ++i) {
      const double x = double(rng() % limit) * (i % 2 ? -1 : 1);
      ASSERT_EQ(number_to_text(x), plain_general(x)) << std::hexfloat << x;
    }
  }
}

TEST(NumberText, AgreesWithThePlainRuleAcrossMagnitudes) {
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 200000; ++i) {
    double x;
    switch (i % 4) {
      case 0:
        // Gives both signs and magnitudes from below 1e-25 up to 5e14, which crosses the switch at
        // 1e-9.
        x = std::pow(10.0, unit(rng) * 40 - 25) * (unit(rng) - 0.5);
        break;
      case 1:
        x = std::round(unit(rng) * 1e9) / 1000;
        break;  // few digits: the shortest-form path
      case 2:
        x = double(rng() % 100000) / double(1 + rng() % 1000);
        break;
      default: {
        uint64_t bits = rng();
        std::memcpy(&x, &bits, sizeof x);  // any bit pattern, subnormals included
      }
    }
    ASSERT_EQ(number_to_text(x), plain_general(x)) << std::hexfloat << x;
    double r = core::round_to_15_digits(x);
    // Random bit patterns include infinities and NaN, and the quotients include zero;
    // RoundTo15Digits covers these separately.
    if (std::isfinite(x) && x != 0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.14e", x);
      ASSERT_EQ(r, std::strtod(buf, nullptr)) << std::hexfloat << x;
    }
  }
}

TEST(NumberText, RoundTo15Digits) {
  EXPECT_EQ(core::round_to_15_digits(0.1 + 0.2), 0.3);
  EXPECT_EQ(core::round_to_15_digits(1.0 / 3), 0.333333333333333);
  EXPECT_EQ(core::round_to_15_digits(123456789012345678.0), 123456789012346000.0);
  EXPECT_EQ(core::round_to_15_digits(-2.0 / 3), -0.666666666666667);
  EXPECT_EQ(core::round_to_15_digits(5e-324), 5e-324);
  // Rounding keeps the sign of negative zero, while the text form drops it.
  EXPECT_TRUE(std::signbit(core::round_to_15_digits(-0.0)));
  EXPECT_TRUE(std::isinf(core::round_to_15_digits(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(core::round_to_15_digits(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace

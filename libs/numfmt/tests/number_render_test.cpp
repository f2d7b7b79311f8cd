#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "numfmt/decimal_digits.h"
#include "numfmt/render_number.h"
#include "test_support.h"

namespace numfmt {
namespace {

using testing_support::locale_of;
using testing_support::show;

struct Case {
  double value;
  const char* code;
  const char* text;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.value << " under " << c.code; }

class UnderEnUs : public ::testing::TestWithParam<Case> {};

TEST_P(UnderEnUs, Shows) {
  core::ScopedLocaleOverride en(core::default_locale());
  const Case& c = GetParam();
  EXPECT_EQ(show(c.value, c.code), c.text) << c.value << " under " << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Grouping, UnderEnUs,
    ::testing::Values(Case{1234567, "#,##0", "1,234,567"}, Case{5, "0,000", "0,005"},
                      Case{1234567, "#,##0,", "1,235"}, Case{1234567890, "#,##0,,", "1,235"},
                      Case{999, "#,##0", "999"}, Case{1000, "#,##0", "1,000"}, Case{0, "#,##0", "0"},
                      Case{12345.678, "#,##0.00", "12,345.68"}, Case{1e20, "#,##0", "100,000,000,000,000,000,000"},
                      Case{12, "?,???", "   12"}, Case{1234, "#,###.0,", "1.2"}));

INSTANTIATE_TEST_SUITE_P(
    Rounding, UnderEnUs,
    ::testing::Values(Case{0.125, "0.00", "0.13"}, Case{2.675, "0.00", "2.68"}, Case{1.005, "0.00", "1.01"},
                      Case{0.5, "0", "1"}, Case{1.5, "0", "2"}, Case{2.5, "0", "3"}, Case{-2.5, "0", "-3"},
                      // an exact tie at the 16th significant digit goes toward zero
                      Case{1234567890123455, "0", "1234567890123450"},
                      Case{100000000000000.5, "0", "100000000000000"}, Case{0.1 + 0.2, "0.0000000000000000", "0.3000000000000000"},
                      Case{9.999999999999998, "0.00", "10.00"}, Case{0.0049, "0.00", "0.00"}));

INSTANTIATE_TEST_SUITE_P(
    Placeholders, UnderEnUs,
    ::testing::Values(Case{0.5, "#.##", ".5"}, Case{0, "#", ""}, Case{1.5, "0.00", "1.50"}, Case{1.5, "0.##", "1.5"},
                      Case{1.5, "0.0?", "1.5 "}, Case{1, "0.#", "1."}, Case{12.5, ".00", "12.50"},
                      Case{1234.5, "#,.00", "1.23"}, Case{12, "0000", "0012"}, Case{5, "???", "  5"},
                      Case{123456, "0", "123456"}, Case{5, "\"abc\"", "abc"}, Case{5, "0\" kg\"", "5 kg"},
                      Case{5, "\\$0.00", "$5.00"}, Case{5, "0_)", "5 "}, Case{5, "(0)", "(5)"},
                      Case{1234.5, "[$€-407]#,##0.00", "€1,234.50"}, Case{1234.5, "#,##0.00 [$€-407]", "1,234.50 €"},
                      Case{7, "0 \"items\"", "7 items"}, Case{3, "0E", "01900"}, Case{25, "0\\%", "25%"}));

INSTANTIATE_TEST_SUITE_P(
    Scientific, UnderEnUs,
    ::testing::Values(Case{12345, "0.00E+00", "1.23E+04"}, Case{0.000123, "0.0E-0", "1.2E-4"},
                      Case{12345, "##0.0E+0", "12.3E+3"}, Case{9.96, "0.0E+0", "1.0E+1"},
                      Case{0, "0.00E+00", "0.00E+00"}, Case{1, "0E+0", "1E+0"}, Case{1, "0E-0", "1E0"},
                      Case{123456, "##0.0E+0", "123.5E+3"}, Case{999999, "##0.0E+0", "1.0E+6"},
                      Case{0.001234, "##0.0E+0", "1.2E-3"}, Case{1.5e300, "0.0E+0", "1.5E+300"},
                      Case{12345, "0.0e+00", "1.2e+04"}, Case{-12345, "0.00E+00", "-1.23E+04"}));

INSTANTIATE_TEST_SUITE_P(
    Percent, UnderEnUs,
    ::testing::Values(Case{0.5, "0%", "50%"}, Case{0.5, "0.0E+0%", "5.0E-1%"}, Case{0.07, "0%", "7%"},
                      Case{0.12345, "0.00%", "12.35%"}, Case{0.5, "0%%", "5000%%"}));

INSTANTIATE_TEST_SUITE_P(
    Fractions, UnderEnUs,
    ::testing::Values(Case{0.3333, "# ?/?", " 1/3"}, Case{1.5, "?/?", "3/2"}, Case{0.26, "# ?/4", " 1/4"},
                      Case{3.14159, "# ??\?/???", "3  16/113"}, Case{0.99, "# ?/?", "1    "},
                      Case{5, "# ?/?", "5    "}, Case{0.5, "# #/#", "1/2"}, Case{0.5, "# ?/?", " 1/2"},
                      Case{0.5, "?/???", "1/2  "}, Case{0, "# ?/?", "0    "}, Case{0, "?/?", "0/1"},
                      Case{2.75, "# ?/8", "2 6/8"}, Case{1.25, "0 0/0", "1 1/4"}, Case{0.5, "0 ?/?", "0 1/2"},
                      Case{-1.5, "# ?/?", "-1 1/2"}, Case{1234.5, "#,### ?/?", "1,234 1/2"},
                      Case{0.125, "# ?\?/100", " 13/100"}, Case{2, "0/0", "2/1"},
                      // Where a semi-convergent would come closer, the last
                      // convergent that fits is still shown.
                      Case{12.3, "# ?/?", "12 1/3"}, Case{-123.456, "# ?/?", "-123 1/2"},
                      Case{-0.94, "# ?/?", "-1    "}, Case{-1.03, "# ??/??", "-1  1/33"},
                      Case{0.89, "# ??/??", "  8/9 "}, Case{1234.567, "# ??\?/???", "1234  55/97 "}));

INSTANTIATE_TEST_SUITE_P(
    SignsAndSections, UnderEnUs,
    ::testing::Values(Case{-0.001, "0.00", "0.00"}, Case{-5, "0", "-5"}, Case{-5, "0;-0", "-5"},
                      Case{-5, "0;(0)", "(5)"}, Case{-0.4, "0", "0"}, Case{-0.04, "0.0", "0.0"},
                      Case{0, "0;-0;-", "-"}, Case{0, "0;(0)", "0"}, Case{101, "[>100]0.0;0", "101.0"},
                      Case{100, "[>100]0.0;0", "100"}, Case{-5, "[>100]0.0;0", "5"},
                      Case{50, "[>100]0;[<-100]0", "50"}, Case{-500, "[>100]0;[<-100]0", "500"},
                      Case{-5, "[<0]0", "-5"}, Case{5, "[<0]0", "5"}, Case{5, "0;[<0]\"neg\"", "5"},
                      Case{-5, "0;[<0]\"neg\"", "neg"}, Case{-1, "0.00;@", "-1.00"}, Case{12.5, "@", "12.5"},
                      Case{-12.5, "@", "-12.5"}, Case{-5, "0;;@", ""}, Case{0, "0;-0;;@", ""},
                      Case{-5, "\"x\"", "-x"}, Case{5, "0;-0;0;0;0", "5"}));

INSTANTIATE_TEST_SUITE_P(
    General, UnderEnUs,
    ::testing::Values(Case{5, "(General)", "(5)"}, Case{-5, "General", "-5"}, Case{-5, "General;(General)", "(5)"},
                      Case{-123456.7891234, "General", "-123456.789"}, Case{123456789012, "General", "1.23457E+11"},
                      Case{-5, "General \"kg\"", "-5 kg"}, Case{-12345678901, "0;General", "12345678901"},
                      Case{-123456789012, "General\" x\"", "-1.2346E+11 x"}));

TEST(NumberRender, Colours) {
  core::ScopedLocaleOverride en(core::default_locale());
  SharedFormat f = compile_format_code("[Blue]0;[Red]-0;[Color12]0");
  EXPECT_EQ(format_value(core::Value::number(1), *f, false).color, (SectionColor{ColorTag::Blue, 0}));
  EXPECT_EQ(format_value(core::Value::number(-1), *f, false).color, (SectionColor{ColorTag::Red, 0}));
  EXPECT_EQ(format_value(core::Value::number(0), *f, false).color, (SectionColor{ColorTag::Indexed, 12}));
  // General text of a number that no section accepts carries no colour.
  SharedFormat c = compile_format_code("[Red][>100]0;[Blue][<-100]0");
  FormattedValue g = format_value(core::Value::number(5), *c, false);
  EXPECT_EQ(g.text, "5");
  EXPECT_FALSE(g.color.present());
}

TEST(NumberRender, FillPositions) {
  core::ScopedLocaleOverride en(core::default_locale());
  struct FillCase {
    double value;
    const char* code;
    const char* text;
    char32_t fill;
    size_t position;
  };
  for (const FillCase& c : {FillCase{5, "*-0", "5", U'-', 0}, FillCase{5, "0*x", "5", U'x', 1},
                            FillCase{-5, "0* ", "-5", U' ', 2}, FillCase{1234, "_($* #,##0_)", " $1,234 ", U' ', 2},
                            FillCase{5, "*€0", "5", U'€', 0}}) {
    FormattedValue v = format_value(core::Value::number(c.value), *compile_format_code(c.code), false);
    EXPECT_EQ(v.text, c.text) << c.code;
    ASSERT_TRUE(v.fill_char.has_value()) << c.code;
    EXPECT_EQ(*v.fill_char, c.fill) << c.code;
    EXPECT_EQ(v.fill_position, c.position) << c.code;
  }
  EXPECT_FALSE(format_value(core::Value::number(5), *compile_format_code("0"), false).fill_char);
}

TEST(NumberRender, LocaleSeparators) {
  struct LocCase {
    const char* tag;
    double value;
    const char* code;
    const char* text;
  };
  for (const LocCase& c : {LocCase{"de-DE", 1234.5, "#,##0.00", "1.234,50"},
                           LocCase{"de-DE", 1.5, "General", "1,5"},
                           LocCase{"fr-FR", 1234567.25, "#,##0.00", "1\u202F234\u202F567,25"},
                           LocCase{"ru-RU", 1234, "#,##0", "1\u00A0234"},
                           LocCase{"de-DE", 1234.5, "[$€-409]#,##0.00", "€1.234,50"},
                           LocCase{"de-DE", 12345, "0.00E+00", "1,23E+04"},
                           LocCase{"de-DE", 0.5, "# ?/?", " 1/2"}}) {
    core::ScopedLocaleOverride loc(locale_of(c.tag));
    EXPECT_EQ(show(c.value, c.code), c.text) << c.tag << " " << c.code;
  }
}

TEST(NumberRender, ExtremesNeverFail) {
  core::ScopedLocaleOverride en(core::default_locale());
  const double max = std::numeric_limits<double>::max();
  const double tiny = std::numeric_limits<double>::denorm_min();
  std::string big = show(max, "0");
  EXPECT_EQ(big.size(), 309u);
  EXPECT_EQ(big.substr(0, 15), "179769313486232");
  // Scaled past the largest double: clamped to it, never "inf".
  EXPECT_EQ(show(max, "0%"), big + "%");
  EXPECT_EQ(show(tiny, "0.00"), "0.00");
  EXPECT_EQ(show(tiny, "0.00E+00"), "4.94E-324");
  EXPECT_EQ(show(1e300, "0" + std::string(120, ',')), "0");
  std::string many(250, '0');
  EXPECT_EQ(show(1, "0." + many).size(), 252u);
}

TEST(DecimalDigits, SignificantDigitsAndTies) {
  struct DigitCase {
    double x;
    const char* digits;
    int exponent;
  };
  for (const DigitCase& c : {DigitCase{1, "100000000000000", 0}, DigitCase{0.1 + 0.2, "300000000000000", -1},
                             DigitCase{123.456, "123456000000000", 2},
                             DigitCase{1234567890123455, "123456789012345", 15},
                             DigitCase{1234567890123457, "123456789012346", 15},
                             DigitCase{9999999999999999.0, "100000000000000", 16},
                             DigitCase{5e-324, "494065645841247", -324}}) {
    SignificantDigits s = significant_digits(c.x);
    std::string d;
    for (uint8_t v : s.digits) d.push_back(static_cast<char>('0' + v));
    EXPECT_EQ(d, c.digits) << c.x;
    EXPECT_EQ(s.exponent, c.exponent) << c.x;
  }
  for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
    SignificantDigits s = significant_digits(bad);
    EXPECT_EQ(s.exponent, 0);
    EXPECT_EQ(s.digits[0], 0);
  }
}

TEST(DecimalDigits, RoundDecimalDigits) {
  struct RoundCase {
    double x;
    size_t decimals;
    const char* integer_part;
    const char* fraction_part;
  };
  for (const RoundCase& c : {RoundCase{0.125, 2, "", "13"}, RoundCase{0.004, 2, "", "00"},
                             RoundCase{0.005, 2, "", "01"}, RoundCase{0.0005, 2, "", "00"},
                             RoundCase{99.995, 2, "100", "00"}, RoundCase{1e20, 0, "100000000000000000000", ""},
                             RoundCase{1.5, 3, "1", "500"}, RoundCase{0.5, 0, "1", ""}, RoundCase{0.4, 0, "", ""}}) {
    DecimalParts p = digit_texts(c.x, c.decimals);
    EXPECT_EQ(p.integer_part, c.integer_part) << c.x;
    EXPECT_EQ(p.fraction_part, c.fraction_part) << c.x;
  }
  DecimalParts wide = digit_texts(1.25, 450);
  EXPECT_EQ(wide.integer_part, "1");
  EXPECT_EQ(wide.fraction_part.size(), 450u);
  EXPECT_EQ(wide.fraction_part.substr(0, 3), "250");
  EXPECT_EQ(digit_texts(-1, 3).fraction_part, "000");
}

TEST(DecimalDigits, ExponentialDigitsAreExact) {
  ExponentialDigits e = exponential_digits(0.1, 30);
  std::string d;
  for (uint8_t v : e.digits) d.push_back(static_cast<char>('0' + v));
  EXPECT_EQ(d, "100000000000000005551115123126");
  EXPECT_EQ(e.exponent, -1);
}

}  // namespace
}  // namespace numfmt

namespace numfmt {
namespace {

// 15 digits from the exact decimal expansion: half up, an exact tie toward zero.
SignificantDigits reference_digits(double x) {
  ExponentialDigits exact = exponential_digits(x, 800);
  SignificantDigits out;
  out.exponent = exact.exponent;
  for (int i = 0; i < 15; ++i) out.digits[i] = exact.digits[i];
  bool above_half = exact.digits[15] > 5;
  if (exact.digits[15] == 5) {
    for (size_t i = 16; i < exact.digits.size(); ++i) above_half |= exact.digits[i] != 0;
  }
  if (above_half) {
    int i = 14;
    while (i >= 0 && out.digits[i] == 9) out.digits[i--] = 0;
    if (i < 0) {
      out.digits[0] = 1;
      ++out.exponent;
    } else {
      ++out.digits[i];
    }
  }
  return out;
}

TEST(DecimalDigits, AgreeWithTheExactExpansion) {
  uint64_t s = 42;
  auto next = [&s] {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return s;
  };
  std::vector<double> samples;
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns over the whole range, and short decimals with ties.
    uint64_t bits = next() & 0x7FFFFFFFFFFFFFFFull;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x) && x > 0) samples.push_back(x);
    samples.push_back(static_cast<double>(next() % 100000000) / 1000.0);
    samples.push_back(static_cast<double>(next() >> 11) * std::pow(10.0, static_cast<double>(next() % 60) - 30));
  }
  // Exact ties at the 16th digit and neighbours of powers of ten.
  for (double x : {1234567890123455.0, 100000000000000.5, 999999999999999.5, 0.5, 1e15, 1e-8, 9.999999999999999e22}) {
    samples.push_back(x);
    samples.push_back(std::nextafter(x, 0.0));
    samples.push_back(std::nextafter(x, INFINITY));
  }
  for (double x : samples) {
    SignificantDigits got = significant_digits(x);
    SignificantDigits want = reference_digits(x);
    ASSERT_EQ(got.exponent, want.exponent) << x;
    ASSERT_EQ(got.digits, want.digits) << x;
  }
}

}  // namespace
}  // namespace numfmt

/*
 * Pins down the value axis arithmetic from data range to label: the automatic scale, the ticks
 * along it, the position of a value as a fraction of the axis, and the text of a tick. Much of it
 * is tables of worked cases, with extra weight on degenerate input such as NaN, infinities, empty
 * spans and steps of zero, which must still give finite, drawable results.
 */
#include "chart/axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/value.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_value.h"
#include "chart_test_support.h"

namespace chart {
namespace {

using testing::kInf;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(AutoAxisScale, WorkedRanges) {
  struct Case {
    double a, b;
    bool zero;
    double min, max, major;
  };
  // The cases 84 and 83 sit on either side of the rule for starting at zero: 84/100 is above five
  // sixths and keeps a minimum near the data, 83/100 is below and drops to 0.
  const Case cases[] = {
      {0, 100, false, 0, 120, 20},
      {90, 100, false, 90, 102, 2},
      {84, 100, false, 80, 105, 5},
      {83, 100, false, 0, 120, 20},
      {5, 5, false, 0, 6, 1},
      {0, 0, false, 0, 1, 0.2},
      {-3, -3, false, -3.5, 0, 0.5},
      {-100, -90, false, -102, -90, 2},
      {-7, 13, true, -10, 15, 5},
      {0.0012, 0.0047, false, 0, 0.005, 0.001},
      {1e-12, 3e-12, false, 0, 3.5e-12, 5e-13},
      {100, 0, false, 0, 120, 20},      // either order
      {kNaN, 50, false, 0, 60, 10},     // NaN counts as 0
      {-kInf, kInf, false, 0, 1, 0.2},  // both become 0
  };
  for (const Case& c : cases) {
    AxisScale s = auto_axis_scale(c.a, c.b, c.zero);
    // The tolerance scales with the step, because a fixed one would accept almost anything for the
    // 1e-12 range.
    EXPECT_NEAR(s.min, c.min, std::fabs(c.major) * 1e-9) << c.a << ".." << c.b;
    EXPECT_NEAR(s.max, c.max, std::fabs(c.major) * 1e-9) << c.a << ".." << c.b;
    EXPECT_NEAR(s.major, c.major, std::fabs(c.major) * 1e-9) << c.a << ".." << c.b;
  }
}

TEST(AutoAxisScale, HugeValuesAreClampedAndStayFinite) {
  // The first pair's difference, 2e308, is beyond the range of double, so a scale that subtracts
  // unclamped ends would become infinite.
  for (auto [a, b] : {std::pair{-1e308, 1e308}, std::pair{1e300, 1e305}, std::pair{-1e305, -1e301}}) {
    AxisScale s = auto_axis_scale(a, b, false);
    EXPECT_TRUE(std::isfinite(s.min) && std::isfinite(s.max) && std::isfinite(s.major)) << a << " " << b;
    EXPECT_LT(s.min, s.max);
    EXPECT_GT(s.major, 0);
  }
  // A span so small that an eighth of it underflows to zero still scales.
  AxisScale denormal = auto_axis_scale(0, 5e-324, false);
  EXPECT_LT(denormal.min, denormal.max);
  EXPECT_GT(denormal.major, 0);
  // Exactly five sixths of the maximum keeps its own minimum.
  EXPECT_GT(auto_axis_scale(50, 60, false).min, 0);
}

TEST(AxisTickValues, WholeMultiplesAndDegenerateScales) {
  std::vector<double> t = axis_tick_values({0, 1, 0.2});
  ASSERT_EQ(t.size(), 6u);
  EXPECT_DOUBLE_EQ(t[3], 0.6000000000000001);  // 3 x 0.2 rounded to a multiple
  // Vectors compare element by element and exactly, so the middle tick has to be zero itself and
  // not a rounding remainder.
  EXPECT_EQ(axis_tick_values({-0.1, 0.1, 0.1}), (std::vector<double>{-0.1, 0, 0.1}));
  EXPECT_EQ(axis_tick_values({5, 5, 1}), std::vector<double>{5});
  // A step of zero or less cannot advance, so the minimum is the one tick left.
  EXPECT_EQ(axis_tick_values({0, 10, 0}), std::vector<double>{0});
  EXPECT_EQ(axis_tick_values({0, 10, -1}), std::vector<double>{0});
  EXPECT_EQ(axis_tick_values({0, 1e6, 1}).size(), 51u);  // capped at 50 intervals
  EXPECT_EQ(axis_tick_values({0, 1, 0.9}).size(), 2u);   // fewer than 2 becomes 1 interval
}

TEST(AxisFraction, ClampsAndDegenerates) {
  AxisScale s{0, 10, 2};
  EXPECT_FLOAT_EQ(axis_fraction(s, 5), 0.5f);
  // Values far outside the scale stop half an axis length beyond either end.
  EXPECT_FLOAT_EQ(axis_fraction(s, 1e9), 1.5f);
  EXPECT_FLOAT_EQ(axis_fraction(s, -1e9), -0.5f);
  EXPECT_FLOAT_EQ(axis_fraction(s, kNaN), 0);
  EXPECT_FLOAT_EQ(axis_fraction({3, 3, 1}, 3), 0);
}

TEST(FormatTickLabel, GeneralPath) {
  AxisFormat g = normalize_format_code("General");
  struct Case {
    double v;
    std::optional<double> major;
    const char* text;
  };
  // The step tells rounding noise from a real value: -1e-12 beside a step of 0.2 prints as 0
  // without a sign, while -0.4 keeps its own. The last case shows the clamp at 1e300.
  const Case cases[] = {
      {0.6000000000000001, 0.2, "0.6"},
      {40, 20, "40"},
      {0.015, 0.005, "0.015"},
      {1e-17, 0.1, "0"},
      {-1e-12, 0.2, "0"},
      {-0.4, 0.2, "-0.4"},
      {1234.5, std::nullopt, "1234.5"},
      {1e20, 1e19, "1E+20"},
      {kInf, 1, "0"},
      {1e305, std::nullopt, "1E+300"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_tick_label(g, c.v, c.major), c.text) << c.v;
}

TEST(FormatTickLabel, CodesAndTheirNormalisation) {
  for (const char* code : {" general ", "GENERAL", "", "General"})
    EXPECT_TRUE(normalize_format_code(code).is_general);
  // The whole word has to match; a code that merely begins with it is a number format.
  EXPECT_FALSE(normalize_format_code("Generals").is_general);
  AxisFormat pct = normalize_format_code("0%");
  EXPECT_EQ(format_tick_label(pct, 0.25, std::nullopt), "25%");
  EXPECT_EQ(format_tick_label(pct, 1e-17, 0.2), "0%");
  AxisFormat longer = normalize_format_code("0.000000000000000000000000000000000000000000000");
  EXPECT_EQ(format_tick_label(longer, 1, std::nullopt).size(), 40u);
}

TEST(FormatTickLabel, NonGeneralAgreesWithTheFormatter) {
  const char* codes[] = {"#,##0.00", "$#,##0;($#,##0)", "0.0E+00", "d-mmm-yy", "0.00%", "# ?/?"};
  const double values[] = {0, 1.5, -1234.567, 45000.25, 0.125};
  for (const char* code : codes) {
    AxisFormat f = normalize_format_code(code);
    for (double v : values) {
      // The expected text comes from the formatter itself, so this checks agreement, including the
      // cut at 40 characters, and not the formats' own correctness.
      std::string expected =
          numfmt::format_value(core::Value::number(v), numfmt::cached_format(code), false).text;
      EXPECT_EQ(format_tick_label(f, v, std::nullopt), expected.substr(0, 40)) << code << " " << v;
    }
  }
}

TEST(FormatTickLabel, DatesFollowTheWorkbookSystem) {
  AxisFormat d1900 = normalize_format_code("yyyy-mm-dd", false);
  AxisFormat d1904 = normalize_format_code("yyyy-mm-dd", true);
  EXPECT_EQ(format_tick_label(d1900, 45000, std::nullopt), "2023-03-15");
  // The same serial falls 1,462 days later in the 1904 system.
  EXPECT_EQ(format_tick_label(d1904, 45000, std::nullopt), "2027-03-16");
}

}  // namespace
}  // namespace chart

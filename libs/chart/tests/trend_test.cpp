/*
 * Checks trendlines from fitting to drawing. fit_trendline gives coefficients ordered from the
 * constant upwards with an optional R², which the text functions format, while moving averages
 * skip the fit and use moving_average_points. layout_trendlines turns trends into polylines and
 * label texts through two mapping callbacks that the tests supply. The oracle tests fit one fixed
 * set of sample points and compare the coefficients with numpy and with LINEST and LOGEST, so
 * sample_points and the formula ranges have to agree in length.
 */
#include "chart/trend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "calc/eval_formula.h"
#include "chart_test_support.h"

namespace chart {
namespace {

using testing::all_of;
using TK = model::TrendKind;

// Sets nothing but kind and colour, so a test sees the defaults for intercept, reach, width and
// display flags until it changes them.
template <typename Kind>
TrendlineData trend_of(Kind kind) {
  TrendlineData t;
  t.kind.form = kind;
  t.color = Rgba::hex(0xFF0000);
  return t;
}

std::vector<DataPoint> pts(std::initializer_list<std::pair<double, double>> list) {
  std::vector<DataPoint> out;
  for (auto [x, y] : list) out.push_back({x, y});
  return out;
}

TEST(TrendFit, EquationsAndRSquared) {
  auto line = pts({{1, 3}, {2, 5}, {3, 7}});
  auto fit = fit_trendline(trend_of(TK::Linear{}), line);
  ASSERT_TRUE(fit);
  EXPECT_EQ(trendline_equation(*fit), "y = 2x + 1");
  EXPECT_EQ(r_squared_text(*fit), "R\xC2\xB2 = 1");
  auto identity = fit_trendline(trend_of(TK::Linear{}), pts({{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(trendline_equation(*identity), "y = x");

  // A fixed intercept is kept exactly and only the slope is fitted: (3 + 10 + 21) / (1 + 4 + 9) is
  // about 2.43. That line misses the points, so R² cannot be 1.
  TrendlineData through_origin = trend_of(TK::Linear{});
  through_origin.intercept = 0;
  auto o = fit_trendline(through_origin, line);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->coefficients[0], 0);
  EXPECT_NEAR(o->coefficients[1], 34.0 / 14, 1e-12);  // Σxy / Σx²
  ASSERT_TRUE(o->r_squared);
  EXPECT_NE(*o->r_squared, 1);

  auto quad = fit_trendline(trend_of(TK::Polynomial{2}), pts({{-1, 6.5}, {0, 5}, {1, 6.5}}));
  ASSERT_TRUE(quad);
  EXPECT_EQ(trendline_equation(*quad), "y = 1.5x\xC2\xB2 + 5");
  // Degrees are held between 2 and 6: asking for 9 gives 7 coefficients and asking for 1 gives 3,
  // the constant included.
  EXPECT_EQ(fit_trendline(trend_of(TK::Polynomial{9}),
                          pts({{1, 1}, {2, 3}, {3, 2}, {4, 5}, {5, 4}, {6, 7}, {7, 6}, {8, 9}}))
                ->coefficients.size(),
            7u);
  EXPECT_EQ(fit_trendline(trend_of(TK::Polynomial{1}), pts({{1, 1}, {2, 3}, {3, 2}}))->coefficients.size(),
            3u);

  auto expo =
      fit_trendline(trend_of(TK::Exponential{}), pts({{0, 2}, {1, 2 * std::exp(0.5)}, {2, -1}, {3, 0}}));
  ASSERT_TRUE(expo);  // the points with y <= 0 are left out
  EXPECT_EQ(trendline_equation(*expo), "y = 2e^(0.5x)");
  auto power = fit_trendline(trend_of(TK::Power{}), pts({{1, 3}, {2, 12}, {4, 48}}));
  EXPECT_EQ(trendline_equation(*power), "y = 3x^2");
  auto log =
      fit_trendline(trend_of(TK::Logarithmic{}), pts({{1, 1}, {std::exp(1.0), 3}, {std::exp(2.0), 5}}));
  EXPECT_EQ(trendline_equation(*log), "y = 2ln(x) + 1");
}

TEST(TrendFit, Failures) {
  // No fit comes back when no x is positive for the logarithm, when there are too few points, when
  // the x values coincide, or for a moving average, which has no equation.
  EXPECT_FALSE(fit_trendline(trend_of(TK::Logarithmic{}), pts({{-1, 1}, {0, 2}, {-3, 4}})));
  EXPECT_FALSE(fit_trendline(trend_of(TK::Polynomial{2}), pts({{1, 1}, {2, 2}})));
  EXPECT_FALSE(fit_trendline(trend_of(TK::Linear{}), pts({{2, 1}, {2, 5}, {2, 7}})));
  EXPECT_FALSE(fit_trendline(trend_of(TK::Linear{}), pts({{1, 1}})));
  EXPECT_FALSE(fit_trendline(trend_of(TK::MovingAverage{3}), pts({{1, 1}, {2, 2}, {3, 3}})));
  // Sums past the double range leave no R², and whatever is fitted stays finite.
  if (auto huge = fit_trendline(trend_of(TK::Linear{}), pts({{1, 1e308}, {2, -1e308}, {3, 1e308}}))) {
    for (double c : huge->coefficients) EXPECT_TRUE(std::isfinite(c));
    EXPECT_FALSE(huge->r_squared);
  }
  // A constant series can be fitted, but its total variance is zero, so R² has no value and the
  // text shows #N/A.
  auto flat = fit_trendline(trend_of(TK::Linear{}), pts({{1, 4}, {2, 4}, {3, 4}}));
  ASSERT_TRUE(flat);
  EXPECT_EQ(r_squared_text(*flat), "R\xC2\xB2 = #N/A");
}

TEST(TrendText, NumbersTermsAndNames) {
  struct Case {
    double x;
    const char* text;
  };
  // Ordinary sizes are rounded to four decimals and lose trailing zeros, so 3.00004 becomes 3.
  // Very small and very large ones switch to an exponent of at least two digits, as in 1.234E-05.
  const Case cases[] = {{2.5, "2.5"},
                        {3.00004, "3"},
                        {1234.56789, "1234.5679"},
                        {0.00001234, "1.234E-05"},
                        {2.5e12, "2.5E+12"},
                        {1e11, "1E+11"},
                        {1.5e15, "1.5E+15"},
                        {-0.00001, "-1E-05"},
                        {0, "0"},
                        {NAN, "#NUM!"},
                        {-1e-200, "-1E-200"},
                        {-7.25, "-7.25"}};
  for (const Case& c : cases) EXPECT_EQ(format_trend_number(c.x), c.text) << c.x;
  // The sign of a later term becomes the operator, a factor of 1 is not written before x, zero
  // terms vanish, and if nothing is left the text is y = 0.
  EXPECT_EQ(format_trend_terms({{-1, "x"}, {-3, ""}}), "y = -x - 3");
  EXPECT_EQ(format_trend_terms({{0, "x"}, {0, ""}}), "y = 0");
  EXPECT_EQ(format_trend_terms({{0, "x"}, {-2, ""}}), "y = -2");
  EXPECT_EQ(trim_decimal_zeros("12.500"), "12.5");
  EXPECT_EQ(trim_decimal_zeros("100"), "100");
  EXPECT_EQ(trim_decimal_zeros("3.000"), "3");
  EXPECT_EQ(trendline_default_name(model::TrendKind{TK::Exponential{}}, "Sales"), "Expon. (Sales)");
  EXPECT_EQ(trendline_default_name(model::TrendKind{TK::MovingAverage{3}}, "Sales"),
            "3 per. Mov. Avg. (Sales)");
  EXPECT_EQ(trendline_default_name(model::TrendKind{TK::MovingAverage{0}}, "S"), "2 per. Mov. Avg. (S)");
  EXPECT_EQ(trendline_default_name(model::TrendKind{TK::Polynomial{3}}, "S"), "Poly. (S)");
  EXPECT_EQ(trendline_default_name(model::TrendKind{TK::Logarithmic{}}, "S"), "Log. (S)");
}

TEST(MovingAverage, WindowsEndAtTheirLastPoint) {
  auto five = pts({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 8}});
  // Five points with a window of 3 give three means, placed at the last x of the window: (1 + 2 +
  // 3) / 3 = 2 at x = 3, and (3 + 4 + 8) / 3 = 5 at x = 5.
  auto ma = moving_average_points(five, 3);
  ASSERT_EQ(ma.size(), 3u);
  EXPECT_EQ(ma[0].x, 3);
  EXPECT_DOUBLE_EQ(ma[0].y, 2);
  EXPECT_DOUBLE_EQ(ma[2].y, 5);
  // Periods below 2 and NaN count as 2, which leaves 5 - 1 = 4 points.
  for (double p : {0.0, 1.0, double(NAN)}) EXPECT_EQ(moving_average_points(five, p).size(), 4u);
  EXPECT_EQ(moving_average_points(five, 1e12).size(), 0u);  // 255 points needed
}

// Holds what one layout call produced, plus the largest data x it asked to map, which shows how
// far a forecast reaches.
struct Captured {
  PrimitiveList out;
  std::vector<std::string> labels;
  double max_x = -INFINITY;
};

Captured draw(const std::vector<TrendlineData>& trends, const std::vector<DataPoint>& points,
              double y_max = 10) {
  Captured c;
  // The callback writes to c by reference, so it may run only while draw is active. Data x from 0
  // to 100 and y from 0 to y_max map to the unit square; to_chart then flips y, since chart y
  // grows downwards, and y_max lands at 0.
  DataToUnit to_unit = [&](double x, double y) {
    c.max_x = std::max(c.max_x, x);
    return std::pair{x / 100, y / y_max};
  };
  UnitToChart to_chart = [](double u, double v) { return Point{float(u * 100), float(100 - v * 100)}; };
  layout_trendlines(c.out, trends, points, to_unit, to_chart, c.labels);
  return c;
}

TEST(LayoutTrendlines, ReachWidthsAndLimits) {
  auto line = pts({{1, 1}, {2, 2}, {3, 3}});
  TrendlineData t = trend_of(TK::Linear{});
  t.forward = 1e12;
  // A forecast is limited to 1e9 beyond the last point; the negative, NaN and infinite ones below
  // count as none.
  EXPECT_DOUBLE_EQ(draw({t}, line).max_x, 3 + 1e9);
  for (double bad : {-5.0, double(NAN), double(INFINITY)}) {
    t.forward = bad;
    EXPECT_DOUBLE_EQ(draw({t}, line).max_x, 3) << bad;
  }
  t.forward.reset();
  struct WidthCase {
    std::optional<float> width;
    float drawn;
  };
  // Widths are held between 0.25 and 12, with 1.5 when none is set.
  for (WidthCase w : {WidthCase{0.1f, 0.25f}, WidthCase{20, 12}, WidthCase{std::nullopt, 1.5f}}) {
    t.width = w.width;
    Captured c = draw({t}, line);
    ASSERT_EQ(c.out.size(), 1u);
    EXPECT_FLOAT_EQ(std::get<PolylinePrim>(c.out[0]).width, w.drawn);
  }
  t.width.reset();
  t.dash = model::DashStyle::Dash;
  EXPECT_TRUE(std::get<PolylinePrim>(draw({t}, line).out[0]).dashed);
  std::vector<TrendlineData> seventeen(17, trend_of(TK::Linear{}));
  seventeen[16].color = Rgba::hex(0x00FF00);
  Captured many = draw(seventeen, line);
  EXPECT_EQ(many.out.size(), 16u);
  TrendlineData texts = trend_of(TK::Linear{});
  texts.display_equation = texts.display_r_squared = true;
  EXPECT_EQ(draw({texts}, line).labels, (std::vector<std::string>{"y = x", "R\xC2\xB2 = 1"}));
  EXPECT_TRUE(draw({texts}, {}).out.empty());
}

TEST(LayoutTrendlines, ACurveLeavingThePlotIsDrawnInTwoParts) {
  // y = (x - 50)^2 / 250 over 0..100 on a 0..10 axis climbs out of the top at both ends... and a
  // parabola opening downwards leaves through the top and comes back.
  auto points = pts({{0, 2}, {50, 12}, {100, 2}});
  // The fit is y = 12 - (x - 50)² / 250, which passes 10 at about x = 27.6 and 72.4. The stretch
  // between lies above the axis and is cut out, leaving two lines that end on the border.
  Captured c = draw({trend_of(TK::Polynomial{2})}, points);
  auto lines = all_of<PolylinePrim>(c.out);
  ASSERT_EQ(lines.size(), 2u);
  for (const PolylinePrim* l : lines)
    for (Point p : l->points) EXPECT_GE(p.y, -1e-3f);  // nothing drawn along or above the top edge
  EXPECT_NEAR(lines[0]->points.back().y, 0, 1e-3);     // leaves exactly at the border
  EXPECT_NEAR(lines[1]->points.front().y, 0, 1e-3);
}

TEST(LayoutTrendlines, MovingAverageCurve) {
  auto points = pts({{1, 1}, {2, 3}, {3, 5}, {4, 7}});
  TrendlineData ma = trend_of(TK::MovingAverage{2});
  ma.display_equation = true;
  // A period of 2 over four points gives three, and the requested equation adds no label.
  Captured c = draw({ma}, points);
  ASSERT_EQ(c.out.size(), 1u);
  EXPECT_EQ(std::get<PolylinePrim>(c.out[0]).points.size(), 3u);
  EXPECT_TRUE(c.labels.empty());
}

// ---- Second implementations -------------------------------------------------

struct Oracle {
  const char* name;
  model::TrendKind kind;
  std::optional<double> intercept;
};

std::vector<DataPoint> sample_points() {
  std::vector<DataPoint> p;
  for (int i = 1; i <= 14; ++i) {
    double x = i * 0.75;
    // The sine term keeps the points off the fitted curves, so there are real residuals that still
    // repeat from run to run. y stays positive, which the exponential and power fits need for
    // ln(y).
    double y = 2 + 0.7 * x + 0.3 * x * x - 0.01 * x * x * x + 0.4 * std::sin(3.1 * i);
    p.push_back({x, y});
  }
  return p;
}

std::vector<Oracle> oracles() {
  // The order must match the lines printed by the Python script: line, exponential, logarithmic,
  // power, origin, then degrees 2 to 6. A result is paired with its entry by position alone.
  std::vector<Oracle> o = {{"linear", {TK::Linear{}}, std::nullopt},
                           {"exponential", {TK::Exponential{}}, std::nullopt},
                           {"logarithmic", {TK::Logarithmic{}}, std::nullopt},
                           {"power", {TK::Power{}}, std::nullopt},
                           {"origin", {TK::Linear{}}, 0.0}};
  for (uint8_t d = 2; d <= 6; ++d) o.push_back({"poly", {TK::Polynomial{d}}, std::nullopt});
  return o;
}

// The tolerance is relative, so an expected 0 is met by practically nothing but 0, and a NaN on
// either side fails.
bool relatively_equal(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

TEST(TrendOracle, AgreesWithNumpyPolyfit) {
  const char* python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  if (std::system((std::string(python) + " -c 'import numpy' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "numpy is not installed";
  auto dir = std::filesystem::temp_directory_path() / ("chart_trend_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<DataPoint> points = sample_points();
  {
    // The inner block closes both files, and so flushes them, before Python opens them; 17 digits
    // carry a double through text unchanged.
    std::ofstream in(dir / "points.txt");
    in.precision(17);
    for (const DataPoint& p : points) in << p.x << ' ' << p.y << '\n';
    std::ofstream script(dir / "fit.py");
    // polyfit lists the highest power first, so show reverses it to match the order of the fit.
    // Where ln(y) is fitted the constant stays a logarithm, and the fit's own coefficients are
    // compared in that form.
    script << R"(import sys, numpy as np
xy = np.loadtxt(sys.argv[1]); x, y = xy[:, 0], xy[:, 1]
def show(c): print(' '.join(repr(float(v)) for v in c[::-1]))
show(np.polyfit(x, y, 1))
show(np.polyfit(x, np.log(y), 1))
show(np.polyfit(np.log(x), y, 1))
show(np.polyfit(np.log(x), np.log(y), 1))
show([np.linalg.lstsq(x[:, None], y, rcond=None)[0][0], 0.0])
for d in range(2, 7): show(np.polyfit(x, y, d))
)";
  }
  std::string command =
      std::string(python) + " " + (dir / "fit.py").string() + " " + (dir / "points.txt").string();
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  pclose(pipe);
  std::filesystem::remove_all(dir);

  std::istringstream lines(output);
  for (const Oracle& o : oracles()) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << "python gave too few lines";
    std::istringstream numbers(line);
    std::vector<double> want;
    for (double v; numbers >> v;) want.push_back(v);
    TrendlineData t;
    t.kind = o.kind;
    t.intercept = o.intercept;
    auto fit = fit_trendline(t, points);
    ASSERT_TRUE(fit) << o.name;
    ASSERT_EQ(fit->coefficients.size(), want.size()) << o.name;
    for (size_t k = 0; k < want.size(); ++k)
      EXPECT_TRUE(relatively_equal(fit->coefficients[k], want[k], 1e-9))
          << o.name << " coefficient " << k << ": " << fit->coefficients[k] << " vs " << want[k];
  }
}

TEST(TrendOracle, AgreesWithLinestAndLogest) {
  model::Workbook wb = model::new_workbook_model();
  std::vector<DataPoint> points = sample_points();
  for (uint32_t i = 0; i < points.size(); ++i) {
    testing::put(wb, i, 0, points[i].x);
    testing::put(wb, i, 1, points[i].y);
  }
  auto eval = [&](const char* formula) {
    // ASSERT_TRUE needs a function returning void, so the lambda only records the failure and the
    // loop tests is_array again before unpacking.
    core::Value v = calc::eval_formula_text(wb, 0, 20, 5, formula);
    EXPECT_TRUE(v.is_array()) << formula;
    return v;
  };
  // LINEST lists the coefficients from the highest power down, with R² at row 3, column 1.
  struct Case {
    model::TrendKind kind;
    std::optional<double> intercept;
    const char* formula;
    bool logest;
  };
  // A1:A14^{1,2} makes one column per power. FALSE as the third argument forces the constant to
  // zero, so a fixed intercept of 1.5 is subtracted from y in the formula and put back when the
  // constant is compared.
  const Case cases[] = {
      {{TK::Linear{}}, std::nullopt, "=LINEST(B1:B14,A1:A14,TRUE,TRUE)", false},
      {{TK::Linear{}}, 0.0, "=LINEST(B1:B14,A1:A14,FALSE,TRUE)", false},
      {{TK::Logarithmic{}}, std::nullopt, "=LINEST(B1:B14,LN(A1:A14),TRUE,TRUE)", false},
      {{TK::Power{}}, std::nullopt, "=LINEST(LN(B1:B14),LN(A1:A14),TRUE,TRUE)", false},
      {{TK::Polynomial{2}}, std::nullopt, "=LINEST(B1:B14,A1:A14^{1,2},TRUE,TRUE)", false},
      {{TK::Polynomial{3}}, std::nullopt, "=LINEST(B1:B14,A1:A14^{1,2,3},TRUE,TRUE)", false},
      {{TK::Polynomial{4}}, 1.5, "=LINEST(B1:B14-1.5,A1:A14^{1,2,3,4},FALSE,TRUE)", false},
      {{TK::Exponential{}}, std::nullopt, "=LOGEST(B1:B14,A1:A14,TRUE,TRUE)", true},
  };
  for (const Case& c : cases) {
    TrendlineData t;
    t.kind = c.kind;
    t.intercept = c.intercept;
    auto fit = fit_trendline(t, points);
    ASSERT_TRUE(fit) << c.formula;
    core::Value v = eval(c.formula);
    if (!v.is_array()) continue;
    const core::Array& a = v.as_array();
    size_t d = fit->coefficients.size() - 1;
    for (size_t k = 0; k <= d; ++k) {
      double want = a.at(0, d - k).as_number();
      double got = fit->coefficients[k];
      if (c.logest) got = std::exp(got);  // LOGEST gives the factors e^b and e^a
      if (c.intercept && k == 0) want = *c.intercept;
      EXPECT_TRUE(relatively_equal(got, want, 1e-9))
          << c.formula << " coefficient " << k << ": " << got << " vs " << want;
    }
    ASSERT_TRUE(fit->r_squared);
    // With FALSE, LINEST measures R² against the sum of y² instead of the spread around the mean,
    // so the values are compared only where the intercept is free.
    if (!c.intercept) {
      EXPECT_TRUE(relatively_equal(*fit->r_squared, a.at(2, 0).as_number(), 1e-9)) << c.formula;
    }
  }
}

}  // namespace
}  // namespace chart

/*
 * Pins the exact output of chart layout: the background, the chart and axis titles, the final
 * clipping pass, text shortening and colours. Tests of whole charts fill a model::Chart and a
 * small data set, call layout_chart with a measurer, and pick primitives out of the returned list
 * by type or position. HalfEm makes each character half the text size wide, so expected positions
 * can be worked out by hand; small lambdas replace it where a measurer has to return absurd
 * widths. The tests share only constants and the one_series builder, so they can run in any order.
 */
#include "chart/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <numbers>

#include "chart_test_support.h"
#include "model/color.h"
#include "model/theme.h"

namespace chart {
namespace {

using testing::all_of;
using testing::HalfEm;
using testing::make_series;
using testing::texts_of;

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();

// A lone series also lends its name to the chart as a title when c.title is unset. Tests that need
// a chart without a title must therefore set a blank one.
ChartSeriesData one_series(std::string name = "Sales") {
  ChartSeriesData d;
  d.series.push_back(make_series(std::move(name), {1, 2, 3}));
  d.categories = {"a", "b", "c"};
  return d;
}

// Both sides must lie between 1 and 1e7, limits included. Anything else, NaN and infinity among
// them, yields no primitives at all.
TEST(LayoutChart, UnusableSizesGiveAnEmptyList) {
  HalfEm m;
  model::Chart c;
  ChartSeriesData d = one_series();
  // Floats near 1e7 are 1 apart, so 1.0000001e7f is 10,000,001, the very next value above the
  // limit.
  const std::pair<float, float> bad[] = {{0.5f, 200},  {200, 0.5f},         {kNaNf, 100},
                                         {100, kInff}, {1.0000001e7f, 100}, {-5, 100}};
  for (auto [w, h] : bad) EXPECT_TRUE(layout_chart(c, d, w, h, m).empty()) << w << "x" << h;
  EXPECT_FALSE(layout_chart(c, d, 1e7f, 100, m).empty());
  EXPECT_FALSE(layout_chart(c, d, 1, 1, m).empty());
}

// The title loses its outer blanks and is centred at x = 100 / 2. At a height of 60 its size of
// 7.2 is 12 percent of the height and its top offset of 2.4 is 4 percent.
TEST(LayoutChart, BackgroundAndTitleBand) {
  HalfEm m;
  model::Chart c;
  c.title = "  Quarterly  ";
  ChartSeriesData none;
  PrimitiveList list = layout_chart(c, none, 100, 60, m);
  ASSERT_EQ(list.size(), 2u);  // no series: background and title only
  const auto& bg = std::get<RectPrim>(list[0]);
  EXPECT_EQ(bg, (RectPrim{Stroke{kBorderGray, 1}, 0, 0, 100, 60, 0, kWhite}));
  const auto& title = std::get<TextPrim>(list[1]);
  EXPECT_EQ(title.text, "Quarterly");
  EXPECT_FLOAT_EQ(title.size, 7.2f);
  EXPECT_FLOAT_EQ(title.x, 50);
  EXPECT_FLOAT_EQ(title.y, 2.4f);
  EXPECT_EQ(title.h_align, HAlign::Center);
  EXPECT_EQ(title.v_align, VAlign::Top);
}

TEST(LayoutChart, TitleFallbacks) {
  HalfEm m;
  model::Chart c;
  // With the legend off, the series name can reach the list only as the title, so finding or
  // missing "Sales" says something about the title alone.
  c.legend = model::LegendPos::None;
  EXPECT_EQ(texts_of(layout_chart(c, one_series("Sales"), 400, 300, m)).front(), "Sales");
  c.title = "   ";  // present but blank: no title and no band
  auto blank = texts_of(layout_chart(c, one_series("Sales"), 400, 300, m));
  EXPECT_EQ(std::count(blank.begin(), blank.end(), "Sales"), 0);
  // A title too wide ends in an ellipsis; one where nothing fits draws nothing.
  c.title = std::string(200, 'W');
  auto wide = texts_of(layout_chart(c, one_series(), 400, 300, m));
  EXPECT_EQ(wide.front().substr(wide.front().size() - 3), "\xE2\x80\xA6");
  // Lengths here are bytes. The ellipsis alone is three bytes and measures 0, but one letter plus
  // the ellipsis is four and measures 1e9, so no shortened title fits and only the background is
  // left.
  auto zero_room = [](std::string_view t, float, bool) { return t.size() > 3 ? 1e9f : 0.0f; };
  c.title = "Long title";
  PrimitiveList list = layout_chart(c, ChartSeriesData{}, 400, 300, zero_room);
  EXPECT_EQ(list.size(), 1u);
}

// A pie shows the shift directly, since its wedges share the centre of the plot. Legend and data
// are the same in both layouts, so whatever room they take cancels out in the difference.
TEST(LayoutChart, BandsTakenByTheTitleMoveThePlot) {
  HalfEm m;
  model::Chart c;
  c.kind = model::ChartKind::Pie;
  ChartSeriesData d = one_series();
  c.title = "T";
  PrimitiveList titled = layout_chart(c, d, 300, 200, m);
  auto with_title = all_of<WedgePrim>(titled);
  // Blank rather than reset: an unset title would fall back to the series name and take a band
  // again.
  c.title = " ";
  PrimitiveList untitled = layout_chart(c, d, 300, 200, m);
  auto without = all_of<WedgePrim>(untitled);
  ASSERT_FALSE(with_title.empty());
  ASSERT_FALSE(without.empty());
  // 200 high: pad 8, title size 14, band 14 x 1.3 + 4 = 22.2, so the centre drops by half of it.
  EXPECT_NEAR(with_title[0]->cy - without[0]->cy, 11.1f, 1e-3);
}

TEST(LayoutChart, AxisTitles) {
  HalfEm m;
  model::Chart c;
  // An empty title keeps the series name from appearing as one and taking a band at the top.
  c.title = "";
  c.x_title = "Quarter";
  c.y_title = "Revenue";
  c.y2_title = "Share";
  ChartSeriesData d = one_series();
  PrimitiveList list = layout_chart(c, d, 400, 300, m);
  auto texts = all_of<TextPrim>(list);
  // Returns a pointer into list, or null when no text matches, so results are checked before they
  // are read.
  auto find = [&](std::string_view t) -> const TextPrim* {
    for (const TextPrim* p : texts)
      if (p->text == t) return p;
    return nullptr;
  };
  EXPECT_EQ(find("Share"), nullptr);  // no series on the secondary axis
  const TextPrim* x = find("Quarter");
  const TextPrim* y = find("Revenue");
  ASSERT_TRUE(x && y);
  EXPECT_FLOAT_EQ(x->y, 300 - 10);
  EXPECT_EQ(x->v_align, VAlign::Bottom);
  EXPECT_FLOAT_EQ(y->angle, -std::numbers::pi_v<float> / 2);
  EXPECT_FLOAT_EQ(y->x, 10);
  // The old series moves to the secondary axis and a new one takes the primary, so both axes are
  // in use and the third title appears. It sits at 400 - 10 = 390, mirroring the value axis title
  // at 10.
  d.series[0].secondary = true;
  d.series.push_back(make_series("B", {1, 2}));
  const TextPrim* y2 = nullptr;
  PrimitiveList with2 = layout_chart(c, d, 400, 300, m);
  for (const TextPrim* t : all_of<TextPrim>(with2))
    if (t->text == "Share") y2 = t;
  ASSERT_TRUE(y2);
  EXPECT_FLOAT_EQ(y2->x, 390);
  EXPECT_EQ(y2->v_align, VAlign::Bottom);
}

// The titles a person selects on their own are marked with their part, the
// series' name shown as the title too; tick labels, legend entries and data
// labels are no part.
TEST(LayoutChart, TitlesAreMarkedWithTheirPart) {
  HalfEm m;
  model::Chart c;
  c.x_title = "Quarter";
  c.y_title = "Revenue";
  c.y2_title = "Share";
  // Legend and data labels are switched on so that the list also holds texts which must stay
  // unmarked.
  c.legend = model::LegendPos::Right;
  c.data_labels = true;
  ChartSeriesData d = one_series("Sales");
  d.series.push_back(make_series("Costs", {4, 5, 6}));
  d.series[1].secondary = true;
  struct Case {
    std::optional<std::string> title;
    const char* shown;
  } cases[] = {{"Quarterly", "Quarterly"}, {std::nullopt, nullptr}};
  for (const Case& k : cases) {
    c.title = k.title;
    std::map<std::string, ChartTextPart> parts;
    for (const TextPrim* t : all_of<TextPrim>(layout_chart(c, d, 400, 300, m)))
      if (t->part != ChartTextPart::None) parts[t->text] = t->part;
    std::map<std::string, ChartTextPart> expected = {{"Quarter", ChartTextPart::CategoryAxisTitle},
                                                     {"Revenue", ChartTextPart::ValueAxisTitle},
                                                     {"Share", ChartTextPart::SecondaryAxisTitle}};
    if (k.shown) expected[k.shown] = ChartTextPart::Title;
    // Comparing whole maps also catches a mark on a text that should have none, such as a tick
    // label, not just a missing one.
    EXPECT_EQ(parts, expected) << k.title.value_or("(none)");
  }
  // One series names the chart when it has no title of its own.
  c.title.reset();
  // Removes the series on the secondary axis, leaving "Sales" as the only one.
  d.series.pop_back();
  bool titled = false;
  for (const TextPrim* t : all_of<TextPrim>(layout_chart(c, d, 400, 300, m)))
    titled = titled || (t->text == "Sales" && t->part == ChartTextPart::Title);
  EXPECT_TRUE(titled);
}

// Eleven primitives go in and five come out, in their original order. Dropped are the rectangle
// with a NaN position, the one outside the area, the line of a single point, the polygon with an
// infinite corner, the circle shrunk to nothing and the empty text.
TEST(FinishPrimitives, DropsNonFiniteAndClipsTheRest) {
  PrimitiveList list;
  list.push_back(RectPrim{Stroke{kWhite, 80}, -10, -10, 30, 30, 50, kWhite});
  list.push_back(RectPrim{std::nullopt, kNaNf, 0, 5, 5, 0, kWhite});
  list.push_back(RectPrim{std::nullopt, 50, 50, -20, 10, kNaNf, kWhite});  // negative width normalised
  list.push_back(RectPrim{std::nullopt, 200, 0, 5, 5, 0, kWhite});         // wholly outside
  list.push_back(PolylinePrim{{{-5, 5}, {500, 5}}, kWhite, 0.01f, false});
  list.push_back(PolylinePrim{{{0, 0}}, kWhite, 1, false});
  list.push_back(PolygonPrim{{{0, 0}, {10, 0}, {kInff, 5}}, std::nullopt, kWhite});
  // The centre is 3 from the left edge, so both radii, 40 and 60, shrink to 3. A stroke of NaN
  // width is removed while the wedge itself stays.
  list.push_back(WedgePrim{Stroke{kWhite, kNaNf}, 3, 50, 40, 60, 0, 1, kWhite});
  list.push_back(CirclePrim{std::nullopt, 100, 100, 5, kWhite});  // centre on the corner: radius 0
  list.push_back(TextPrim{"", 1, 1, 9, kWhite, 0, false, HAlign::Left, VAlign::Top});
  list.push_back(TextPrim{"x", -4, 400, 900, kWhite, 0, false, HAlign::Left, VAlign::Top});
  finish_primitives(list, 100, 100);
  ASSERT_EQ(list.size(), 5u);
  auto r0 = std::get<RectPrim>(list[0]);
  // The part from -10 to 0 is cut off, leaving 20 of the 30 units. The corner radius of 50 then
  // drops to 10, half of the shorter side.
  EXPECT_EQ((std::array{r0.x, r0.y, r0.w, r0.h, r0.corner_radius}), (std::array{0.f, 0.f, 20.f, 20.f, 10.f}));
  EXPECT_FLOAT_EQ(r0.stroke->width, 50);
  auto r1 = std::get<RectPrim>(list[1]);
  // A rectangle from 50 with width -20 covers 30 to 50, so x becomes 30 and the width 20. The NaN
  // corner radius turns into 0 and does not cost the rectangle its place.
  EXPECT_EQ((std::array{r1.x, r1.w, r1.corner_radius}), (std::array{30.f, 20.f, 0.f}));
  auto l = std::get<PolylinePrim>(list[2]);
  EXPECT_EQ(l.points[0], (Point{0, 5}));
  EXPECT_EQ(l.points[1], (Point{100, 5}));
  EXPECT_FLOAT_EQ(l.width, 0.1f);
  auto w = std::get<WedgePrim>(list[3]);
  EXPECT_FLOAT_EQ(w.outer_radius, 3);
  EXPECT_FLOAT_EQ(w.inner_radius, 3);
  EXPECT_FALSE(w.stroke);
  auto t = std::get<TextPrim>(list[4]);
  // The position is clamped to the area, from (-4, 400) to (0, 100), and the text size of 900 is
  // capped at 200.
  EXPECT_EQ((std::array{t.x, t.y, t.size}), (std::array{0.f, 100.f, 200.f}));
}

TEST(FitChartText, PrefixesWithAnEllipsis) {
  HalfEm m;  // 10 units at size 20 per character
  EXPECT_EQ(fit_chart_text(m, "abcd", 20, 40), "abcd");
  // Six characters need 60. Three letters and the ellipsis make four characters, exactly 40, and
  // an exact fit is accepted.
  EXPECT_EQ(fit_chart_text(m, "abcdef", 20, 40), "abc\xE2\x80\xA6");
  // Each of the five letters takes two bytes. The cut must fall between characters: two letters
  // and the ellipsis fill the 30 units, and no letter is split.
  EXPECT_EQ(fit_chart_text(m, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 20, 30),
            "\xC3\xA9\xC3\xA9\xE2\x80\xA6");
  EXPECT_EQ(fit_chart_text(m, "abcdef", 20, 15), "");  // only the bare ellipsis would fit
  auto nonsense = [](std::string_view, float, bool) { return kNaNf; };
  // A NaN width counts as fitting, even into a width of 0, so the text comes back whole.
  EXPECT_EQ(fit_chart_text(nonsense, "abc", 9, 0), "abc");
  auto negative = [](std::string_view, float, bool) { return -1.0f; };
  EXPECT_EQ(measure_text(negative, "abc", 9), 0);
  // At most 399 prefixes are tried, whatever the length.
  int calls = 0;
  auto counting = [&](std::string_view, float, bool) {
    ++calls;
    return 1e9f;
  };
  EXPECT_EQ(fit_chart_text(counting, std::string(32767, 'x'), 9, 10), "");
  // One call measures the full text and 399 measure prefixes.
  EXPECT_EQ(calls, 400);
}

TEST(ChartColours, SeriesPointAndContrast) {
  model::Rgb tinted = model::apply_tint(model::Rgb::from_packed(0xE97132), 0.4);
  EXPECT_EQ(series_color(7), (Rgba{tinted.red, tinted.green, tinted.blue, 255}));
  // The colours repeat after 36 series, so index 36 is index 0 again.
  EXPECT_EQ(series_color(36), series_color(0));
  ChartSeriesData empty;
  EXPECT_EQ(point_color(empty, 7), series_color(7));
  ChartSeriesData d = one_series();
  d.series[0].color = Rgba::hex(0x123456);
  d.palette = {Rgba::hex(0x010101), Rgba::hex(0x020202)};
  // Point 0 takes the colour of the series itself, not the first palette entry. Later points index
  // the palette and wrap round: with two entries, point 2 uses 2 % 2 = 0.
  EXPECT_EQ(point_color(d, 0), Rgba::hex(0x123456));
  EXPECT_EQ(point_color(d, 1), Rgba::hex(0x020202));
  EXPECT_EQ(point_color(d, 2), Rgba::hex(0x010101));
  EXPECT_EQ(contrast_text_color(Rgba::hex(0x156082)), kWhite);
  EXPECT_EQ(contrast_text_color(Rgba::hex(0xFFFF00)), kDarkText);
  EXPECT_EQ(contrast_text_color(Rgba{150, 150, 150, 0}), kDarkText);  // exactly 150 is light
}

TEST(LayoutChart, SameInputSameList) {
  HalfEm m;
  model::Chart c;
  c.kind = model::ChartKind::LineMarkers;
  c.legend = model::LegendPos::Bottom;
  c.data_labels = true;
  ChartSeriesData d = one_series();
  // The missing middle value must not leave a NaN coordinate behind, because NaN is unequal to
  // itself and two equal layouts would then differ.
  d.series.push_back(make_series("B", {3, NAN, 1}));
  EXPECT_EQ(layout_chart(c, d, 500, 300, m), layout_chart(c, d, 500, 300, m));
}

}  // namespace
}  // namespace chart

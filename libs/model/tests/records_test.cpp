// Defaults and helpers of the sheet object records.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/chart.h"
#include "model/drawing.h"
#include "model/pivot.h"
#include "model/print_settings.h"
#include "model/rules.h"

namespace {

TEST(PrintSettings, Defaults) {
  model::PrintSettings p = model::print_settings_default();
  EXPECT_EQ(p.orientation, model::Orientation::Portrait);
  EXPECT_EQ(p.paper, "Letter");
  // The literals need their f suffix: 0.7f widened to double differs from 0.7, and the comparison
  // is exact.
  EXPECT_EQ(p.margins.left, 0.7f);
  EXPECT_EQ(p.margins.right, 0.7f);
  EXPECT_EQ(p.margins.top, 0.75f);
  EXPECT_EQ(p.margins.bottom, 0.75f);
  EXPECT_EQ(p.margins.header, 0.3f);
  EXPECT_EQ(p.margins.footer, 0.3f);
  EXPECT_FALSE(p.print_area || p.title_rows || p.title_cols || p.fit_to);
  EXPECT_EQ(p.scale, 100);
  EXPECT_FALSE(p.gridlines || p.headings || p.center_h || p.center_v || p.different_first ||
               p.different_odd_even);
  EXPECT_TRUE(p.row_breaks.empty() && p.col_breaks.empty());
  EXPECT_TRUE(p.hf_scale_with_doc);
  EXPECT_TRUE(p.hf_align_with_margins);
  EXPECT_FALSE(model::print_settings_has_header_footer(p));
}

TEST(PrintSettings, AnyHeaderOrFooterTextCounts) {
  // Pointers to members let the loop set one field at a time on fresh settings, so each text is
  // shown to count on its own.
  std::string model::PrintSettings::*fields[] = {
      &model::PrintSettings::header,       &model::PrintSettings::footer,
      &model::PrintSettings::first_header, &model::PrintSettings::first_footer,
      &model::PrintSettings::even_header,  &model::PrintSettings::even_footer,
  };
  for (auto field : fields) {
    model::PrintSettings p = model::print_settings_default();
    p.*field = "&P";
    EXPECT_TRUE(model::print_settings_has_header_footer(p));
  }
  model::PrintSettings breaks = model::print_settings_default();
  // Page breaks change the settings without adding any header or footer text, so the answer stays
  // false.
  breaks.row_breaks = {10};
  breaks.col_breaks = {3};
  EXPECT_FALSE(model::print_settings_has_header_footer(breaks));
}

TEST(PivotTable, Defaults) {
  model::PivotTable p = model::pivot_table_default();
  EXPECT_EQ(p.id, 0u);
  EXPECT_EQ(p.name, "PivotTable1");
  EXPECT_EQ(p.source, "");
  EXPECT_EQ(p.anchor, (core::CellRef{0, 0}));
  EXPECT_TRUE(p.rows.empty() && p.columns.empty() && p.values.empty() && p.filters.empty());
  EXPECT_EQ(p.layout, model::PivotLayout::Compact);
  EXPECT_TRUE(p.grand_totals_rows && p.grand_totals_cols && p.subtotals && p.subtotals_top && p.show_headers);
  EXPECT_EQ(p.style, "PivotStyleLight16");
  EXPECT_FALSE(p.last_range);
  EXPECT_TRUE(p.calculated_fields.empty());
  EXPECT_FALSE(p.values_on_rows);
  EXPECT_FALSE(p.values_position);
}

TEST(IconSets, SizesAndDefaultThresholds) {
  // The size comes from the leading character: a digit is held to the range 3 to 5, and anything
  // else gives 3. So "9x" has five icons, and "2Arrows" and "Arrows" have three. The thresholds
  // split 100 evenly and round to whole percents: for three icons, 33.3 becomes 33 and 66.7
  // becomes 67.
  struct Case {
    const char* set;
    std::vector<double> percents;
  } cases[] = {
      {"3TrafficLights1", {0, 33, 67}},
      {"4Rating", {0, 25, 50, 75}},
      {"5Quarters", {0, 20, 40, 60, 80}},
      {"", {0, 33, 67}},
      {"Arrows", {0, 33, 67}},
      {"9x", {0, 20, 40, 60, 80}},
      {"0x", {0, 33, 67}},
      {"2Arrows", {0, 33, 67}},
      {"4", {0, 25, 50, 75}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(model::icon_set_size(c.set), c.percents.size()) << c.set;
    std::vector<model::CfValueKind> got = model::icon_set_default_thresholds(c.set);
    // Stops the test on a wrong count, since the loop below indexes c.percents by the positions in
    // got.
    ASSERT_EQ(got.size(), c.percents.size()) << c.set;
    for (size_t i = 0; i < got.size(); ++i) {
      const auto* pct = std::get_if<model::CfValueKind::Percent>(&got[i].form);
      ASSERT_NE(pct, nullptr) << c.set;
      EXPECT_EQ(pct->value, c.percents[i]) << c.set << " #" << i;
    }
  }
}

TEST(CfRule, RulesCarryCompleteStyles) {
  model::CfRule a{model::CfRule::Expression{"A1>0", model::style_default()}};
  // The copy differs only in a font flag deep inside its style, which must be enough to make the
  // rules unequal. Blanks and NoBlanks are then told apart by their form alone.
  model::CfRule b = a;
  std::get<model::CfRule::Expression>(b.form).style.font.bold = true;
  EXPECT_NE(a, b);
  EXPECT_NE((model::CfRule{model::CfRule::Blanks{}}), (model::CfRule{model::CfRule::NoBlanks{}}));
}

// ---- Shapes ---------------------------------------------------------------------

void expect_point(model::ShapePoint got, float x, float y, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, x, tol);
  EXPECT_NEAR(got.y, y, tol);
}

// A rounded rectangle has four arcs of 9 points, and an ellipse has 72 points, 5 degrees apart.
// Kinds that have no closed outline give an empty path.
TEST(ShapeOutline, PointCountsByKind) {
  struct Case {
    model::ShapeKind kind;
    size_t points;
  } cases[] = {
      {model::ShapeKind::Rectangle, 4},
      {model::ShapeKind::TextBox, 4},
      {model::ShapeKind::RoundedRectangle, 36},
      {model::ShapeKind::Ellipse, 72},
      {model::ShapeKind::Triangle, 3},
      {model::ShapeKind::Line, 0},
      {model::ShapeKind::Arrow, 0},
      {model::ShapeKind::Icon, 0},
      {model::ShapeKind::Ink, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(model::shape_outline_path(c.kind, 200, 100).size(), c.points);
}

// The radius is a sixth of 100, or 16.667, so the first point lies at x = 200 - 16.667 = 183.333.
// The arcs follow one another in steps of 9 points, starting at indexes 0, 9, 18 and 27.
TEST(ShapeOutline, RoundedRectangleArcs) {
  auto path = model::shape_outline_path(model::ShapeKind::RoundedRectangle, 200, 100);
  ASSERT_EQ(path.size(), 36u);
  expect_point(path[0], 183.333f, 0);   // top end of the top-right arc
  expect_point(path[8], 200, 16.667f);  // its right end
  expect_point(path[9], 200, 83.333f);  // bottom-right arc starts at angle 0
  expect_point(path[27], 0, 16.667f);   // top-left arc starts at angle pi
  expect_point(path[35], 16.667f, 0);
  // Negative sizes use the magnitude for the radius.
  auto flipped = model::shape_outline_path(model::ShapeKind::RoundedRectangle, -200, 100);
  // The radius stays positive and is taken off the signed width: -200 - 16.667 = -216.667.
  expect_point(flipped[0], -216.667f, 0);
}

TEST(ShapeOutline, EllipseAndTriangle) {
  auto e = model::shape_outline_path(model::ShapeKind::Ellipse, 100, 50);
  // Starts at the right end. With y growing downwards, a quarter turn of 18 points reaches the
  // bottom, and 36 points reach the left end.
  expect_point(e[0], 100, 25);
  expect_point(e[18], 50, 50);
  expect_point(e[36], 0, 25);
  auto t = model::shape_outline_path(model::ShapeKind::Triangle, 10, 6);
  expect_point(t[0], 5, 0);
  expect_point(t[1], 10, 6);
  expect_point(t[2], 0, 6);
}

TEST(ShapeTransform, RotationFlipsAndInverse) {
  // The turn goes round the centre of the box, here (5, 5). The point (10, 5) lies 5 to the right
  // of it and ends up 5 below, at (5, 10), which is clockwise on screen.
  model::ShapeFormat rot90;
  rot90.rotation = 90;
  expect_point(model::shape_to_box(rot90, 10, 10, {10, 5}), 5, 10);
  expect_point(model::box_to_shape(rot90, 10, 10, {5, 10}), 10, 5);

  model::ShapeFormat flip_h;
  flip_h.flip_h = true;
  // An unflipped line runs from (0, 0) to (10, 4). The flip replaces x by 10 - x in both ends.
  auto [start, end] = model::line_end_points(flip_h, 10, 4);
  expect_point(start, 10, 0);
  expect_point(end, 0, 4);

  // A turn that is not a number counts as none, in both directions.
  for (float bad : {std::nanf(""), INFINITY, -INFINITY}) {
    model::ShapeFormat f;
    f.rotation = bad;
    f.flip_v = true;
    // Only the vertical flip is left: y becomes 4 - 1 = 3 and x stays 2.
    expect_point(model::shape_to_box(f, 10, 4, {2, 1}), 2, 3);
    expect_point(model::box_to_shape(f, 10, 4, {2, 3}), 2, 1);
  }

  // Round trips under mixed formats.
  for (float rotation : {0.0f, 33.0f, 90.0f, 180.0f, -45.0f, 271.5f}) {
    // The two low bits of the counter select the flips, so 0 to 3 covers none, horizontal,
    // vertical and both.
    for (int flips = 0; flips < 4; ++flips) {
      model::ShapeFormat f;
      f.rotation = rotation;
      f.flip_h = flips & 1;
      f.flip_v = flips & 2;
      // The point lies off the box's centre (4, 2.5) in both directions, so a flip along either
      // axis really moves it.
      model::ShapePoint p{3, 1};
      model::ShapePoint there = model::shape_to_box(f, 8, 5, p);
      expect_point(model::box_to_shape(f, 8, 5, there), p.x, p.y);
    }
  }
}

// ---- Charts -------------------------------------------------------------------

model::Chart sample_chart() {
  // Each call builds an equal chart from scratch. The nested trendline lets a test change
  // something two levels below the chart.
  model::Chart c;
  c.id = 3;
  c.kind = model::ChartKind::Line;
  c.title = "Sales";
  c.anchor = model::Anchor{{1, 1}, 0, 0, 480, 288, model::AnchorMode::MoveAndSize};
  model::Series s;
  s.values = "Sheet1!$B$2:$B$5";
  s.trendlines.push_back(model::Trendline{});
  c.series.push_back(s);
  return c;
}

// Gives a chart the kept source it would have after being read from XML. The copy inside the kept
// source is taken before kept_source is set, so it records the chart as it was passed in.
model::Chart read_from_file(model::Chart c, std::string xml) {
  auto kept = std::make_shared<model::KeptChartSource>(model::KeptChartSource{std::move(xml), c});
  c.kept_source = kept;
  return c;
}

TEST(ChartEq, EveryFieldCounts) {
  model::Chart a = sample_chart();
  EXPECT_TRUE(model::chart_eq(a, sample_chart()));
  model::Chart b = sample_chart();
  b.series[0].trendlines[0].width = 1.5f;
  EXPECT_FALSE(model::chart_eq(a, b));
  model::Chart c = sample_chart();
  c.anchor.dx = std::nanf("");
  // NaN differs from itself, so even a chart compared with itself is unequal. A shortcut on equal
  // addresses would break this.
  EXPECT_FALSE(model::chart_eq(c, c));
  model::Chart d = sample_chart();
  d.label_parts.category = true;
  EXPECT_FALSE(model::chart_eq(a, d));
  // The kept source takes part: by text and by its copy.
  EXPECT_FALSE(model::chart_eq(read_from_file(a, "<c/>"), a));
  // The two calls make separate kept sources, so equality here depends on their content and not on
  // their address.
  EXPECT_TRUE(model::chart_eq(read_from_file(a, "<c/>"), read_from_file(a, "<c/>")));
  EXPECT_FALSE(model::chart_eq(read_from_file(a, "<c/>"), read_from_file(a, "<d/>")));
}

TEST(ChartSourceXml, OnlyForUntouchedCharts) {
  model::Chart read = read_from_file(sample_chart(), "<chartSpace/>");
  EXPECT_EQ(model::chart_source_xml(read), "<chartSpace/>");

  model::Chart copy = read;  // copies share the kept source
  EXPECT_EQ(copy.kept_source.get(), read.kept_source.get());
  EXPECT_EQ(model::chart_source_xml(copy), "<chartSpace/>");

  model::Chart retitled = read;
  // The title now differs from the copy kept beside the XML, so the XML no longer describes this
  // chart and isn't offered.
  retitled.title = "Profit";
  EXPECT_EQ(model::chart_source_xml(retitled), std::nullopt);

  // Moving a chart leaves its part as it was.
  model::Chart moved = read;
  moved.anchor.dx += 1;
  moved.id += 7;
  EXPECT_EQ(model::chart_source_xml(moved), "<chartSpace/>");

  // A chart that was never given a kept source has no XML to return.
  EXPECT_EQ(model::chart_source_xml(sample_chart()), std::nullopt);
}

}  // namespace

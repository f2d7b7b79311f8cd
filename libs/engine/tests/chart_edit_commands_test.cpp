/*
 * Checks how the chart commands choose their chart, what they change on it and how they refuse bad
 * input, and calls trendline_from_params directly for its defaults and limits. Most tests open
 * charted_book(), adjust a chart with chart_mut(), run commands by name and read the result with
 * chart_id(). Commands and chart_mut() can replace the workbook the engine holds, so references
 * from either helper have to be fetched again afterwards. The last test takes a mixed sequence of
 * commands through journal replay, undo and redo.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/cmd/chart/chart_edit_commands.h"
#include "engine_test_support.h"
#include "sheet_fixture.h"

namespace engine {
namespace {

using model::ChartKind;
using model::Color;
using model::LegendPos;
using namespace sheetfix;

using testing_support::error_or_empty;
using testing_support::expect_type_refused;

// Only the name and the values are set. Tests count on the rest staying at the model's defaults,
// for instance on a new series having no trendlines.
model::Series series_named(std::string name) {
  model::Series s;
  s.name = std::move(name);
  s.values = "Sales!$B$2:$B$4";
  return s;
}

// Title, legend and axis titles are left unset, and the element test relies on that when it checks
// that chart 5 still has no title and no legend.
model::Chart chart_of(uint32_t id, ChartKind kind, size_t series) {
  model::Chart c;
  c.id = id;
  c.kind = kind;
  c.anchor = {at("H2"), 5, 7, 400, 250, model::AnchorMode::MoveOnly};
  for (size_t i = 0; i < series; ++i) c.series.push_back(series_named("S" + std::to_string(i)));
  return c;
}

// Sales holds a 3 x 4 block at A1:D3 and three charts (ids 2, 5, 9); Other
// holds chart 7; "My Data" holds a 6 x 3 block at A1:C6.
model::Workbook charted_book() {
  model::Workbook wb = sheets_named({"Sales", "Other", "My Data", "Sheet3"});
  // The empty first entry keeps the index equal to the column; the loop starts at 1, so A1 stays
  // empty.
  const char* heads[] = {"", "North", "South", "East"};
  for (uint32_t c = 1; c < 4; ++c) put(wb, 0, core::cell_ref_text({0, c}), testcells::text(heads[c]));
  for (uint32_t r = 1; r < 3; ++r) {
    put(wb, 0, core::cell_ref_text({r, 0}), testcells::text(r == 1 ? "Jan" : "Feb"));
    for (uint32_t c = 1; c < 4; ++c) put(wb, 0, core::cell_ref_text({r, c}), number(10 * r + c));
  }
  for (uint32_t r = 0; r < 6; ++r)
    for (uint32_t c = 0; c < 3; ++c) put(wb, 2, core::cell_ref_text({r, c}), number(r + c + 1));
  model::Sheet& sales = model::make_sheet_mut(wb.sheets[0]);
  // The ids differ from the positions, so mixing up the two shows. Chart 9 is last and therefore
  // the target of commands without an id, and its clustered columns can carry trendlines.
  sales.charts = {chart_of(2, ChartKind::Line, 2), chart_of(5, ChartKind::ColumnClustered, 2),
                  chart_of(9, ChartKind::ColumnClustered, 2)};
  // Chart 7 exists in the workbook but not on the active sheet, which lets a test show that an id
  // is searched on that sheet only.
  model::make_sheet_mut(wb.sheets[1]).charts = {chart_of(7, ChartKind::Line, 1)};
  return wb;
}

// Returns a reference, so a miss cannot be signalled with null: it records a test failure and
// hands back a static blank chart, letting the caller run on to its own checks. A fatal ASSERT is
// not possible here, since it needs a function returning void.
const model::Chart& chart_id(const Engine& engine, uint32_t id, size_t sheet = 0) {
  for (const model::Chart& c : book(engine).sheets[sheet]->charts)
    if (c.id == id) return c;
  ADD_FAILURE() << "no chart " << id;
  static const model::Chart none;
  return none;
}

// A chart of Sales in a fresh copy of the published workbook, to set up a
// case between commands; valid until the next command runs.
model::Chart& chart_mut(Engine& engine, uint32_t id) {
  auto copy = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
  // The copy is published before the search, so the reference returned points into the workbook
  // the next command and chart_id() will read. No undo step is recorded for edits made this way.
  engine.documents[0].workbook = copy;
  model::Workbook& wb = *copy;
  for (model::Chart& c : model::make_sheet_mut(wb.sheets[0]).charts)
    if (c.id == id) return c;
  // A wrong id here is a mistake in the test's own setup, so it throws; GoogleTest reports the
  // exception as a failure of the running test.
  throw std::logic_error("no chart");
}

struct Failure {
  std::string id;
  json params;
  EngineError error;
};

// Takes a plain function pointer, so each row gets a newly built workbook and a lambda without
// captures can be passed. ASSERT_FALSE returns only from this helper, and the calling test carries
// on with its next statement.
void expect_failures(const std::vector<Failure>& cases, model::Workbook (*make)() = charted_book) {
  for (const Failure& f : cases) {
    Engine engine = open(make());
    CommandResult r = run(engine, f.id, f.params);
    ASSERT_FALSE(r) << f.id << " " << f.params.dump();
    EXPECT_EQ(r.error(), f.error) << f.id << " " << f.params.dump();
    EXPECT_TRUE(engine.documents[0].undo.empty()) << f.id << " " << f.params.dump();
  }
}

// Gridlines serve as a marker: they start off on all three charts, so after one command exactly
// the chart chosen has them.
TEST(ChartTarget, IdOrLastChartOfTheActiveSheet) {
  struct Case {
    json chart;
    uint32_t expect;
  } cases[] = {
      {5, 5},
      {2, 2},
      {json(), 9},
  };
  for (const Case& c : cases) {
    Engine engine = open(charted_book());
    json params = {{"element", "gridlines"}};
    // A null in the table stands for leaving the member out, not for sending null.
    if (!c.chart.is_null()) params["chart"] = c.chart;
    CommandResult r = run(engine, "chart.addElement", params);
    ASSERT_TRUE(r) << c.chart.dump() << error_or_empty(r);
    EXPECT_EQ(r.value(), (json{{"chart", c.expect}})) << c.chart.dump();
    for (const model::Chart& ch : book(engine).sheets[0]->charts)
      EXPECT_EQ(ch.gridlines, ch.id == c.expect) << c.chart.dump() << " chart " << ch.id;
  }
  // An id of another kind is refused rather than taken for the last chart.
  for (const json& wrong : {json(3.25), json("5"), json(-5), json(true), json(5.5)}) {
    // Fractions, text, a negative number and a boolean are all refused. Taking them as absent
    // would silently change chart 9.
    Engine engine = open(charted_book());
    expect_type_refused(engine, "chart.addElement", {{"element", "gridlines"}, {"chart", wrong}}, "chart");
  }
}

// The commands listed share one error whose subject is `chart` and not the command id, so the
// lookup behaves alike for them.
TEST(ChartTarget, MissingChartsAndNoWorkbook) {
  const EngineError no_chart = invalid_params_error("chart", "no chart on this sheet");
  // Chart 7 lies on another sheet; 4294967296 saturates to an id no chart has.
  expect_failures({{"chart.addElement", {{"chart", 7}}, no_chart},
                   {"chart.quickLayout", {{"chart", 4294967296ull}}, no_chart},
                   {"chart.changeColors", {{"chart", 99}}, no_chart},
                   {"chart.formatSelection", {{"chart", 99}}, no_chart},
                   {"chart.move", {{"chart", 99}}, no_chart},
                   {"chart.selectData", {{"chart", 99}, {"removeSeries", {0}}}, no_chart}});
  // With no charts at all there is no last chart to fall back on, so leaving out the id fails as
  // well. chart.shapeFill without a kind fails the same way, since it looks for a chart and not
  // for a shape.
  expect_failures({{"chart.addElement", json::object(), no_chart},
                   {"chart.shapeFill", {{"kind", "chart"}}, no_chart},
                   {"chart.shapeFill", json::object(), no_chart}},
                  [] { return sheets_named({"Empty"}); });
  EXPECT_EQ(engine_error_display(no_chart), "invalid parameters for `chart`: no chart on this sheet");

  Engine none = engine_new();
  for (const char* id : {"chart.addElement", "chart.quickLayout", "chart.move", "chart.shapeOutline"}) {
    CommandResult r = run(none, id, json::object());
    ASSERT_FALSE(r) << id;
    // Either kind is accepted: the test fixes that the command is refused when no workbook is
    // open, not which check refuses it.
    EXPECT_TRUE(r.error().kind == EngineErrorKind::NoWorkbook ||
                r.error().kind == EngineErrorKind::Unavailable)
        << id;
  }
}

// The steps share one engine and build on each other, so their order matters. They also rely on
// two defaults: a missing element means the title, and a missing `on` means true.
TEST(ChartAddElement, SwitchesEachElement) {
  Engine engine = open(charted_book());
  model::Chart& c = chart_mut(engine, 9);
  c.label_parts = {true, true, true};
  // An empty text is a title that is present, unlike an absent one. The axis title step below must
  // keep it and fill in only the y title.
  c.x_title = "";
  c.y2_title = "Secondary";

  ASSERT_TRUE(run(engine, "chart.addElement", json::object()));
  EXPECT_EQ(chart_id(engine, 9).title, "Chart Title");
  // Switching off stores an empty title, and switching on again treats it as missing and writes
  // the default. Axis titles differ: there an empty text is kept.
  ASSERT_TRUE(run(engine, "chart.addElement", {{"on", false}}));
  EXPECT_EQ(chart_id(engine, 9).title, "");
  ASSERT_TRUE(run(engine, "chart.addElement", {{"on", true}}));
  EXPECT_EQ(chart_id(engine, 9).title, "Chart Title");
  // A title with text in it must survive being switched on again.
  chart_mut(engine, 9).title = "Sales";
  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "title"}}));
  EXPECT_EQ(chart_id(engine, 9).title, "Sales");

  // Positions match in lower case only. "Right" is not recognised and falls back to the bottom, as
  // does a missing position, but one that is no text is refused.
  struct Legend {
    json position;
    LegendPos expect;
  } legends[] = {{"bottom", LegendPos::Bottom}, {"BOTTOM", LegendPos::Bottom}, {"Right", LegendPos::Bottom},
                 {json(), LegendPos::Bottom},   {"right", LegendPos::Right},   {"left", LegendPos::Left},
                 {"top", LegendPos::Top}};
  for (const Legend& l : legends) {
    json params = {{"element", "legend"}};
    if (!l.position.is_null()) params["position"] = l.position;
    ASSERT_TRUE(run(engine, "chart.addElement", params));
    EXPECT_EQ(chart_id(engine, 9).legend, l.expect) << l.position.dump();
  }
  expect_type_refused(engine, "chart.addElement", {{"element", "legend"}, {"position", 5}}, "position");
  // Switching off wins over a position given in the same call.
  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "legend"}, {"on", false}, {"position", "top"}}));
  EXPECT_EQ(chart_id(engine, 9).legend, LegendPos::None);

  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "dataLabels"}}));
  EXPECT_TRUE(chart_id(engine, 9).data_labels);
  // Showing the labels keeps the parts chosen in the setup above, while hiding them resets the
  // parts, so a later switch on does not bring them back.
  EXPECT_EQ(chart_id(engine, 9).label_parts, (model::LabelParts{true, true, true}));
  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "dataLabels"}, {"on", false}}));
  EXPECT_FALSE(chart_id(engine, 9).data_labels);
  EXPECT_EQ(chart_id(engine, 9).label_parts, model::LabelParts{});

  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "gridlines"}, {"on", true}}));
  EXPECT_TRUE(chart_id(engine, 9).gridlines);
  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "gridlines"}, {"on", false}}));
  EXPECT_FALSE(chart_id(engine, 9).gridlines);

  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "axisTitles"}}));
  EXPECT_EQ(chart_id(engine, 9).x_title, "");
  EXPECT_EQ(chart_id(engine, 9).y_title, "Axis Title");
  EXPECT_EQ(chart_id(engine, 9).y2_title, "Secondary");
  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "axisTitles"}, {"on", false}}));
  // Off removes all three titles, including the secondary one that the command did not create.
  EXPECT_FALSE(chart_id(engine, 9).x_title);
  EXPECT_FALSE(chart_id(engine, 9).y_title);
  EXPECT_FALSE(chart_id(engine, 9).y2_title);

  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "smooth"}}));
  for (const model::Series& s : chart_id(engine, 9).series) EXPECT_TRUE(s.smooth);
  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "smooth"}, {"on", false}}));
  for (const model::Series& s : chart_id(engine, 9).series) EXPECT_FALSE(s.smooth);
  // Other charts are never touched.
  EXPECT_FALSE(chart_id(engine, 5).title);
  EXPECT_EQ(chart_id(engine, 5).legend, LegendPos::None);

  chart_mut(engine, 9).series.clear();
  // With no series there is nothing to smooth, and that counts as success; adding a trendline in
  // the same state is an error.
  EXPECT_TRUE(run(engine, "chart.addElement", {{"element", "smooth"}}));
}

// Element names match by case, so "Title" is unknown. Chart 9 has two series, which makes 2 the
// first position out of range. The position is checked when removing too, as the row with `on`
// false shows.
TEST(ChartAddElement, Failures) {
  const std::string trend_kinds = "trendlines need a 2-D column, bar, line, area, scatter or bubble series";
  auto bad = [](std::string message) { return invalid_params_error("chart.addElement", message); };
  expect_failures({
      {"chart.addElement", {{"element", "Title"}}, bad("unknown element `Title`")},
      {"chart.addElement", {{"element", "trendline"}, {"series", 5}}, bad("no such series")},
      {"chart.addElement", {{"element", "trendline"}, {"series", 5}, {"on", false}}, bad("no such series")},
      {"chart.addElement",
       {{"element", "trendline"}, {"type", "cubic"}},
       bad("unknown trendline type `cubic`")},
      // The series is checked before the type.
      {"chart.addElement",
       {{"element", "trendline"}, {"type", "cubic"}, {"series", 2}},
       bad("no such series")},
      // A missing chart is reported before an unknown element.
      {"chart.addElement",
       {{"element", "nope"}, {"chart", 1}},
       invalid_params_error("chart", "no chart on this sheet")},
  });
  // Chart 9 accepts a trendline as clustered columns, so changing nothing but its kind makes the
  // kind the sole reason for the refusal.
  for (ChartKind kind : {ChartKind::ColumnStacked, ChartKind::BarStacked100, ChartKind::LineStacked,
                         ChartKind::AreaStacked, ChartKind::Pie, ChartKind::Radar}) {
    Engine engine = open(charted_book());
    chart_mut(engine, 9).kind = kind;
    CommandResult r = run(engine, "chart.addElement", {{"element", "trendline"}});
    ASSERT_FALSE(r) << int(kind);
    EXPECT_EQ(r.error(), bad(trend_kinds));
    for (const model::Series& s : chart_id(engine, 9).series) EXPECT_TRUE(s.trendlines.empty());
  }
  Engine engine = open(charted_book());
  // An empty chart has no series that could carry a trendline, so adding gives the same message as
  // an unsuitable kind. Removing from it succeeds.
  chart_mut(engine, 9).series.clear();
  CommandResult r = run(engine, "chart.addElement", {{"element", "trendline"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), bad(trend_kinds));
  EXPECT_TRUE(run(engine, "chart.addElement", {{"element", "trendline"}, {"on", false}}));
}

// Without a series number the first command gives both series a linear trendline; the second adds
// a power one to series 1 only. The counts 1 and 2 show that adding appends and does not replace.
TEST(ChartAddElement, TrendlinesAddUpAndGoByKind) {
  Engine engine = open(charted_book());
  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "trendline"}}));
  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "trendline"}, {"type", "power"}, {"series", 1}}));
  // Fetched after both commands and used only until the next one, which may put another workbook
  // in its place.
  const model::Chart& c = chart_id(engine, 9);
  ASSERT_EQ(c.series[0].trendlines.size(), 1u);
  ASSERT_EQ(c.series[1].trendlines.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<model::TrendKind::Linear>(c.series[1].trendlines[0].kind.form));
  EXPECT_TRUE(std::holds_alternative<model::TrendKind::Power>(c.series[1].trendlines[1].kind.form));

  // Removing acts on the chosen series only, and on a pie chart too.
  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "trendline"}, {"on", false}, {"series", 1}}));
  EXPECT_EQ(chart_id(engine, 9).series[0].trendlines.size(), 1u);
  EXPECT_TRUE(chart_id(engine, 9).series[1].trendlines.empty());
  // The kind restricts adding only: a chart turned into a pie can still lose the trendline it got
  // earlier.
  chart_mut(engine, 9).kind = ChartKind::Pie;
  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "trendline"}, {"on", false}}));
  EXPECT_TRUE(chart_id(engine, 9).series[0].trendlines.empty());

  // A combination chart judges each series by its own kind.
  model::Chart& combo = chart_mut(engine, 9);
  combo.kind = ChartKind::Combo;
  // The reference is to the chart and not to a series, so it stays valid when the vector grows;
  // the series are indexed afresh after that.
  combo.series.push_back(series_named("S2"));
  combo.series.push_back(series_named("S3"));
  combo.series[0].kind = ChartKind::Pie;
  combo.series[2].kind = ChartKind::Combo;
  combo.series[3].kind = ChartKind::ScatterLines;
  // The pie series is skipped silently because others can carry a trendline. Series 1, with no
  // kind set, and series 2, marked as a combination itself, both get one.
  ASSERT_TRUE(run(engine, "chart.addElement", {{"element", "trendline"}}));
  const std::vector<model::Series>& s = chart_id(engine, 9).series;
  EXPECT_TRUE(s[0].trendlines.empty());
  EXPECT_EQ(s[1].trendlines.size(), 1u);
  EXPECT_EQ(s[2].trendlines.size(), 1u);
  EXPECT_EQ(s[3].trendlines.size(), 1u);
  // Picking only the pie series leaves nothing that can carry one.
  CommandResult r = run(engine, "chart.addElement", {{"element", "trendline"}, {"series", 0}});
  EXPECT_FALSE(r);
}

// The order defaults to 2 and is held between 2 and 6, so 9 gives 6 and 1 gives 2, while 4.5 is no
// whole number and gives the default. The period is held between 2 and 255 in the same way.
// linearForecast is a linear trendline whose forward length defaults to 2, also for -1; for plain
// linear, a negative or textual length becomes 0. A type that is not text counts as linear.
TEST(TrendlineFromParams, KindsAndClamps) {
  using model::TrendKind;
  struct Case {
    json params;
    TrendKind::Polynomial poly;  // order when polynomial
    uint32_t period;             // when moving average
    // Follows the order of the alternatives in the variant: 0 linear, 1 exponential, 2
    // logarithmic, 3 polynomial, 4 power, 5 moving average. Reordering them there shifts these
    // numbers.
    size_t form;                 // variant index
    double forward, backward;
  } cases[] = {
      {json::object(), {}, 0, 0, 0, 0},
      {{{"type", 5}}, {}, 0, 0, 0, 0},
      {{{"type", "exponential"}}, {}, 0, 1, 0, 0},
      {{{"type", "logarithmic"}}, {}, 0, 2, 0, 0},
      {{{"type", "polynomial"}}, {2}, 0, 3, 0, 0},
      {{{"type", "polynomial"}, {"order", 1}}, {2}, 0, 3, 0, 0},
      {{{"type", "polynomial"}, {"order", 0}}, {2}, 0, 3, 0, 0},
      {{{"type", "polynomial"}, {"order", 4}}, {4}, 0, 3, 0, 0},
      {{{"type", "polynomial"}, {"order", 9}}, {6}, 0, 3, 0, 0},
      {{{"type", "polynomial"}, {"order", 4.5}}, {2}, 0, 3, 0, 0},
      {{{"type", "power"}}, {}, 0, 4, 0, 0},
      {{{"type", "movingAverage"}}, {}, 2, 5, 0, 0},
      {{{"type", "movingAverage"}, {"period", 1000}}, {}, 255, 5, 0, 0},
      {{{"type", "movingAverage"}, {"period", 1}}, {}, 2, 5, 0, 0},
      {{{"type", "movingAverage"}, {"period", 12}}, {}, 12, 5, 0, 0},
      {{{"type", "linearForecast"}}, {}, 0, 0, 2, 0},
      {{{"type", "linearForecast"}, {"forward", 5}}, {}, 0, 0, 5, 0},
      {{{"type", "linearForecast"}, {"forward", -1}}, {}, 0, 0, 2, 0},
      {{{"type", "linear"}, {"forward", -3}, {"backward", 1.5}}, {}, 0, 0, 0, 1.5},
      {{{"type", "linear"}, {"forward", "4"}, {"backward", 0}}, {}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Outcome<model::Trendline> t = trendline_from_params(c.params);
    ASSERT_TRUE(t) << c.params.dump();
    const model::Trendline& line = t.value();
    ASSERT_EQ(line.kind.form.index(), c.form) << c.params.dump();
    // The index was asserted just before, so a polynomial row cannot slip past this check by
    // holding another form.
    if (auto* p = std::get_if<TrendKind::Polynomial>(&line.kind.form)) {
      EXPECT_EQ(p->order, c.poly.order);
    }
    if (auto* m = std::get_if<TrendKind::MovingAverage>(&line.kind.form)) {
      EXPECT_EQ(m->period, c.period);
    }
    // The fallback of -1 occurs in no row, so a length left unset fails here and does not pass for
    // 0.
    EXPECT_EQ(line.forward.value_or(-1), c.forward) << c.params.dump();
    EXPECT_EQ(line.backward.value_or(-1), c.backward) << c.params.dump();
    EXPECT_FALSE(line.name || line.intercept || line.color || line.dash) << c.params.dump();
    EXPECT_FALSE(line.display_equation);
  }
  Outcome<model::Trendline> shown =
      trendline_from_params({{"displayEquation", true},
                             {"displayRSquared", true},
                             {"forward", std::numeric_limits<double>::infinity()}});
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown.value().display_equation);
  EXPECT_TRUE(shown.value().display_r_squared);
  // Infinity is not accepted as a length and becomes 0.
  EXPECT_EQ(shown.value().forward, 0.0);
  // Only a JSON true switches the equation on; the number 1 leaves it off without an error.
  EXPECT_FALSE(trendline_from_params({{"displayEquation", 1}}).value().display_equation);
}

// A missing layout, 0 and 7 all act as layout 1. Legend, labels, gridlines and axis titles follow
// the chosen layout, while the title and the series colours are left alone.
TEST(ChartQuickLayout, AppliesTheRowAndKeepsTitleAndSeries) {
  struct Case {
    json layout;
    LegendPos legend;
    // keeps_parts tells whether the percent part set below survives. It does only in layouts 2 and
    // 4, which show labels; the others reset the parts along with hiding them.
    bool labels, keeps_parts, grid, axis_titles;
  } cases[] = {
      {json(), LegendPos::Right, false, false, true, false},
      {0, LegendPos::Right, false, false, true, false},
      {7, LegendPos::Right, false, false, true, false},
      {1, LegendPos::Right, false, false, true, false},
      {2, LegendPos::Top, true, true, false, false},
      {3, LegendPos::Bottom, false, false, true, false},
      {4, LegendPos::Bottom, true, true, false, false},
      {5, LegendPos::None, false, false, true, true},
      {6, LegendPos::Right, false, false, true, true},
  };
  for (const Case& c : cases) {
    Engine engine = open(charted_book());
    model::Chart& ch = chart_mut(engine, 5);
    // These values are set so that both keeping and clearing can be seen. Layouts 5 and 6 must
    // keep "Time" and "Second" and fill in just the missing y title, and the other layouts must
    // remove the axis titles.
    ch.title = "Kept";
    ch.x_title = "Time";
    ch.y2_title = "Second";
    ch.label_parts.percent = true;
    ch.series[1].color = Color::from_rgb(0x123456);
    json params = {{"chart", 5}};
    if (!c.layout.is_null()) params["layout"] = c.layout;
    CommandResult r = run(engine, "chart.quickLayout", params);
    ASSERT_TRUE(r) << error_or_empty(r);
    EXPECT_EQ(r.value(), (json{{"chart", 5}}));
    const model::Chart& got = chart_id(engine, 5);
    const std::string what = c.layout.dump();
    EXPECT_EQ(got.legend, c.legend) << what;
    EXPECT_EQ(got.data_labels, c.labels) << what;
    EXPECT_EQ(got.label_parts.percent, c.keeps_parts) << what;
    EXPECT_EQ(got.gridlines, c.grid) << what;
    EXPECT_EQ(got.title, "Kept") << what;
    EXPECT_EQ(got.series[1].color, Color::from_rgb(0x123456)) << what;
    if (c.axis_titles) {
      EXPECT_EQ(got.x_title, "Time") << what;
      EXPECT_EQ(got.y_title, "Axis Title") << what;
      EXPECT_EQ(got.y2_title, "Second") << what;
    } else {
      EXPECT_FALSE(got.x_title || got.y_title || got.y2_title) << what;
    }
  }
  Engine engine = open(charted_book());
  expect_type_refused(engine, "chart.quickLayout", {{"chart", 5}, {"layout", "3"}}, "layout");
}

// Unreadable entries are dropped from the list and the rest repeat, so red and green give red,
// green, red for three series. A list with nothing usable in it gives way to the palette.
// "Accent2" with a capital is not recognised and, like "colorful" or no palette, clears the
// colours.
TEST(ChartChangeColors, ListsAndPalettes) {
  const Color red = Color::from_rgb(0xFF0000), green = Color::from_rgb(0x00FF00);
  const std::optional<Color> none;
  struct Case {
    json params;
    std::vector<std::optional<Color>> expect;
  } cases[] = {
      {{{"colors", {"#FF0000", "zz", "00FF00", 5}}}, {red, green, red}},
      {{{"colors", json::array()}, {"palette", "monochrome"}},
       {Color::from_theme(4, -400), Color::from_theme(4, -200), Color::from_theme(4, 0)}},
      {{{"colors", {"zz"}}, {"palette", "monochrome"}},
       {Color::from_theme(4, -400), Color::from_theme(4, -200), Color::from_theme(4, 0)}},
      {{{"palette", "colorful"}}, {none, none, none}},
      {json::object(), {none, none, none}},
      {{{"palette", "Accent2"}}, {none, none, none}},
  };
  for (const Case& c : cases) {
    Engine engine = open(charted_book());
    model::Chart& ch = chart_mut(engine, 9);
    // A third series is needed to see a list of two colours start over.
    ch.series.push_back(series_named("S2"));
    // The series start with a colour, so an expected empty colour proves that the command cleared
    // it.
    for (model::Series& s : ch.series) s.color = Color::from_rgb(0xABCDEF);
    CommandResult r = run(engine, "chart.changeColors", c.params);
    ASSERT_TRUE(r) << c.params.dump() << error_or_empty(r);
    EXPECT_EQ(r.value(), (json{{"chart", 9}}));
    const std::vector<model::Series>& s = chart_id(engine, 9).series;
    ASSERT_EQ(s.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(s[i].color, c.expect[i]) << c.params.dump() << " series " << i;
  }
  Engine engine = open(charted_book());
  // A single colour as plain text is no list and is refused, even though the palette next to it
  // could have been used.
  expect_type_refused(engine, "chart.changeColors", {{"colors", "#FF0000"}, {"palette", "accent2"}},
                      "colors");
  expect_type_refused(engine, "chart.changeColors", {{"palette", 3}}, "palette");
}

// Monochrome tints start at -400 and rise by 200 per series, so series 6 reaches 800 and later
// ones stay there. Unlimited, series 199 would get -400 + 199 * 200 = 39400, more than an int16_t
// holds, so the limit has to apply before the value is narrowed.
TEST(ChartChangeColors, ManySeriesReachTheLightestTint) {
  Engine engine = open(charted_book());
  model::Chart& ch = chart_mut(engine, 9);
  ch.series.assign(200, series_named("S"));
  ASSERT_TRUE(run(engine, "chart.changeColors", {{"palette", "monochrome"}}));
  const std::vector<model::Series>& s = chart_id(engine, 9).series;
  const int16_t first[] = {-400, -200, 0, 200, 400, 600};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(s[i].color, Color::from_theme(4, first[i])) << i;
  for (size_t i = 6; i < 200; ++i) ASSERT_EQ(s[i].color, Color::from_theme(4, 800)) << i;

  // The accent palette starts at -500 and rises by 250: series 5 gets 750, and series 6, which
  // would get 1000, is held at 800.
  ASSERT_TRUE(run(engine, "chart.changeColors", {{"palette", "accent6"}}));
  const int16_t accent[] = {-500, -250, 0, 250, 500, 750, 800, 800};
  for (size_t i = 0; i < 8; ++i)
    EXPECT_EQ(chart_id(engine, 9).series[i].color, Color::from_theme(9, accent[i]));

  chart_mut(engine, 9).series.clear();
  EXPECT_TRUE(run(engine, "chart.changeColors", {{"palette", "monochrome"}}));
}

// A chart command is one undo step, and replaying the journal on the
// original workbook gives the same charts.
TEST(ChartCommands, OneUndoStepAndJournalReplay) {
  Engine engine = open(charted_book());
  const std::vector<std::pair<std::string, json>> steps = {
      {"chart.addElement", {{"element", "trendline"}, {"type", "polynomial"}, {"order", 3}}},
      {"chart.quickLayout", {{"layout", 5}, {"chart", 5}}},
      {"chart.changeColors", {{"palette", "accent3"}}},
      {"chart.selectData", {{"range", "='My Data'!A1:C6"}, {"categories", "A1:A3"}}},
      {"chart.formatSelection", {{"series", 1}, {"color", "#5B9BD5"}}},
      {"chart.move", {{"chart", 2}, {"sheet", "Sheet3"}, {"at", "B2"}}},
  };
  // Writes the chart fields these steps change as text, with "-" for an absent value, so whole
  // states compare as strings. A new step that changes some other field needs that field added
  // here, or the check for a visible change below fails.
  auto snapshot = [](const Engine& e) {
    std::string out;
    for (const model::SheetSlot& sheet : book(e).sheets) {
      for (const model::Chart& c : sheet->charts) {
        out += sheet->name + "#" + std::to_string(c.id) + " " + core::cell_ref_text(c.anchor.cell) + " " +
               std::to_string(int(c.legend)) + c.y_title.value_or("-") + c.source.value_or("-") + "\n";
        for (const model::Series& s : c.series) {
          out += "  " + s.values + " " + s.categories.value_or("-") + " " +
                 std::to_string(s.trendlines.size()) + " " +
                 (s.color ? std::to_string(int(s.color->kind)) + ":" + std::to_string(s.color->rgb) + ":" +
                                std::to_string(s.color->tint)
                          : "auto") +
                 "\n";
        }
      }
    }
    return out;
  };
  // states[0] is the workbook before any command and states[i + 1] the one after step i; the undo
  // and redo loops depend on this offset.
  std::vector<std::string> states = {snapshot(engine)};
  for (const auto& [id, params] : steps) {
    CommandResult r = run(engine, id, params);
    ASSERT_TRUE(r) << id << error_or_empty(r);
    states.push_back(snapshot(engine));
    // A step without visible effect would make the later comparisons prove nothing, so each one
    // must differ from the state before it.
    EXPECT_NE(states.back(), states[states.size() - 2]) << id;
  }
  EXPECT_EQ(engine.documents[0].undo.size(), steps.size());

  Engine replay = open(charted_book());
  // Commands and parameters come from the journal and not from the list of steps, so this fails if
  // an entry was recorded incompletely. Entries marked as nested are not run on their own. The
  // replay comes before the undo loop, while the journal covers just the steps.
  for (const JournalEntry& entry : engine.journal) {
    if (!entry.nested) {
      ASSERT_TRUE(run(replay, entry.id, entry.params)) << entry.id;
    }
  }
  EXPECT_EQ(snapshot(replay), states.back());

  // Testing before decrementing lets the unsigned index run from 5 down to 0 without wrapping.
  // Undoing step i must give states[i], the state just before that step.
  for (size_t i = steps.size(); i-- > 0;) {
    ASSERT_TRUE(run(engine, "edit.undo"));
    EXPECT_EQ(snapshot(engine), states[i]) << steps[i].first;
  }
  // Redo runs forward through the same states, which shows that undoing all the steps lost none of
  // them.
  for (size_t i = 0; i < steps.size(); ++i) {
    ASSERT_TRUE(run(engine, "edit.redo"));
    EXPECT_EQ(snapshot(engine), states[i + 1]) << steps[i].first;
  }
}

}  // namespace
}  // namespace engine

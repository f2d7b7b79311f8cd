/*
 * Runs the chart commands by name against small workbooks built in memory and checks what they
 * leave behind: charts in the model, exact error texts, undo entries, the journal and queued
 * interface effects. A typical test fills a workbook, hands it to an engine with open, sends
 * commands with JSON parameters through run and reads the outcome back through charts. Cells and
 * ready-made charts are put in before open, because the workbook then belongs to the engine.
 * Tables of cases mostly open a new engine for each case, so that chart positions, ids and undo
 * entries start afresh. The last test needs no engine and calls the reference parser directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/cmd/insert/chart_commands.h"
#include "engine/cmd/insert/chart_recommend.h"
#include "engine_test_support.h"
#include "model/table.h"
#include "sheet_fixture.h"

namespace engine {
namespace {

using model::ChartKind;
using model::LegendPos;
using namespace sheetfix;

using testing_support::error_or_empty;

// Sales!B4:F10: a header row (Region, Q1..Q4) and six regions of figures.
model::Workbook sales_book() {
  // Cell positions are zero-based {row, column} pairs, so {3, 1} is B4 and {4, 2} is C5. The
  // expected references further down, such as Sales!$F$5:$F$10, depend on this exact place, and
  // the blank rows 1 to 3 matter to the whole-column test.
  model::Workbook wb = sheets_named({"Sales", "Other"});
  const char* heads[] = {"Region", "Q1", "Q2", "Q3", "Q4"};
  for (uint32_t c = 0; c < 5; ++c) put(wb, 0, core::cell_ref_text({3, 1 + c}), testcells::text(heads[c]));
  const char* regions[] = {"North", "South", "East", "West", "Central", "Online"};
  for (uint32_t r = 0; r < 6; ++r) {
    put(wb, 0, core::cell_ref_text({4 + r, 1}), testcells::text(regions[r]));
    // Each figure tells its own place: row r and column c give 100 * (r + 1) + c, so C5 holds 100,
    // D5 holds 101 and F10 holds 603. None is negative.
    for (uint32_t c = 0; c < 4; ++c)
      put(wb, 0, core::cell_ref_text({4 + r, 2 + c}), number(100 * (r + 1) + c));
  }
  return wb;
}

// The reference points into the workbook as it is at the call. A later command may grow the vector
// or exchange the sheet, so call this again after each command that changes charts, and copy
// whatever must outlive one.
const std::vector<model::Chart>& charts(const Engine& engine, size_t sheet = 0) {
  return book(engine).sheets[sheet]->charts;
}

// A selection of a date column with a text header and, apart from it, a
// column of figures: the dates are the categories, the figures the one
// series, named by its header.
TEST(InsertChart, TwoAreasTakeTheirFirstColumnAsCategories) {
  // Column B gets figures but no header and stays outside the selections below; if the gap between
  // the areas were charted too, it would show up as an extra series.
  model::Workbook wb = sheets_named({"Log"});
  put(wb, 0, "A1", testcells::text("Date"));
  put(wb, 0, "C1", testcells::text("Sales"));
  put(wb, 0, "D1", testcells::text("Cost"));
  for (uint32_t r = 1; r <= 5; ++r) {
    // Rows 2 to 6 get the numbers 45293 to 45297. Since they are not texts, column A can't be
    // recognised as labels by its content; it becomes the categories because it is the first
    // column of the first area.
    put(wb, 0, core::cell_ref_text({r, 0}), number(45292 + r));  // dates are numbers
    put(wb, 0, core::cell_ref_text({r, 1}), number(7));
    put(wb, 0, core::cell_ref_text({r, 2}), number(10 * r));
    put(wb, 0, core::cell_ref_text({r, 3}), number(r));
  }
  Engine engine = open(std::move(wb));
  struct Case {
    const char* selection;
    std::vector<std::array<const char*, 3>> series;  // name, categories, values
  };
  // The first two selections start at the header row, so their series are named by reference to C1
  // and D1. The third starts at row 2, where C2 already holds a figure, so there is no header and
  // no name is expected.
  const Case cases[] = {
      {"A1:A6,C1:C6", {{"Log!$C$1", "Log!$A$2:$A$6", "Log!$C$2:$C$6"}}},
      {"A1:A6,C1:D6",
       {{"Log!$C$1", "Log!$A$2:$A$6", "Log!$C$2:$C$6"}, {"Log!$D$1", "Log!$A$2:$A$6", "Log!$D$2:$D$6"}}},
      {"A2:A6,C2:C6", {{"", "Log!$A$2:$A$6", "Log!$C$2:$C$6"}}},
  };
  // One engine serves all the cases and the charts pile up on the sheet, which is why the newest
  // is read with back().
  for (const Case& c : cases) {
    ASSERT_TRUE(run(engine, "selection.set", {{"range", c.selection}}));
    CommandResult made = run(engine, "insert.chart", {{"type", "line"}});
    ASSERT_TRUE(made) << error_or_empty(made);
    const model::Chart& chart = charts(engine).back();
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // count.
    ASSERT_EQ(chart.series.size(), c.series.size()) << c.selection;
    for (size_t i = 0; i < c.series.size(); ++i) {
      // value_or makes a missing name compare equal to the empty text in the case table, so this
      // check doesn't tell the two apart.
      EXPECT_EQ(chart.series[i].name.value_or(""), c.series[i][0]) << c.selection;
      EXPECT_EQ(chart.series[i].categories.value_or(""), c.series[i][1]) << c.selection;
      EXPECT_EQ(chart.series[i].values, c.series[i][2]) << c.selection;
    }
  }
  // Areas over different rows are no table: the last one is charted alone.
  ASSERT_TRUE(run(engine, "selection.set", {{"range", "A1:A6,C2:C4"}}));
  // A1:A6 covers six rows and C2:C4 only three. The first cell of the last area holds the figure
  // 10, so no header is split off and all three cells are values.
  ASSERT_TRUE(run(engine, "insert.chart", {{"type", "line"}}));
  ASSERT_EQ(charts(engine).back().series.size(), 1u);
  EXPECT_EQ(charts(engine).back().series[0].values, "Log!$C$2:$C$4");
}

// The user's Insert Chart asks the interface to select the new chart;
// Recommended Charts selects its own and queues nothing.
TEST(InsertChart, AsksTheInterfaceToSelectTheNewChart) {
  Engine engine = open(sales_book());
  ASSERT_TRUE(run(engine, "selection.set", {{"range", "B4:F10"}}));
  // Drops whatever opening and selecting may have queued, so that the count of two below belongs
  // to the two inserts alone.
  engine.ui_effects.clear();
  CommandResult first = run(engine, "insert.chart", {{"type", "column"}});
  ASSERT_TRUE(first) << error_or_empty(first);
  CommandResult second = run(engine, "insert.chart", {{"type", "line"}, {"at", "K20"}});
  ASSERT_TRUE(second) << error_or_empty(second);
  ASSERT_EQ(engine.ui_effects.size(), 2u);
  // Effects are queued in the order of the inserts, so effect i must carry the id of chart i.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(engine.ui_effects[i].kind, UiEffect::Kind::SelectChart);
    EXPECT_EQ(engine.ui_effects[i].chart, charts(engine)[i].id);
  }
  EXPECT_NE(charts(engine)[0].id, charts(engine)[1].id);

  engine.ui_effects.clear();
  ASSERT_TRUE(run(engine, "insert.recommendedCharts", json::object()));
  EXPECT_TRUE(engine.ui_effects.empty());
}

TEST(InsertChart, FromTheSelectionWithGivenTitleAndPlace) {
  // The first insert passes no range, so its data has to come from the selection; the later ones
  // pass a range, which wins over the selection that is still set.
  Engine engine = open(sales_book());
  ASSERT_TRUE(run(engine, "selection.set", {{"range", "B4:F10"}}));
  CommandResult r = run(
      engine, "insert.chart",
      {{"type", "column"}, {"title", "Revenue by Region"}, {"at", "K3"}, {"width", 460}, {"height", 270}});
  ASSERT_TRUE(r) << error_or_empty(r);
  ASSERT_EQ(charts(engine).size(), 1u);
  const model::Chart& c = charts(engine)[0];
  // The extra parentheses around the json value are needed: the preprocessor would otherwise take
  // the comma inside the braces as a separator of macro arguments.
  EXPECT_EQ(r.value(), (json{{"chart", c.id}}));
  EXPECT_EQ(c.id, 1u);
  EXPECT_EQ(c.kind, ChartKind::ColumnClustered);
  EXPECT_EQ(c.title, "Revenue by Region");
  EXPECT_EQ(c.anchor.cell, at("K3"));
  EXPECT_EQ(c.anchor.width, 460.0f);
  EXPECT_EQ(c.anchor.height, 270.0f);
  EXPECT_EQ(c.anchor.dx, 0.0f);
  EXPECT_EQ(c.anchor.mode, model::AnchorMode::MoveAndSize);
  EXPECT_EQ(c.source, "Sales!B4:F10");
  // Seven rows by five columns are not wide enough for series by rows, so each column of figures
  // becomes a series.
  EXPECT_FALSE(c.by_rows);
  EXPECT_EQ(c.legend, LegendPos::Bottom);
  EXPECT_TRUE(c.gridlines);
  EXPECT_FALSE(c.data_labels);
  EXPECT_EQ(c.style, 2u);
  // Five columns less the label column B leave four series, C to F, so index 3 is column F.
  ASSERT_EQ(c.series.size(), 4u);
  EXPECT_EQ(c.series[0].name, "Sales!$C$4");
  EXPECT_EQ(c.series[0].categories, "Sales!$B$5:$B$10");
  EXPECT_EQ(c.series[3].values, "Sales!$F$5:$F$10");

  // A single header column as the range: one series named after its header.
  CommandResult pie =
      run(engine, "insert.chart",
          {{"range", "B4:B10"}, {"type", "pie"}, {"title", "Share of Annual Total"}, {"at", "K19"}});
  ASSERT_TRUE(pie) << error_or_empty(pie);
  // Read only after the second insert. The reference c from the first chart is not used from here
  // on, since adding a chart may move the vector's elements.
  const model::Chart& p = charts(engine)[1];
  EXPECT_EQ(p.id, 2u);
  EXPECT_EQ(p.kind, ChartKind::Pie);
  EXPECT_EQ(p.legend, LegendPos::Right);
  EXPECT_FALSE(p.gridlines);
  ASSERT_EQ(p.series.size(), 1u);
  EXPECT_EQ(p.series[0].values, "Sales!$B$5:$B$10");

  // The budget sample's bar chart over B4:D14 with only three wide data rows.
  CommandResult bar = run(engine, "insert.chart", {{"range", "B4:D14"}, {"type", "bar"}, {"at", "H3"}});
  // Rows 11 to 14 of this range are blank in the sales book, and the insert has to accept them.
  ASSERT_TRUE(bar) << error_or_empty(bar);
  EXPECT_EQ(charts(engine)[2].kind, ChartKind::BarClustered);
}

TEST(InsertChart, DefaultsFromTheCurrentRegion) {
  Engine engine = open(sales_book());
  // A single cell inside the block is enough: C6 grows to the whole filled block around it,
  // B4:F10, before the chart is laid out.
  ASSERT_TRUE(run(engine, "selection.set", {{"cell", "C6"}}));
  CommandResult r = run(engine, "insert.chart");
  ASSERT_TRUE(r) << error_or_empty(r);
  const model::Chart& c = charts(engine)[0];
  EXPECT_EQ(c.source, "Sales!B4:F10");
  // F is column 5 counted from zero, plus two is 7, which is H; the row is that of the range's
  // top, 4.
  EXPECT_EQ(c.anchor.cell, at("H4"));  // first row, two columns past the last
  EXPECT_EQ(c.anchor.width, 480.0f);
  EXPECT_EQ(c.anchor.height, 288.0f);
  EXPECT_EQ(c.title, "Chart Title");
}

TEST(InsertChart, TitlesKindsAndLayout) {
  struct Case {
    const char* what;
    json params;
    // Three outcomes are kept apart: nullopt is a chart without a title, "" a title given as
    // empty, and anything else the text shown. A plain string would merge the first two.
    std::optional<std::string> title;
    ChartKind kind;
    bool by_rows;
    size_t series;
  };
  // The direction follows the shape of the range. B4:F6 has 5 columns and 3 rows, and 5 > 3 + 1,
  // so rows 5 and 6 become the two series; B4:F10 has 5 columns and 7 rows and stays by columns.
  // Type names are matched by exact case, and one that is not known falls back to a clustered
  // column instead of an error.
  const Case cases[] = {
      {"one named series is titled by its name",
       {{"range", "B4:C10"}},
       "Q1",
       ChartKind::ColumnClustered,
       false,
       1},
      {"one unnamed series has no title",
       {{"range", "C5:C10"}},
       std::nullopt,
       ChartKind::ColumnClustered,
       false,
       1},
      {"two unnamed series", {{"range", "C5:D10"}}, "Chart Title", ChartKind::ColumnClustered, false, 2},
      {"an empty title stays empty",
       {{"range", "B4:F10"}, {"title", ""}},
       "",
       ChartKind::ColumnClustered,
       false,
       4},
      {"a capital Pie is a column chart",
       {{"range", "B4:F10"}, {"type", "Pie"}},
       "Chart Title",
       ChartKind::ColumnClustered,
       false,
       4},
      {"wider than tall plus one: by rows",
       {{"range", "B4:F6"}},
       "Chart Title",
       ChartKind::ColumnClustered,
       true,
       2},
      {"scatter takes the first series as x",
       {{"range", "C5:E10"}, {"type", "scatter"}},
       "Chart Title",
       ChartKind::Scatter,
       false,
       2},
      {"stacked bar",
       {{"range", "B4:F10"}, {"type", "bar"}, {"subtype", "stacked"}},
       "Chart Title",
       ChartKind::BarStacked,
       false,
       4},
      {"auto picks the first recommendation",
       {{"range", "B4:C10"}, {"type", "auto"}},
       "Q1",
       ChartKind::ColumnClustered,
       false,
       1},
  };
  for (const Case& c : cases) {
    // A new engine for each case keeps its chart at index 0.
    Engine engine = open(sales_book());
    CommandResult r = run(engine, "insert.chart", c.params);
    ASSERT_TRUE(r) << c.what << ": " << error_or_empty(r);
    const model::Chart& chart = charts(engine)[0];
    EXPECT_EQ(chart.title, c.title) << c.what;
    EXPECT_EQ(chart.kind, c.kind) << c.what;
    EXPECT_EQ(chart.by_rows, c.by_rows) << c.what;
    EXPECT_EQ(chart.series.size(), c.series) << c.what;
  }
}

TEST(InsertChart, SheetModeAndPlaceAtTheRightEdge) {
  Engine engine = open(sales_book());
  // Sales stays the active sheet; the sheet parameter alone sends the chart to Other, which is why
  // index 1 gains a chart and index 0 stays empty.
  CommandResult r =
      run(engine, "insert.chart", {{"sheet", "Other"}, {"range", "A1:B3"}, {"mode", "oneCell"}});
  ASSERT_TRUE(r) << error_or_empty(r);
  ASSERT_EQ(charts(engine, 1).size(), 1u);
  EXPECT_TRUE(charts(engine, 0).empty());
  const model::Chart& c = charts(engine, 1)[0];
  EXPECT_EQ(c.anchor.mode, model::AnchorMode::MoveOnly);
  EXPECT_EQ(c.source, "Other!A1:B3");
  // An empty column counts as labels: it gives the categories.
  EXPECT_EQ(c.series[0].categories, "Other!$A$1:$A$3");
  EXPECT_EQ(c.series[0].values, "Other!$B$1:$B$3");
  // No sheet is named here, so the chart lands on Sales. The placement is also given under the key
  // anchorMode, where the insert above used mode; both keys are read.
  ASSERT_TRUE(run(engine, "insert.chart", {{"range", "XFC1:XFD3"}, {"anchorMode", "absolute"}}));
  // Two columns right of the last column would lie outside the sheet.
  EXPECT_EQ(charts(engine, 0)[0].anchor.cell, (core::CellRef{0, core::kLastCol}));
  EXPECT_EQ(charts(engine, 0)[0].anchor.mode, model::AnchorMode::Absolute);
}

// Ids are shared by charts and tables across all sheets. With charts 1 and 4 on Sales and table 7
// on Other, the next id is 7 + 1 = 8. Looking at the charts alone would give 5, and counting the
// three objects would give 4, which is already taken.
TEST(InsertChart, IdFollowsEveryObjectOfTheWorkbook) {
  model::Workbook wb = sales_book();
  model::Sheet& sales = model::make_sheet_mut(wb.sheets[0]);
  sales.charts.resize(2);
  sales.charts[0].id = 1;
  sales.charts[1].id = 4;
  model::Table table;
  table.id = 7;
  table.name = "T";
  table.range = testcells::rr("A1:B2");
  model::make_sheet_mut(wb.sheets[1]).tables.push_back(table);
  Engine engine = open(std::move(wb));
  CommandResult r = run(engine, "insert.chart", {{"range", "B4:F10"}});
  ASSERT_TRUE(r) << error_or_empty(r);
  EXPECT_EQ(r.value(), (json{{"chart", 8}}));
}

TEST(InsertChart, Errors) {
  struct Case {
    const char* what;
    json params;
    const char* error;
  };
  // ALM is column 1,001 (1 * 676 + 12 * 26 + 13), so A1:ALM1000 is one column over the limit. Some
  // errors name the command and others a parameter such as `range` or `cell`; the texts are
  // compared whole, so rewording one means changing it here too.
  const Case cases[] = {
      {"1,001,000 cells",
       {{"range", "A1:ALM1000"}},
       "invalid parameters for `insert.chart`: range too large for a chart"},
      {"bad range", {{"range", "B4:"}}, "invalid parameters for `range`: not a range: `B4:`"},
      {"bad at",
       {{"range", "B4:F10"}, {"at", "nowhere"}},
       "invalid parameters for `cell`: invalid cell reference `nowhere` for `at`"},
      {"at on another sheet",
       {{"range", "B4:F10"}, {"at", "Other!A1"}},
       "invalid parameters for `cell`: `Other!A1` for `at` names a sheet other than the one this command "
       "works on"},
      {"unknown sheet",
       {{"range", "B4:F10"}, {"sheet", "Nope"}},
       "invalid parameters for `sheet`: no sheet named `Nope`"},
      {"auto over texts", {{"range", "B5:B10"}, {"type", "auto"}}, "Select data for the chart first."},
  };
  for (const Case& c : cases) {
    Engine engine = open(sales_book());
    CommandResult r = run(engine, "insert.chart", c.params);
    EXPECT_EQ(error_or_empty(r), c.error) << c.what;
    // A refused command must leave nothing behind: neither a chart nor an undo entry that would
    // undo nothing.
    EXPECT_TRUE(charts(engine).empty()) << c.what;
    EXPECT_TRUE(engine.documents[0].undo.empty()) << c.what;
  }
  // 1,000 by 1,000 cells is still allowed.
  Engine engine = open(sales_book());
  // ALL is column 1,000, one before ALM, so this range is exactly 1,000,000 cells and shows that
  // the limit itself is included.
  EXPECT_TRUE(run(engine, "insert.chart", {{"range", "A1:ALL1000"}}));
  // Without a workbook the precondition refuses.
  Engine empty = engine_new();
  EXPECT_EQ(error_or_empty(run(empty, "insert.chart")),
            "command `insert.chart` is not available right now: no workbook open");
}

TEST(InsertChart, UndoRedoAndJournal) {
  Engine engine = open(sales_book());
  ASSERT_TRUE(run(engine, "insert.chart", {{"range", "B4:F10"}}));
  ASSERT_EQ(charts(engine).size(), 1u);
  // The undo entry carries a readable label, while the journal records the command's id.
  EXPECT_EQ(engine.documents[0].undo.back().label, "Insert Chart");
  EXPECT_EQ(engine.journal[engine.journal.size() - 1].id, "insert.chart");
  ASSERT_TRUE(run(engine, "edit.undo"));
  EXPECT_TRUE(charts(engine).empty());
  // Redo has to bring the chart back from the state undo took away, without the command being sent
  // again.
  ASSERT_TRUE(run(engine, "edit.redo"));
  EXPECT_EQ(charts(engine).size(), 1u);
}

TEST(InsertRecommendedCharts, AutoUnlessATypeIsGiven) {
  Engine engine = open(sales_book());
  // Two number columns without headers: scatter first.
  ASSERT_TRUE(run(engine, "insert.recommendedCharts", {{"range", "C5:D10"}}));
  EXPECT_EQ(charts(engine).back().kind, ChartKind::Scatter);
  // The same range as before, so only the given type can account for the line chart: a type in the
  // parameters wins over the recommendation.
  ASSERT_TRUE(run(engine, "insert.recommendedCharts", {{"range", "C5:D10"}, {"type", "line"}}));
  EXPECT_EQ(charts(engine).back().kind, ChartKind::Line);
  // B5:B10 holds only region names. With no figures there is nothing to recommend, and the refusal
  // has the same text as insert.chart with type auto.
  EXPECT_EQ(error_or_empty(run(engine, "insert.recommendedCharts", {{"range", "B5:B10"}})),
            "Select data for the chart first.");
}

TEST(ChartRecommendations, ByShapeOfTheData) {
  struct Case {
    const char* what;
    std::vector<double> numbers;  // one label column beside one number column
    std::vector<std::string> labels;
  };
  // Puts labels L0, L1, ... in column A and the numbers beside them in column B, from row 1 and
  // without a header, so the number of rows equals the number of data points.
  auto book_with = [](const std::vector<double>& numbers) {
    model::Workbook wb = sheets_named({"S"});
    for (uint32_t r = 0; r < numbers.size(); ++r) {
      put(wb, 0, core::cell_ref_text({r, 0}), testcells::text("L" + std::to_string(r)));
      put(wb, 0, core::cell_ref_text({r, 1}), number(numbers[r]));
    }
    return wb;
  };
  // The three lists differ in one respect each. One negative value among twelve drops Pie and
  // Doughnut, which can't show it as a share; a thirteenth point passes the limit for few
  // categories, and Line moves to the front.
  std::vector<double> twelve(12, 5.0);
  std::vector<double> negative = twelve;
  negative[3] = -1;
  std::vector<double> thirteen(13, 5.0);
  const Case cases[] = {
      {"12 non-negative",
       twelve,
       {"Clustered Column", "Clustered Bar", "Pie", "Doughnut", "Line with Markers"}},
      {"one negative", negative, {"Clustered Column", "Clustered Bar", "Line with Markers"}},
      {"13 rows", thirteen, {"Line", "Clustered Column", "Area"}},
  };
  for (const Case& c : cases) {
    Engine engine = open(book_with(c.numbers));
    // The range ends at the last filled row, A1:B12 or A1:B13; a longer one would add blank rows
    // to the count being tested.
    CommandResult r =
        run(engine, "insert.chartRecommendations", {{"range", "A1:B" + std::to_string(c.numbers.size())}});
    ASSERT_TRUE(r) << c.what << ": " << error_or_empty(r);
    std::vector<std::string> labels;
    // The labels are collected in the order returned, and the comparison depends on that order:
    // type auto inserts the first recommendation.
    for (const json& e : r.value()) labels.push_back(e["label"]);
    EXPECT_EQ(labels, c.labels) << c.what;
  }

  Engine engine = open(sales_book());
  CommandResult many = run(engine, "insert.chartRecommendations", {{"range", "B4:F10"}});
  ASSERT_TRUE(many) << error_or_empty(many);
  EXPECT_EQ(many.value().size(), 5u);
  EXPECT_EQ(many.value()[4], (json{{"type", "bar"}, {"subtype", "stacked"}, {"label", "Stacked Bar"}}));
  // C4:D10 has the headers Q1 and Q2 but no label column. Scatter comes first here just as it does
  // for the same two columns without headers.
  CommandResult scatter = run(engine, "insert.chartRecommendations", {{"range", "C4:D10"}});
  ASSERT_TRUE(scatter);
  EXPECT_EQ(scatter.value()[0]["label"], "Scatter");
  // Reads only: no journal entry, no undo entry.
  EXPECT_TRUE(engine.documents[0].undo.empty());
  EXPECT_TRUE(engine.journal.empty());
}

TEST(ChartSet, EachParameter) {
  struct Case {
    const char* what;
    json params;
    // Each case looks at different fields, so it brings its own check instead of a column of
    // expected values.
    std::function<void(const model::Chart&)> check;
  };
  // Numbers out of range are pulled to the nearest limit, not refused: style stays within 1 to 16
  // and width within 20 to 10000. An unknown legend word, here the capitalised Top, gives Bottom.
  const Case cases[] = {
      {"style 0 stores 1", {{"style", 0}}, [](const model::Chart& c) { EXPECT_EQ(c.style, 1u); }},
      {"style 40 stores 16", {{"style", 40}}, [](const model::Chart& c) { EXPECT_EQ(c.style, 16u); }},
      {"width 5 stores 20", {{"width", 5}}, [](const model::Chart& c) { EXPECT_EQ(c.anchor.width, 20.0f); }},
      {"width 20000 stores 10000",
       {{"width", 20000}},
       [](const model::Chart& c) { EXPECT_EQ(c.anchor.width, 10000.0f); }},
      {"height and offsets",
       {{"height", 300}, {"dx", -4}, {"dy", 2.5}},
       [](const model::Chart& c) {
         EXPECT_EQ(c.anchor.height, 300.0f);
         // Offsets may be negative and fractional; unlike the width they are not raised to a
         // minimum.
         EXPECT_EQ(c.anchor.dx, -4.0f);
         EXPECT_EQ(c.anchor.dy, 2.5f);
       }},
      {"title null removes it", {{"title", nullptr}}, [](const model::Chart& c) { EXPECT_FALSE(c.title); }},
      {"title null removes it", {{"title", nullptr}}, [](const model::Chart& c) { EXPECT_FALSE(c.title); }},
      {"titles",
       {{"title", "T"}, {"xTitle", "X"}, {"yTitle", "Y"}},
       [](const model::Chart& c) {
         EXPECT_EQ(c.title, "T");
         EXPECT_EQ(c.x_title, "X");
         EXPECT_EQ(c.y_title, "Y");
       }},
      {"legend Top is Bottom",
       {{"legend", "Top"}},
       [](const model::Chart& c) { EXPECT_EQ(c.legend, LegendPos::Bottom); }},
      {"legend none",
       {{"legend", "none"}},
       [](const model::Chart& c) { EXPECT_EQ(c.legend, LegendPos::None); }},
      {"legend left",
       {{"legend", "left"}},
       [](const model::Chart& c) { EXPECT_EQ(c.legend, LegendPos::Left); }},
      {"flags",
       {{"dataLabels", true}, {"gridlines", false}},
       [](const model::Chart& c) {
         // Both values are the opposite of what a new column chart has, so a flag that was ignored
         // would be noticed.
         EXPECT_TRUE(c.data_labels);
         EXPECT_FALSE(c.gridlines);
       }},
      {"type keeps the series",
       {{"type", "scatter"}},
       [](const model::Chart& c) {
         // Only the kind changes. The series are not laid out again, so the first column is not
         // turned into x values as it is when a scatter chart is inserted from a range.
         EXPECT_EQ(c.kind, ChartKind::Scatter);
         EXPECT_EQ(c.series.size(), 4u);
       }},
      {"subtype alone does nothing",
       {{"subtype", "stacked"}},
       [](const model::Chart& c) { EXPECT_EQ(c.kind, ChartKind::ColumnClustered); }},
      {"at", {{"at", "A20"}}, [](const model::Chart& c) { EXPECT_EQ(c.anchor.cell, at("A20")); }},
  };
  for (const Case& c : cases) {
    Engine engine = open(sales_book());
    // The title Old gives the title cases something to replace or remove; without it, a null title
    // could pass by doing nothing.
    ASSERT_TRUE(run(engine, "insert.chart", {{"range", "B4:F10"}, {"title", "Old"}}));
    CommandResult r = run(engine, "chart.set", c.params);
    ASSERT_TRUE(r) << c.what << ": " << error_or_empty(r);
    EXPECT_EQ(r.value(), json()) << c.what;
    // The checks inside the case functions don't print which case they belong to; the trace adds
    // its name to their failures.
    SCOPED_TRACE(c.what);
    c.check(charts(engine)[0]);
  }
  // Flags of another type are refused and change nothing.
  Engine engine = open(sales_book());
  // A chart has to exist, so that the refusals below come from the type of the value and not from
  // a missing chart.
  ASSERT_TRUE(run(engine, "insert.chart", {{"range", "B4:F10"}}));
  engine::testing_support::expect_type_refused(engine, "chart.set", {{"dataLabels", 1}}, "dataLabels");
  engine::testing_support::expect_type_refused(engine, "chart.set", {{"gridlines", "no"}}, "gridlines");
}

TEST(ChartSet, FindsTheChartById) {
  Engine engine = open(sales_book());
  ASSERT_TRUE(run(engine, "insert.chart", {{"range", "B4:F10"}}));
  ASSERT_TRUE(run(engine, "insert.chart", {{"range", "B4:C10"}}));
  // Chart 1 is not the last one, so this passes only if the id is really looked up; chart 2 must
  // keep the default style 2.
  ASSERT_TRUE(run(engine, "chart.set", {{"chart", 1}, {"style", 3}}));
  EXPECT_EQ(charts(engine)[0].style, 3u);
  EXPECT_EQ(charts(engine)[1].style, 2u);
  // Another JSON type is refused rather than taken for the last chart.
  EXPECT_EQ(error_or_empty(run(engine, "chart.set", {{"chart", "1"}, {"style", 5}})),
            "invalid parameters for `chart.set`: `chart` must be a whole number (0 or more)");
  EXPECT_EQ(charts(engine)[1].style, 2u);
  EXPECT_EQ(error_or_empty(run(engine, "chart.set", {{"chart", 99}})),
            "invalid parameters for `chart`: no such chart");
  EXPECT_EQ(error_or_empty(run(engine, "chart.set", {{"chart", 1}, {"at", "bad"}})),
            "invalid parameters for `cell`: invalid cell reference `bad` for `at`");
  // Charts are looked for on the active sheet only. Other has none, so a delete without an id
  // finds no last chart and fails like an unknown id.
  ASSERT_TRUE(run(engine, "sheet.activate", {{"sheet", "Other"}}));
  EXPECT_EQ(error_or_empty(run(engine, "chart.delete")), "invalid parameters for `chart`: no such chart");
}

TEST(ChartSwitchRowColumn, TwiceGivesBackTheLayoutWithoutSeriesFormats) {
  Engine engine = open(sales_book());
  ASSERT_TRUE(run(engine, "insert.chart", {{"range", "B4:F10"}}));
  // Has to be a copy: a reference would not keep the layout from before the two switches.
  const std::vector<model::Series> first = charts(engine)[0].series;
  ASSERT_TRUE(run(engine, "chart.switchRowColumn"));
  const model::Chart& switched = charts(engine)[0];
  EXPECT_TRUE(switched.by_rows);
  // The six region rows become the series, and the quarter headers C4:F4 take over as categories.
  ASSERT_EQ(switched.series.size(), 6u);
  EXPECT_EQ(switched.series[0].name, "Sales!$B$5");
  EXPECT_EQ(switched.series[0].categories, "Sales!$C$4:$F$4");
  EXPECT_EQ(switched.series[0].values, "Sales!$C$5:$F$5");
  ASSERT_TRUE(run(engine, "chart.switchRowColumn"));
  // Whole series are compared, which works because a newly inserted chart has no series formats to
  // lose; the next test shows a colour being dropped.
  EXPECT_EQ(charts(engine)[0].series, first);
  EXPECT_FALSE(charts(engine)[0].by_rows);
}

TEST(ChartSwitchRowColumn, InfersAMissingSourceAndPullsWholeColumnsIn) {
  model::Workbook wb = sales_book();
  // Three charts are put straight into the model. Chart 3 has series but no source, chart 4 has a
  // source of whole columns and no series, and chart 5 has a series name that is plain text, not a
  // reference. They sit at positions 0, 1 and 2, while the commands address them by id.
  model::Chart chart;
  chart.id = 3;
  model::Series s;
  s.name = "Sales!$C$4";
  s.categories = "Sales!$B$5:$B$10";
  s.values = "Sales!$C$5:$C$10";
  s.color = model::Color::from_rgb(0xFF0000);
  chart.series = {s};
  model::make_sheet_mut(wb.sheets[0]).charts.push_back(chart);
  model::Chart whole;
  whole.id = 4;
  whole.source = "sales!B:C";
  model::make_sheet_mut(wb.sheets[0]).charts.push_back(whole);
  model::Chart literal;
  literal.id = 5;
  model::Series named;
  named.values = "Sales!$C$5:$C$10";
  named.name = "Total";
  literal.series = {named};
  model::make_sheet_mut(wb.sheets[0]).charts.push_back(literal);
  Engine engine = open(std::move(wb));

  ASSERT_TRUE(run(engine, "chart.switchRowColumn", {{"chart", 3}}));
  const model::Chart& c = charts(engine)[0];
  // The source is the rectangle around all the references of the series: name C4, categories
  // B5:B10 and values C5:C10 together span B4:C10.
  EXPECT_EQ(c.source, "Sales!B4:C10");
  EXPECT_TRUE(c.by_rows);
  ASSERT_EQ(c.series.size(), 6u);
  // Switching builds new series from the source, so the red set on the old one is gone.
  EXPECT_FALSE(c.series[0].color);

  // Whole columns become the rows in use, B1:C10: row 1 holds no text, so
  // no header row; column B holds only texts and blanks, a header column.
  ASSERT_TRUE(run(engine, "chart.switchRowColumn", {{"chart", 4}}));
  // The stored source keeps its text, whole columns and lower case included; only the new series
  // are narrowed to the used rows and written with the sheet's own name.
  EXPECT_EQ(charts(engine)[1].source, "sales!B:C");
  EXPECT_EQ(charts(engine)[1].series.size(), 10u);
  EXPECT_EQ(charts(engine)[1].series[0].values, "Sales!$C$1:$C$1");

  // A series with a literal name: nothing to infer, nothing changes.
  const model::Chart before = charts(engine)[2];
  ASSERT_TRUE(run(engine, "chart.switchRowColumn", {{"chart", 5}}));
  EXPECT_EQ(charts(engine)[2], before);
}

TEST(ChartSwitchRowColumn, RefusesATooLargeSource) {
  model::Workbook wb = sales_book();
  // A value in the far corner makes the used area as large as the source, 1,001 columns by 1,000
  // rows, so cutting the range to the cells in use would not bring it under the limit.
  put(wb, 0, "ALM1000", number(1));
  model::Chart chart;
  chart.id = 1;
  chart.source = "Sales!A1:ALM1000";
  model::make_sheet_mut(wb.sheets[0]).charts.push_back(chart);
  Engine engine = open(std::move(wb));
  EXPECT_EQ(error_or_empty(run(engine, "chart.switchRowColumn")),
            "invalid parameters for `chart.switchRowColumn`: range too large for a chart");
}

TEST(ChartDelete, RemovesTheLastOrTheNamedChart) {
  Engine engine = open(sales_book());
  ASSERT_TRUE(run(engine, "insert.chart", {{"range", "B4:F10"}}));
  ASSERT_TRUE(run(engine, "insert.chart", {{"range", "B4:C10"}}));
  ASSERT_TRUE(run(engine, "insert.chart", {{"range", "B4:D10"}}));
  // Starts with charts 1, 2 and 3. Deleting id 1 leaves 2 and 3, and the delete without an id then
  // takes the last, 3, so chart 2 remains. The undo restores just that second deletion, giving two
  // charts again.
  ASSERT_TRUE(run(engine, "chart.delete", {{"chart", 1}}));
  ASSERT_EQ(charts(engine).size(), 2u);
  EXPECT_EQ(charts(engine)[0].id, 2u);
  ASSERT_TRUE(run(engine, "chart.delete"));
  ASSERT_EQ(charts(engine).size(), 1u);
  EXPECT_EQ(charts(engine)[0].id, 2u);
  EXPECT_EQ(engine.documents[0].undo.back().label, "Delete Chart");
  ASSERT_TRUE(run(engine, "edit.undo"));
  EXPECT_EQ(charts(engine).size(), 2u);
}

TEST(ChartRecommendations, SeriesReferenceTextsAsRectangles) {
  struct Case {
    const char* text;
    std::optional<core::RangeRef> rect;
  };
  // Rectangles are zero-based {row, column} corners with the smaller values first, whatever order
  // the text has: B5:B2 becomes rows 1 to 4 of column 1. Whole columns and rows stretch to the
  // sheet's limits, and a leading equals sign or sheet name is passed over. Numbers, function
  // calls, sums and unreadable text give nullopt, since only a single plain reference has a
  // rectangle.
  const Case cases[] = {
      {"B5:B2", core::RangeRef{{1, 1}, {4, 1}}},
      {"=Sales!$D$9", core::RangeRef{{8, 3}, {8, 3}}},
      {"C:C", core::RangeRef{{0, 2}, {core::kLastRow, 2}}},
      {"E:C", core::RangeRef{{0, 2}, {core::kLastRow, 4}}},
      {"3:4", core::RangeRef{{2, 0}, {3, core::kLastCol}}},
      {"'My Sheet'!F1:D3", core::RangeRef{{0, 3}, {2, 5}}},
      {"42", std::nullopt},
      {"SUM(A1:A3)", std::nullopt},
      {"A1:A3+1", std::nullopt},
      {"not a (reference", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(reference_text_rect(c.text), c.rect) << c.text;
}

}  // namespace
}  // namespace engine

// Rules, sparklines and charts made by the commands, saved through the XLSX
// writer and read back.

#include <gtest/gtest.h>

#include <string>

#include "model/chart.h"
#include "model/rules.h"
#include "sheet_fixture.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace engine {
namespace {

using namespace sheetfix;

// Writes the workbook as XLSX bytes in memory and imports those bytes again, so a caller compares
// what the file format carried and not the live model. The argument is left as it was. The
// workbook is moved out of the import result, which is local and ends with the call.
model::Workbook round_trip(const model::Workbook& wb) {
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  EXPECT_TRUE(saved.ok());
  auto read = xlsx::import_xlsx(saved.value().bytes);
  EXPECT_TRUE(read.ok());
  return std::move(read.value().workbook);
}

TEST(InsertObjectsXlsx, RulesAndSparklinesSurviveASave) {
  model::Workbook wb = sheets_named({"Data"});
  for (uint32_t r = 0; r < 6; ++r) {
    // The values run row by row from -5: A1 is 0 * 4 + 0 - 5 = -5, B1 is -4 and A2 is -1. Column A
    // holds -5, -1, 3, 7, 11 and 15, so the "less than 0" rule has both matching and other cells.
    for (uint32_t c = 0; c < 4; ++c) put(wb, 0, core::cell_ref_text({r, c}), number(double(r * 4 + c) - 5));
  }
  Engine engine = open(std::move(wb));
  // The order of these steps matters: the checks below find single rules by their place in the
  // sheet's list, which follows from the place here.
  const json steps[] = {
      {{"range", "A1:A6"}, {"rule", {{"operator", "less"}, {"value", 0}}}},
      {{"range", "B1:B6"}, {"rule", {{"type", "colorScale"}, {"colors", {"#63BE7B", "#FFEB84", "#F8696B"}}}}},
      {{"range", "C1:C6"}, {"rule", {{"type", "dataBar"}, {"color", "#5B9BD5"}}}},
      {{"range", "D1:D6"}, {"rule", {{"type", "iconSet"}, {"set", "3Arrows"}}}},
      {{"range", "A1:D6"},
       {"rule", {{"type", "expression"}, {"formula", "=$A1>2"}, {"preset", "greenFill"}}}},
      {{"range", "A1:D6"}, {"rule", {{"type", "top10"}, {"rank", 3}, {"preset", "yellowFill"}}}},
      {{"range", "A1:D6"}, {"rule", {{"type", "containsText"}, {"text", "x"}}}},
  };
  for (const json& params : steps)
    ASSERT_TRUE(run(engine, "home.conditionalFormat", params)) << params.dump();
  // F1 has to be made before F2, as the checks at the end take index 0 for the line with markers
  // and index 1 for the win/loss one.
  ASSERT_TRUE(run(engine, "insert.sparkline",
                  {{"range", "A1:D1"}, {"location", "F1"}, {"type", "line"}, {"markers", true}}));
  ASSERT_TRUE(run(engine, "insert.sparkline", {{"range", "A2:D2"}, {"location", "F2"}, {"type", "winLoss"}}));

  // No command runs after this point, so this sheet stays the one that is saved and can be
  // compared with the copy read back.
  const model::Sheet& before = *book(engine).sheets[0];
  model::Workbook back = round_trip(book(engine));
  const model::Sheet& after = *back.sheets[0];

  // A different count must stop the test here, because the loop indexes both lists with the same
  // number.
  ASSERT_EQ(after.cond_formats.size(), before.cond_formats.size());
  for (size_t i = 0; i < before.cond_formats.size(); ++i) {
    const model::CondFormat& a = before.cond_formats[i];
    const model::CondFormat& b = after.cond_formats[i];
    EXPECT_EQ(b.ranges, a.ranges) << i;
    EXPECT_EQ(b.priority, a.priority) << i;
    // The index tells just which kind of rule the variant holds. The contents are checked below
    // for three of the rules.
    EXPECT_EQ(b.rule.form.index(), a.rule.form.index()) << i;
  }
  // The list runs from the newest rule to the oldest. With seven steps, step i ends at index 6 -
  // i: the first step is at the back, the data bar (step 2) at index 4 and the icon set (step 3)
  // at index 3.
  const auto* cell_is = std::get_if<model::CfRule::CellIs>(&after.cond_formats.back().rule.form);
  ASSERT_TRUE(cell_is);
  EXPECT_EQ(cell_is->op, model::CompareOp::Less);
  // The operand is kept as formula text, so the number 0 given in the step comes back as "0".
  EXPECT_EQ(cell_is->a, "0");
  // The step named neither a preset nor a colour, so this fill and font are what the command
  // applies by itself.
  EXPECT_EQ(cell_is->style.fill.fg, model::Color::from_rgb(0xFFC7CE));
  EXPECT_EQ(cell_is->style.font.color, model::Color::from_rgb(0x9C0006));
  const auto* bar = std::get_if<model::CfRule::DataBar>(&after.cond_formats[4].rule.form);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->color, model::Color::from_rgb(0x5B9BD5));
  const auto* icons = std::get_if<model::CfRule::IconSet>(&after.cond_formats[3].rule.form);
  ASSERT_TRUE(icons);
  EXPECT_EQ(icons->set, "3Arrows");

  ASSERT_EQ(after.sparklines.size(), 2u);
  EXPECT_EQ(after.sparklines[0].cell, at("F1"));
  EXPECT_TRUE(after.sparklines[0].markers);
  EXPECT_EQ(after.sparklines[1].kind, model::SparklineKind::WinLoss);
}

// Charts made by insert.chart and changed by chart.set are written and read
// back with their kind, series references, titles and place.
TEST(InsertObjectsXlsx, NewChartsOfEveryClassicKindAreWritten) {
  // The two texts handed to chart.set. An empty subtype is still sent, as the plain form of the
  // type.
  struct Kind {
    const char* type;
    const char* subtype;
  };
  const Kind kinds[] = {{"column", ""},      {"column", "stacked"}, {"column", "stacked100"},
                        {"bar", ""},         {"bar", "stacked"},    {"bar", "stacked100"},
                        {"line", ""},        {"line", "markers"},   {"line", "stacked"},
                        {"pie", ""},         {"doughnut", ""},      {"area", ""},
                        {"area", "stacked"}, {"scatter", ""},       {"scatter", "lines"}};
  // Each kind gets its own workbook and engine, so the sheet holds exactly one chart and index 0
  // is the one under test.
  for (const Kind& k : kinds) {
    model::Workbook wb = sheets_named({"Data"});
    put(wb, 0, "A1", testcells::text("Q"));
    put(wb, 0, "B1", testcells::text("Sales"));
    put(wb, 0, "A2", testcells::text("Q1"));
    put(wb, 0, "B2", number(4));
    put(wb, 0, "A3", testcells::text("Q2"));
    put(wb, 0, "B3", number(6));
    Engine engine = open(std::move(wb));
    ASSERT_TRUE(run(engine, "insert.chart", {{"range", "A1:B3"}, {"title", "Made"}}));
    ASSERT_TRUE(run(engine, "chart.set", {{"type", k.type}, {"subtype", k.subtype}, {"xTitle", "Across"}}));
    // The chart read back is compared with the one in the engine, not with fixed references, so
    // the test does not depend on how insert.chart splits A1:B3 into names, categories and values.
    const model::Chart& made = book(engine).sheets[0]->charts.at(0);
    model::Workbook back = round_trip(book(engine));
    // Names the type and subtype in the message of a check that fails in the rest of this pass.
    SCOPED_TRACE(std::string(k.type) + " " + k.subtype);
    ASSERT_EQ(back.sheets[0]->charts.size(), 1u);
    const model::Chart& chart = back.sheets[0]->charts[0];
    EXPECT_EQ(chart.kind, made.kind);
    EXPECT_EQ(chart.title, made.title);
    ASSERT_EQ(chart.series.size(), made.series.size());
    for (size_t i = 0; i < made.series.size(); ++i) {
      EXPECT_EQ(chart.series[i].values, made.series[i].values);
      EXPECT_EQ(chart.series[i].categories, made.series[i].categories);
      EXPECT_EQ(chart.series[i].name, made.series[i].name);
    }
    EXPECT_EQ(chart.anchor.cell, made.anchor.cell);
    // Pie and doughnut charts have no axes, so there is no axis title to expect back from the
    // file.
    if (made.kind != model::ChartKind::Pie && made.kind != model::ChartKind::Doughnut) {
      EXPECT_EQ(chart.x_title, "Across");
    }
  }
}

// A chart read from a file whose data moves (rows inserted above its source,
// rows and columns switched) is saved with the new references.
TEST(InsertObjectsXlsx, EditedChartDataIsSavedWithTheNewReferences) {
  model::Workbook wb = sheets_named({"Data"});
  put(wb, 0, "A1", testcells::text("Q"));
  put(wb, 0, "B1", testcells::text("Sales"));
  put(wb, 0, "A2", testcells::text("Q1"));
  put(wb, 0, "B2", number(4));
  put(wb, 0, "A3", testcells::text("Q2"));
  put(wb, 0, "B3", number(6));
  Engine maker = open(std::move(wb));
  ASSERT_TRUE(run(maker, "insert.chart", {{"range", "A1:B3"}}));
  // The first trip through a file turns the chart made by a command into an imported one, which is
  // the case this test needs.
  model::Workbook read = round_trip(book(maker));
  ASSERT_EQ(read.sheets[0]->charts.size(), 1u);
  ASSERT_TRUE(read.sheets[0]->charts[0].kept_source);
  // Copied as a string, because the workbook it comes from is moved into the second engine next.
  const std::string values = read.sheets[0]->charts[0].series.at(0).values;

  Engine engine = open(std::move(read));
  ASSERT_TRUE(run(engine, "home.insertRows", {{"rows", "1:1"}}));
  const std::string moved = book(engine).sheets[0]->charts[0].series.at(0).values;
  // Shows that the inserted row really changed the reference. Without this, the comparison after
  // the save would also pass for a chart that was never touched.
  EXPECT_NE(moved, values);
  model::Workbook back = round_trip(book(engine));
  ASSERT_EQ(back.sheets[0]->charts.size(), 1u);
  EXPECT_EQ(back.sheets[0]->charts[0].series.at(0).values, moved);

  ASSERT_TRUE(run(engine, "chart.switchRowColumn"));
  // A copy of the whole series list. Switching rows and columns can change the number of series,
  // so the sizes are compared before the elements.
  const std::vector<model::Series> switched = book(engine).sheets[0]->charts[0].series;
  back = round_trip(book(engine));
  ASSERT_EQ(back.sheets[0]->charts.size(), 1u);
  ASSERT_EQ(back.sheets[0]->charts[0].series.size(), switched.size());
  for (size_t i = 0; i < switched.size(); ++i) {
    EXPECT_EQ(back.sheets[0]->charts[0].series[i].values, switched[i].values);
    EXPECT_EQ(back.sheets[0]->charts[0].series[i].categories, switched[i].categories);
  }
}

}  // namespace
}  // namespace engine

/*
 * Checks the JSON rows and address texts built from parts of a workbook: cells, ranges, charts,
 * tables, defined names, edit ranges and the list of analysis tools. The tests make model objects
 * in memory and hand them straight to the builders, so no command runs and no file is read.
 * Positions go in counted from zero and come out as A1 text. Rows are compared as JSON values,
 * where the order of keys does not matter but the order of array items does.
 */
#include <gtest/gtest.h>

#include "analysis/tool_table.h"
#include "cell_fixture.h"
#include "engine/cmd/inspect/result_rows.h"
#include "engine/document.h"
#include "engine/protection/edit_ranges.h"

namespace engine {
namespace {

using nlohmann::json;
using testcells::put;

// Gives three sheets, Sheet1, Sheet2 and Q1 Sales, so index 2 is the last valid one and the tests
// can use 9 for a sheet that does not exist.
model::Workbook sales_book() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Sheet2")));
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Q1 Sales")));
  put(wb, 1, "B5", testcells::number(0.1));
  put(wb, 0, "A1", testcells::formula_cell("1+1"));
  put(wb, 0, "B5", model::Cell{core::Value::error(core::CellError::NA), nullptr, 0});
  return wb;
}

TEST(ResultRows, PositionsAndAddresses) {
  model::Workbook wb = sales_book();
  // Row comes first, then column, both from zero: {3, 2} is the fourth row of column C.
  const core::CellRef c4{3, 2};
  EXPECT_EQ(dependent_cell_json(wb, 2, c4), (json{{"cell", "C4"}, {"sheet", "Q1 Sales"}}));
  // An unknown sheet index gives a null sheet name instead of a failure, and a range of full
  // columns is written without row numbers.
  EXPECT_EQ(precedent_range_json(wb, 9, core::range_of_columns(0, 2)),
            (json{{"range", "A:C"}, {"sheet", nullptr}}));
  EXPECT_EQ(find_result_json(wb, 0, c4, "abc"),
            (json{{"cell", "C4"}, {"sheet", "Sheet1"}, {"value", "abc"}}));
  EXPECT_EQ(sheet_cell_address(wb, 2, c4), "Q1 Sales!C4");
  // In plain address text an unknown sheet leaves nothing before the "!". The name with a space
  // above is written without quotes, so this text is not formula syntax.
  EXPECT_EQ(sheet_cell_address(wb, 9, c4), "!C4");
  const core::RangeRef list[] = {*core::parse_range_ref("A1:B2"), *core::parse_range_ref("D4")};
  EXPECT_EQ(ranges_a1_text(list), "A1:B2,D4");
  EXPECT_EQ(ranges_a1_text({}), "");
}

TEST(ResultRows, ChartSummaries) {
  model::Chart chart;
  chart.id = 4;
  chart.kind = model::ChartKind::ScatterLines;
  chart.anchor.cell = core::CellRef{2, 3};
  model::Series first;
  first.trendlines.push_back(model::Trendline{});  // linear
  model::Series second;
  model::Trendline moving;
  moving.kind.form = model::TrendKind::MovingAverage{2};
  second.trendlines.push_back(moving);
  model::Trendline poly;
  poly.kind.form = model::TrendKind::Polynomial{3};
  second.trendlines.push_back(poly);
  // The summary joins the trendlines of both series into one list in series order: one from the
  // first, then two from the second, with the period or degree in brackets.
  chart.series = {first, second};
  EXPECT_EQ(
      chart_summary_json(chart),
      json::parse(
          R"j({"at": "D3", "id": 4, "kind": "ScatterLines", "series": 2, "title": null, "trendlines": ["Linear", "MovingAverage(2)", "Polynomial(3)"]})j"));
  // The title was null above because none was set.
  chart.title = "Sales";
  EXPECT_EQ(chart_summary_json(chart)["title"], "Sales");
  EXPECT_EQ(chart_kind_name(model::ChartKind::ColumnClustered), "ColumnClustered");
  EXPECT_EQ(chart_kind_name(model::ChartKind::BoxWhisker), "BoxWhisker");
  EXPECT_EQ(chart_kind_name(model::ChartKind::Combo), "Combo");
}

TEST(ResultRows, TablesAndNames) {
  model::Table table;
  table.name = "Sales";
  table.range = *core::parse_range_ref("A1:B5");
  table.style = "TableStyleMedium2";
  table.totals_row = true;
  table.columns.resize(2);
  table.columns[0].name = "Region";
  table.columns[1].name = "Total";
  EXPECT_EQ(
      table_summary_json(table),
      json::parse(
          R"({"columns": ["Region", "Total"], "name": "Sales", "range": "A1:B5", "style": "TableStyleMedium2", "totals": true})"));
  // The stored reference has no leading "=", and the row adds it. The scope is a sheet index given
  // as a number, or null for a name without one.
  EXPECT_EQ(defined_name_json(model::DefinedName{"Rate", 2, "Sheet2!$B$1", "", false}),
            (json{{"name", "Rate"}, {"refersTo", "=Sheet2!$B$1"}, {"scope", 2}}));
  EXPECT_EQ(defined_name_json(model::DefinedName{"All", std::nullopt, "1", "", false})["scope"], nullptr);
}

TEST(EditRangesJson, UnlockedByTitleAndSheetName) {
  // A range without a password counts as unlocked from the start, although the document's unlocked
  // list is still empty.
  model::EditRange open{
      "Open", {*core::parse_range_ref("A1:B2"), *core::parse_range_ref("D4")}, std::nullopt, {}};
  model::EditRange budget{
      "Budget", {*core::parse_range_ref("C3")}, model::PasswordHash{model::PasswordHash::Legacy{0x1234}}, {}};
  const model::EditRange entries[] = {open, budget};
  Document doc;
  EXPECT_EQ(protection::edit_ranges_json("Sheet1", entries, doc.unlocked_ranges),
            json::parse(R"([{"password": false, "range": "A1:B2,D4", "title": "Open", "unlocked": true},
                            {"password": true, "range": "C3", "title": "Budget", "unlocked": false}])"));
  // Unlocking is recorded as a pair of sheet name and range title.
  doc.unlocked_ranges.emplace_back("Sheet1", "Budget");
  EXPECT_EQ(protection::edit_ranges_json("Sheet1", entries, doc.unlocked_ranges)[1]["unlocked"], true);
  // Both halves of the pair must match: the same title under another sheet name stays locked.
  EXPECT_EQ(protection::edit_ranges_json("Renamed", entries, doc.unlocked_ranges)[1]["unlocked"], false);
}

TEST(ResultRows, AnalysisTools) {
  const auto tools = analysis::analysis_tools();
  // Stops the test on a wrong size, since tools[12] below needs thirteen entries.
  ASSERT_EQ(tools.size(), 13u);
  EXPECT_EQ(tools[0].id, "anovaSingle");
  EXPECT_EQ(tools[0].label, "Anova: Single Factor");
  EXPECT_EQ(tools[12].id, "tTestUnequal");
  EXPECT_EQ(tools[12].label, "t-Test: Two-Sample Assuming Unequal Variances");
}

}  // namespace
}  // namespace engine

// Giving a table a new range: which columns stay, which come new, and the
// ranges that are refused.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/table.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::error_text;
using testing_support::first_book;
using testing_support::run_ok;

// Sales on A1:C10 with headers Region, Units, Total; D1 holds Price, F1
// holds 2024, G1 an error and H1 a repeat of Units.
Engine sales_engine() {
  Engine engine = testing_support::engine_with_blank();
  const std::pair<const char*, const char*> cells[] = {
      {"A1", "Region"}, {"B1", "Units"}, {"C1", "Total"}, {"D1", "Price"},
      {"F1", "2024"},   {"G1", "=NA()"}, {"H1", "units"}, {"A2", "North"},
  };
  // The headers go in before the table is made, because insert.table with header set names its
  // columns from row 1. D1 to H1 stay plain cells beside the table until a resize takes them in.
  for (auto [cell, input] : cells) run_ok(engine, "cell.set", {{"cell", cell}, {"input", input}});
  run_ok(engine, "insert.table", {{"range", "A1:C10"}, {"header", true}, {"name", "Sales"}});
  // The workbook is held through a shared pointer, so the edit is made on a copy that then
  // replaces it. No command runs here, so the marks below add no undo step of their own.
  auto wb = std::make_shared<model::Workbook>(first_book(engine));
  model::Table& table = model::make_sheet_mut(wb->sheets[0]).tables[0];
  // Sum and the formula mark the Total column. A test can then tell whether a resize kept the old
  // column or built a new one with the same name.
  table.columns[2].totals = model::TotalsFunction::Sum;
  table.columns[2].formula = "[@Units]*2";
  engine.documents[0].workbook = std::move(wb);
  return engine;
}

// The reference points into the engine's current workbook, so fetch it again after a command that
// may replace the workbook.
const model::Table& sales(const Engine& engine) { return first_book(engine).sheets[0]->tables.at(0); }

std::vector<std::string> column_names(const model::Table& table) {
  std::vector<std::string> names;
  for (const model::TableColumn& c : table.columns) names.push_back(c.name);
  return names;
}

TEST(TableResize, RebuildsTheColumnsFromTheNewHeaders) {
  struct Case {
    const char* range;
    std::vector<std::string> names;
    int total_at;  // index of the column carrying the Sum, -1 for none
  } cases[] = {
      {"A1:E20", {"Region", "Units", "Total", "Price", "Column5"}, 2},
      {"B1:C10", {"Units", "Total"}, 1},
      {"A1:C5", {"Region", "Units", "Total"}, 2},
      {"A1:C1", {"Region", "Units", "Total"}, 2},
      {"C1:G10", {"Total", "Price", "Column3", "2024", "#N/A"}, 0},
      {"A1:B10", {"Region", "Units"}, -1},
      // A repeated header gets a suffix: two columns never share a name.
      {"A1:H10", {"Region", "Units", "Total", "Price", "Column5", "2024", "#N/A", "units2"}, 2},
  };
  // An empty header is named by its place in the new table, not by its sheet column: E1 is fifth
  // in A1:E20 and gives Column5, but third in C1:G10 and gives Column3. The repeat in H1 counts as
  // one although its case differs, and becomes units2.
  for (const Case& c : cases) {
    Engine engine = sales_engine();
    // The table is called Sales, so the capitals also show that the lookup ignores case.
    run_ok(engine, "table.resize", {{"range", c.range}, {"table", "SALES"}});
    const model::Table& table = sales(engine);
    EXPECT_EQ(core::range_ref_text(table.range), c.range);
    EXPECT_EQ(column_names(table), c.names) << c.range;
    for (size_t i = 0; i < table.columns.size(); ++i) {
      // The index is cast to int so that -1 matches no column. For A1:B10 the Sum and the formula
      // must be gone together with Total.
      const bool total = int(i) == c.total_at;
      EXPECT_EQ(table.columns[i].totals == model::TotalsFunction::Sum, total) << c.range << " " << i;
      EXPECT_EQ(table.columns[i].formula.has_value(), total) << c.range << " " << i;
    }
  }
}

TEST(TableResize, AHeaderInAnotherCaseKeepsTheOldColumnWhole) {
  Engine engine = sales_engine();
  run_ok(engine, "cell.set", {{"cell", "C1"}, {"input", "TOTAL"}});
  run_ok(engine, "table.resize", {{"range", "A1:D10"}, {"table", "Sales"}});
  const model::Table& table = sales(engine);
  // Fatal on a mismatch, since the lines below index the third column.
  ASSERT_EQ(table.columns.size(), 4u);
  EXPECT_EQ(table.columns[2].totals, model::TotalsFunction::Sum);
  EXPECT_EQ(table.columns[2].formula, "[@Units]*2");
}

TEST(TableResize, FindsTheTableUnderTheActiveCellAndUndoes) {
  Engine engine = sales_engine();
  run_ok(engine, "selection.set", {{"range", "B4"}});
  // Without a table name the active cell decides: B4 lies inside A1:C10, so Sales is the table
  // resized.
  run_ok(engine, "table.resize", {{"range", "A1:D12"}});
  EXPECT_EQ(core::range_ref_text(sales(engine).range), "A1:D12");
  EXPECT_EQ(sales(engine).columns.size(), 4u);
  // A single undo must bring back the range and the column list together.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(core::range_ref_text(sales(engine).range), "A1:C10");
  EXPECT_EQ(column_names(sales(engine)), (std::vector<std::string>{"Region", "Units", "Total"}));
}

TEST(TableResize, RefusesWithTheMessageOfTheFirstFault) {
  Engine engine = sales_engine();
  run_ok(engine, "cell.set", {{"cell", "K1"}, {"input", "Other"}});
  run_ok(engine, "insert.table", {{"range", "K1:K5"}, {"header", true}, {"name", "Other"}});
  // The commands that follow name no sheet, so Away lands on the new sheet only because inserting
  // it also activates it. Sheet 0 must be activated again before the cases run.
  run_ok(engine, "home.insertSheet", json::object());
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "X"}});
  run_ok(engine, "insert.table", {{"range", "A1:A3"}, {"header", true}, {"name", "Away"}});
  run_ok(engine, "sheet.activate", {{"sheet", 0}});
  run_ok(engine, "selection.set", {{"range", "B2"}});
  // Two faults share this message: A2:C10 moves the header row, while D1:F10 keeps the row but has
  // no cell in common with A1:C10. A1:K10 passes both checks and then meets the table on K1:K5.
  const char* header =
      "The headers must remain in the same row, and the resulting table range must overlap the original "
      "table "
      "range.";
  struct Case {
    json params;
    const char* error;
  } cases[] = {
      {json::object(), "invalid parameters for `table.resize`: missing `range`"},
      {{{"range", 5}}, "invalid parameters for `table.resize`: `range` must be a text (A1 reference)"},
      {{{"range", "Sheet1!A1:C5"}}, "invalid parameters for `table.resize`: missing `range`"},
      {{{"range", "A1:C5"}, {"table", "Away"}},
       "invalid parameters for `table.resize`: select a cell in a table"},
      {{{"range", "A1:C5"}, {"table", "Nothing"}},
       "invalid parameters for `table.resize`: select a cell in a table"},
      {{{"range", "A2:C10"}}, header},
      {{{"range", "D1:F10"}}, header},
      {{{"range", "A1:K10"}}, "A table can't overlap another table."},
  };
  // One engine serves all the cases, which works only because a refusal leaves the table at
  // A1:C10. The range check after each case guards that.
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(engine_execute(engine, "table.resize", c.params)), c.error) << c.params;
    EXPECT_EQ(core::range_ref_text(sales(engine).range), "A1:C10") << c.params;
  }
  // E5 is outside both tables of this sheet, so even a valid range finds no table to act on.
  run_ok(engine, "selection.set", {{"range", "E5"}});
  EXPECT_EQ(error_text(engine_execute(engine, "table.resize", {{"range", "A1:C5"}})),
            "invalid parameters for `table.resize`: select a cell in a table");
  // Sharing column C with the old range is overlap enough, and the top left corner may move along
  // the header row.
  run_ok(engine, "table.resize", {{"range", "C1:F10"}, {"table", "sales"}});
  EXPECT_EQ(core::range_ref_text(sales(engine).range), "C1:F10");
  Engine none = engine_new();
  EXPECT_FALSE(engine_execute(none, "table.resize", {{"range", "A1"}}).ok());
}

}  // namespace
}  // namespace engine

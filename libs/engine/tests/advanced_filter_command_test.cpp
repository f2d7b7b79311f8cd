// The advanced filter through the command layer: in place and extracting.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/tests/cell_builders.h"
#include "sheet_fixture.h"

using namespace testcells;
using engine::testing_support::engine_with;
using engine::testing_support::result_or_error;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

// A1:B6: Region, Sales; criteria in D1:D2 (Region = East).
model::Workbook filter_book() {
  // Rows 2, 4 and 6 match the criteria although row 4 is spelled "east" and the criteria label
  // "region" differs in case from its header. Sales run 20, 30, 40, 50, 60, and the 20 in B2 comes
  // from a formula, so an extract can show that it writes values. The empty column C separates the
  // list from the criteria.
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Other")));
  put(wb, 0, "A1", text("Region"));
  put(wb, 0, "B1", text("Sales"));
  const char* regions[] = {"East", "West", "east", "North", "East"};
  const uint32_t money = format_style(wb, "0.00");
  for (int i = 0; i < 5; ++i) {
    put(wb, 0, "A" + std::to_string(i + 2), text(regions[i]));
    put(wb, 0, "B" + std::to_string(i + 2),
        i == 0 ? formula_cell("10*2", money) : number(10.0 * (i + 2), money));
  }
  put(wb, 0, "D1", text("region"));
  put(wb, 0, "D2", text("East"));
  return wb;
}

using sheetfix::book;

// Row numbers count from zero here, so 2 means sheet row 3. A row without a stored record counts
// as visible.
bool row_hidden(const engine::Engine& engine, uint32_t row) {
  const model::LineInfo* info = book(engine).sheets[0]->rows->find(row);
  return info && info->hidden;
}

using sheetfix::value_at;

}  // namespace

TEST(AdvancedFilterCommand, InPlaceHidesOthersShowsMatchesAndUndoes) {
  model::Workbook wb = filter_book();
  wb.sheets[0].mut().rows.mut().entry(1).hidden = true;  // row 2 (East) hidden before: it is shown again
  // Row 4 is a match with its own height, so clearing or setting hidden flags must not lose that
  // height.
  wb.sheets[0].mut().rows.mut().entry(3).size = 30.0f;
  engine::Engine engine = engine_with(std::move(wb));
  EXPECT_EQ(run_ok(engine, "data.advancedFilter", {{"range", "A1:B6"}, {"criteria", "D1:D2"}}),
            (json{{"matched", 3}, {"hiddenRows", 2}}));
  EXPECT_FALSE(book(engine).sheets[0]->rows->find(1));  // the record only hid the row
  // The rows left out are West in row 3 and North in row 5, which are indexes 2 and 4.
  EXPECT_TRUE(row_hidden(engine, 2));
  EXPECT_FALSE(row_hidden(engine, 3));
  EXPECT_TRUE(row_hidden(engine, 4));
  EXPECT_EQ(book(engine).sheets[0]->rows->find(3)->size, std::optional<float>(30.0f));
  EXPECT_FALSE(row_hidden(engine, 0));
  // Undo brings back the earlier state of each row, including row 2, which was hidden before the
  // filter ran, and not simply an unfiltered list.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_TRUE(row_hidden(engine, 1));
  EXPECT_FALSE(row_hidden(engine, 2));
}

// Leaving out the range must give the same counts as naming A1:B6. Asking for unique records drops
// nothing, because the three matches have different sales of 20, 40 and 60.
TEST(AdvancedFilterCommand, TheListDefaultsToTheCurrentRegion) {
  engine::Engine engine = engine_with(filter_book());
  EXPECT_EQ(run_ok(engine, "data.advancedFilter", {{"criteria", "D1:D2"}, {"unique", true}}),
            (json{{"matched", 3}, {"hiddenRows", 2}}));
}

// The result needs four rows, B5:C8, but the cleared area is sized for the whole six-row list,
// B5:C10. That is why B9 is emptied while B20 stays.
TEST(AdvancedFilterCommand, ExtractWritesValuesAndFormatsAndClearsTheWholeArea) {
  model::Workbook wb = filter_book();
  put(wb, 1, "B9", text("old"));  // inside the clear area, below the new result
  put(wb, 1, "B20", text("kept"));
  engine::Engine engine = engine_with(std::move(wb));
  EXPECT_EQ(run_ok(engine, "data.advancedFilter",
                   {{"range", "A1:B6"}, {"criteria", "D1:D2"}, {"copyTo", "Other!B5"}}),
            (json{{"matched", 3}, {"range", "B5:C8"}}));
  EXPECT_EQ(value_at(engine, 1, "B5"), core::Value::text("Region"));
  EXPECT_EQ(value_at(engine, 1, "B6"), core::Value::text("East"));
  EXPECT_EQ(value_at(engine, 1, "C6"), core::Value::number(20));
  // The source cell B2 holds 10*2; the extract must hold the plain 20 and still carry the 0.00
  // format.
  EXPECT_FALSE(get(book(engine), 1, "C6").has_formula());
  EXPECT_EQ(std::string(model::style_at(*book(engine).styles, get(book(engine), 1, "C6").style()).num_fmt),
            "0.00");
  EXPECT_EQ(value_at(engine, 1, "B7"), core::Value::text("east"));
  EXPECT_EQ(value_at(engine, 1, "B8"), core::Value::text("East"));
  EXPECT_EQ(value_at(engine, 1, "B9"), core::Value());
  EXPECT_EQ(value_at(engine, 1, "B20"), core::Value::text("kept"));
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(value_at(engine, 1, "B9"), core::Value::text("old"));
  EXPECT_EQ(value_at(engine, 1, "B5"), core::Value());

  // No match: the header only, the whole area still cleared; beside the list on its own sheet.
  model::Workbook beside = filter_book();
  // With no match only F1:G1 is written, yet six rows are cleared, and G6 sits in the last of
  // them.
  put(beside, 0, "D2", text("South"));
  put(beside, 0, "G6", text("old"));
  engine::Engine none = engine_with(std::move(beside));
  EXPECT_EQ(run_ok(none, "data.advancedFilter",
                   {{"range", "A1:B6"}, {"criteria", "D1:D2"}, {"copyTo", "F1"}, {"unique", false}}),
            (json{{"matched", 0}, {"range", "F1:G1"}}));
  EXPECT_EQ(value_at(none, 0, "G1"), core::Value::text("Sales"));
  EXPECT_EQ(value_at(none, 0, "G6"), core::Value());
}

// A null error marks a case that must succeed, which pins the borders of the refusals: a blank
// criteria column is accepted, and an extract at A8 clears the list by one row. An extract at C1
// would cover C1:D6 and so meet the criteria in D1:D2.
TEST(AdvancedFilterCommand, RefusalsChangeNothing) {
  struct Case {
    json params;
    const char* error;
  } cases[] = {
      {{{"range", "A1:B6"}}, "invalid parameters for `data.advancedFilter`: missing `criteria`"},
      {{{"range", "A1:B6"}, {"criteria", 4}},
       "invalid parameters for `data.advancedFilter`: `criteria` must be a text (A1 reference)"},
      {{{"range", "Nope!A1:B6"}, {"criteria", "D1:D2"}},
       "invalid parameters for `data.advancedFilter`: no sheet named `Nope`"},
      {{{"range", "A1:B6"}, {"criteria", "D1:D10001"}},
       "invalid parameters for `data.advancedFilter`: the criteria range is too large"},
      {{{"range", "A1:B6"}, {"criteria", "C1:D2"}, {"copyTo", "Other!A1"}}, nullptr},
      {{{"range", "A1:B6"}, {"criteria", "D1:D2"}, {"copyTo", "A8"}}, nullptr},
      // Sized for the whole list, the area would reach row 6 of the list.
      {{{"range", "A1:B6"}, {"criteria", "D1:D2"}, {"copyTo", "B4"}},
       "The extract range can't overlap the list range."},
      {{{"range", "A1:B6"}, {"criteria", "D1:D2"}, {"copyTo", "C1"}},
       "The extract range can't overlap the criteria range."},
      {{{"range", "A1:B6"}, {"criteria", "E1:E2"}},
       "The criteria label `` doesn't match a column of the list."},
  };
  for (const Case& c : cases) {
    model::Workbook wb = filter_book();
    // Puts a condition under the blank label E1, which the last case needs to be refused.
    put(wb, 0, "E2", text("x"));
    engine::Engine engine = engine_with(std::move(wb));
    const auto before = engine.documents[0].workbook;
    const json out = result_or_error(engine, "data.advancedFilter", c.params);
    if (!c.error) {
      EXPECT_FALSE(out.contains("error")) << c.params << out;
      continue;
    }
    EXPECT_EQ(out, (json{{"error", c.error}})) << c.params;
    // The workbook is held by shared pointer, so this asks for the very same snapshot and not
    // merely equal contents.
    EXPECT_EQ(engine.documents[0].workbook, before) << c.params;
  }
}

// The outline and AutoFilter commands through the command layer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "datatools/autofilter.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/table.h"
#include "model/tests/cell_builders.h"

using namespace testcells;
using engine::testing_support::engine_with;
using engine::testing_support::result_or_error;
using nlohmann::json;

namespace {

// Runs the outline and AutoFilter commands on small workbooks built in memory and checks their
// JSON answers, the line information of the first sheet and the undo list. Selections are set
// directly on the document, which adds no undo step, and decide which group, region or table a
// command works on. Row numbers in the checks are zero-based, while the commands take sheet
// references: "2:5" is rows 1 to 4. Workbook content is looked up again after commands, since an
// edit can replace the workbook.
const model::LineInfo* outline_row_info(const engine::Engine& engine, uint32_t row) {
  return engine.documents[0].workbook->sheets[0]->rows->find(row);
}

// A row without an entry counts as visible.
bool outline_row_hidden(const engine::Engine& engine, uint32_t row) {
  const model::LineInfo* info = outline_row_info(engine, row);
  return info && info->hidden;
}

TEST(DataOutlineCommands, GroupHideShowAndLevels) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  EXPECT_EQ(result_or_error(engine, "data.group", {{"rows", "2:5"}}), json());
  EXPECT_EQ(result_or_error(engine, "data.group", {{"rows", "3:4"}}), json());
  // Row 2 is sheet row 3. It lies in both 2:5 and 3:4, and each grouping adds one level.
  EXPECT_EQ(outline_row_info(engine, 2)->outline, 2);
  // A4 is in the inner group, so hiding detail without a level acts on rows 2 and 3 and leaves row
  // 1 of the outer group visible.
  engine.documents[0].selection = engine::selection_at(at("A4"));
  EXPECT_EQ(result_or_error(engine, "data.hideDetail", json::object()), json());
  EXPECT_TRUE(outline_row_hidden(engine, 2) && outline_row_hidden(engine, 3));
  EXPECT_FALSE(outline_row_hidden(engine, 1));
  // The collapsed mark goes on the row just below the group, here row 4, which is still part of
  // the outer group.
  EXPECT_TRUE(outline_row_info(engine, 4)->collapsed);
  EXPECT_EQ(result_or_error(engine, "data.showDetail", json::object()), json());
  EXPECT_FALSE(outline_row_hidden(engine, 2) || outline_row_hidden(engine, 3));
  // The level picks the outer group although the selected cell is also in the inner one; its mark
  // falls on row 5.
  EXPECT_EQ(result_or_error(engine, "data.hideDetail", {{"level", 1}}), json());
  EXPECT_TRUE(outline_row_hidden(engine, 1) && outline_row_info(engine, 5)->collapsed);

  // A level above the deepest one present is accepted and shows all the grouped rows, while 0
  // below hides them all.
  EXPECT_EQ(result_or_error(engine, "data.showLevels", {{"rows", 9}}), json());
  for (uint32_t r = 1; r <= 4; ++r) EXPECT_FALSE(outline_row_hidden(engine, r)) << r;
  EXPECT_EQ(result_or_error(engine, "data.showLevels", {{"rows", 0}}), json());
  for (uint32_t r = 1; r <= 4; ++r) EXPECT_TRUE(outline_row_hidden(engine, r)) << r;
  EXPECT_EQ(
      result_or_error(engine, "data.showLevels", json::object()),
      (json{
          {"error",
           "invalid parameters for `data.showLevels`: give `rows` or `cols`: the outline level to show (1 = "
           "top-level summaries only)"}}));

  const size_t steps = engine.documents[0].undo.size();
  // Two groupings, hide, show, hide by level and two level changes make seven. The failed call
  // without parameters adds no step.
  EXPECT_EQ(steps, 7u);
  EXPECT_EQ(engine.documents[0].undo.back().label, "Show Outline Levels");
}

TEST(DataOutlineCommands, SelectionDecidesRowsOrColumns) {
  engine::Engine engine = engine_with(model::new_workbook_model());
  // Whole columns 1 to 3 are selected, so grouping goes to the columns without being told and the
  // row map stays empty.
  engine.documents[0].selection.ranges = {core::range_of_columns(1, 3)};
  EXPECT_EQ(result_or_error(engine, "data.group", json::object()), json());
  EXPECT_EQ(engine.documents[0].workbook->sheets[0]->cols->find(2)->outline, 1);
  EXPECT_TRUE(engine.documents[0].workbook->sheets[0]->rows->empty());
  // The whole sheet is both full rows and full columns, so `by` settles which of them are grouped.
  engine.documents[0].selection.ranges = {core::range_full_sheet()};
  // The type of `rows` is checked even when `by` is given; a number is refused, not read as a row.
  EXPECT_EQ(result_or_error(engine, "data.group", {{"by", "rows"}, {"rows", 7}}),
            (json{{"error", "invalid parameters for `data.group`: `rows` must be a text (A1 reference)"}}));
  EXPECT_EQ(result_or_error(engine, "data.group", {{"by", "rows"}}), json());
  // Each row of the sheet gets an entry; the last row is a zero-based index, hence the added one.
  EXPECT_EQ(engine.documents[0].workbook->sheets[0]->rows->size(), size_t(core::kLastRow) + 1);
}

// A1:B7: a header and six rows of (fruit, amount).
model::Workbook fruit_sheet() {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("Fruit"));
  put(wb, 0, "B1", text("Amount"));
  const char* fruit[] = {"apple", "pear", "apple", "fig", "kiwi", "plum"};
  // Data starts under the header: i = 0 fills row 2 with apple and 1, and i = 5 fills row 7 with
  // plum and 6.
  for (int i = 0; i < 6; ++i) {
    put(wb, 0, "A" + std::to_string(i + 2), text(fruit[i]));
    put(wb, 0, "B" + std::to_string(i + 2), number(i + 1));
  }
  return wb;
}

TEST(DataFilterCommands, CreateFilterByClearReapplyAndRemove) {
  engine::Engine engine = engine_with(fruit_sheet());
  engine.documents[0].selection = engine::selection_at(at("B3"));
  // filterBy on a sheet without a filter creates one over the current region first.
  EXPECT_EQ(result_or_error(engine, "data.filterBy", {{"column", "A"}, {"values", {"apple"}}}),
            (json{{"hiddenRows", 4}}));
  // The region grows from the selected B3 to the whole block, and creating the filter and applying
  // it make one undo step.
  EXPECT_EQ(engine.documents[0].workbook->sheets[0]->autofilter->range, rr("A1:B7"));
  EXPECT_EQ(engine.documents[0].undo.size(), 1u);
  // A numeric column is an offset in the filter range, so 1 is Amount. Between 1 and 5 lie pear 2,
  // apple 3 and fig 4; together with the apple criterion just one row stays, and five are hidden.
  EXPECT_EQ(
      result_or_error(engine, "data.filterBy",
                      {{"column", 1}, {"custom", {{"op", ">"}, {"value", 1}, {"op2", "<"}, {"value2", 5}}}}),
      (json{{"hiddenRows", 5}}));
  EXPECT_FALSE(outline_row_hidden(engine, 3));  // apple, 3
  EXPECT_EQ(engine.documents[0].workbook->sheets[0]->autofilter->criteria.size(), 2u);
  // A new criterion on a column replaces its old one. With no count given ten is used, more than
  // the six amounts, so Amount hides nothing and the four rows that are not apple remain hidden.
  EXPECT_EQ(result_or_error(engine, "data.filterBy", {{"column", "B"}, {"top", true}}),
            (json{{"hiddenRows", 4}}));
  EXPECT_EQ(std::get<model::FilterCriterion::Top10>(
                engine.documents[0].workbook->sheets[0]->autofilter->criteria.back().second.form)
                .count,
            10u);

  // Two kinds of error are told apart: -1 and XFE name no column at all, while C and offset 2 are
  // real columns beyond the two in the range.
  struct Bad {
    json params;
    std::string error;
  } bad[] = {
      {{{"values", {"x"}}}, "invalid parameters for `data.filterBy`: missing `column`"},
      {{{"column", -1}, {"values", {"x"}}},
       "invalid parameters for `data.filterBy`: `column` -1 is not a column: give its letters (A to XFD) or "
       "its offset in the filter range, from 0"},
      {{{"column", "XFE"}, {"values", {"x"}}},
       "invalid parameters for `data.filterBy`: `column` \"XFE\" is not a column: give its letters (A to "
       "XFD) "
       "or its offset in the filter range, from 0"},
      {{{"column", "C"}, {"values", {"x"}}},
       "invalid parameters for `data.filterBy`: column outside the filter range"},
      {{{"column", 2}, {"values", {"x"}}},
       "invalid parameters for `data.filterBy`: column outside the filter range"},
  };
  for (const Bad& b : bad)
    EXPECT_EQ(result_or_error(engine, "data.filterBy", b.params), (json{{"error", b.error}}));

  // Values change; reapply evaluates the stored criteria again.
  engine::testing_support::run_ok(engine, "cell.set", {{"cell", "A3"}, {"value", "apple"}});
  // A3 was pear and hidden. Once the stored criteria are evaluated again it matches apple, so
  // zero-based row 2 comes back.
  EXPECT_EQ(result_or_error(engine, "data.reapply", json::object()), json());
  EXPECT_FALSE(outline_row_hidden(engine, 2));
  EXPECT_EQ(result_or_error(engine, "data.clearFilter", json::object()), json());
  for (uint32_t r = 1; r <= 6; ++r) EXPECT_FALSE(outline_row_hidden(engine, r)) << r;
  // Clearing drops the criteria and shows the rows but keeps the filter itself, unlike the toggle
  // further down, which removes it.
  EXPECT_TRUE(engine.documents[0].workbook->sheets[0]->autofilter);

  EXPECT_EQ(result_or_error(engine, "data.filterBy", {{"column", "A"}, {"values", {"fig"}}}),
            (json{{"hiddenRows", 5}}));
  // With a filter present the command switches it off, and the rows it had hidden must reappear.
  EXPECT_EQ(result_or_error(engine, "data.filter", json::object()), (json{{"filter", false}}));
  EXPECT_FALSE(engine.documents[0].workbook->sheets[0]->autofilter);
  for (uint32_t r = 1; r <= 6; ++r) EXPECT_FALSE(outline_row_hidden(engine, r)) << r;
}

// The fruit as the table "Fruit" with its filter buttons and `filter`; with
// `totals`, a totals row under the fruit.
model::Workbook fruit_table(bool totals, std::vector<model::ColumnFilter> filter) {
  model::Workbook wb = fruit_sheet();
  if (totals) {
    put(wb, 0, "A8", text("Total"));
    // 21 is the sum of the amounts 1 to 6. It would also pass a test for more than 1, so nothing
    // but the range keeps this row out of the filter.
    put(wb, 0, "B8", number(21));
  }
  model::Table table;
  table.name = "Fruit";
  // A table's range includes its totals row; a filter made from the table has to stop one row
  // earlier.
  table.range = rr(totals ? "A1:B8" : "A1:B7");
  table.header_row = true;
  table.totals_row = totals;
  table.filter_button = true;
  table.columns.resize(2);
  table.columns[0].name = "Fruit";
  table.columns[1].name = "Amount";
  table.filter = std::move(filter);
  model::make_sheet_mut(wb.sheets[0]).tables.push_back(table);
  return wb;
}

// A totals row and a criterion of the table's own on Amount (as a file read
// back gives it).
model::Workbook fruit_table_with_totals() {
  // Column offset 1 with a single condition, more than 1, which rules out the first apple.
  return fruit_table(true, {{1, {model::FilterCriterion::Custom{{">", "1"}, std::nullopt, true}}}});
}

// Filtering from a table's cell filters the table's header and data rows:
// the totals row is neither offered as a value nor hidden, and the table's
// own criterion keeps deciding.
TEST(DataFilterCommands, ATablesTotalsRowIsNotFilteredAsData) {
  engine::Engine engine = engine_with(fruit_table_with_totals());
  engine.documents[0].selection = engine::selection_at(at("A3"));
  // Of the apples with 1 and 3, the table's own criterion refuses the first, so one of six rows
  // stays. Losing that criterion would give 4 here.
  EXPECT_EQ(result_or_error(engine, "data.filterBy", {{"column", "A"}, {"values", {"apple"}}}),
            (json{{"hiddenRows", 5}}));
  const model::Sheet& sheet = *engine.documents[0].workbook->sheets[0];
  ASSERT_TRUE(sheet.autofilter);
  EXPECT_EQ(sheet.autofilter->range, rr("A1:B7"));
  // One criterion is taken over from the table and one is new. The table's own list must be empty
  // afterwards, so that the same criterion is not kept in two places.
  EXPECT_EQ(sheet.autofilter->criteria.size(), 2u);
  EXPECT_TRUE(sheet.tables[0].filter.empty()) << "the criterion moved to the sheet's filter";
  EXPECT_TRUE(sheet.tables[0].filter_button);
  EXPECT_FALSE(outline_row_hidden(engine, 7)) << "the totals row";
  EXPECT_FALSE(outline_row_hidden(engine, 3)) << "apple, 3";
  // The items offered for the first column must come from the data rows alone.
  for (const datatools::FilterItem& item :
       datatools::autofilter_column_items(*engine.documents[0].workbook, 0, 0))
    EXPECT_NE(item.text, "Total");
}

// Saved, the filter lives in the table's part over its data rows; opened
// again, filtering another column keeps it and still spares the totals row.
TEST(DataFilterCommands, AnOpenedTablesFilterKeepsDecidingAndSparesTheTotalsRow) {
  engine::Engine engine = engine_with(fruit_table_with_totals());
  engine.documents[0].selection = engine::selection_at(at("A3"));
  ASSERT_EQ(result_or_error(engine, "data.filterBy", {{"column", "A"}, {"values", {"apple"}}}),
            (json{{"hiddenRows", 5}}));
  const json saved = result_or_error(engine, "file.saveBytes", {{"format", "xlsx"}});
  ASSERT_TRUE(saved.contains("base64")) << saved;
  // A second engine takes the saved bytes, so nothing can carry over from the first one except
  // through the file.
  engine::Engine opened = engine::engine_new();
  ASSERT_FALSE(result_or_error(opened, "file.open", {{"name", "fruit.xlsx"}, {"base64", saved["base64"]}})
                   .contains("error"));
  // Valid for the checks before the next command; after that the sheet is fetched again.
  const model::Sheet& read = *opened.documents[opened.active].workbook->sheets[0];
  ASSERT_EQ(read.tables.size(), 1u);
  // Both criteria come back on the table, not on the sheet, so the next command has to move them
  // over again.
  EXPECT_EQ(read.tables[0].filter.size(), 2u);
  opened.documents[opened.active].selection = engine::selection_at(at("A3"));
  // Clearing Amount leaves the fruit criterion read from the file: two apples stay and four rows
  // are hidden.
  EXPECT_EQ(result_or_error(opened, "data.filterBy", {{"column", "B"}, {"clear", true}}),
            (json{{"hiddenRows", 4}}));
  const model::Sheet& sheet = *opened.documents[opened.active].workbook->sheets[0];
  ASSERT_TRUE(sheet.autofilter);
  EXPECT_EQ(sheet.autofilter->range, rr("A1:B7"));
  // Sheet rows 2 and 4 are the apples and row 8 is the totals row.
  for (uint32_t row : {1u, 3u, 7u}) {
    const model::LineInfo* info = sheet.rows->find(row);
    EXPECT_FALSE(info && info->hidden) << "row " << row + 1;
  }
}

TEST(DataFilterCommands, HeaderRowSelectionAndTableButtons) {
  engine::Engine engine = engine_with(fruit_sheet());
  // Just the header is selected, yet the filter must reach down over the data to A1:B7.
  engine.documents[0].selection.ranges = {rr("A1:B1")};
  engine.documents[0].selection.active = at("A1");
  EXPECT_EQ(result_or_error(engine, "data.filter", json::object()),
            (json{{"filter", true}, {"range", "A1:B7"}}));

  engine::Engine with_table =
      engine_with(fruit_table(false, {{0, {model::FilterCriterion::Values{{"fig"}, false}}}}));
  with_table.documents[0].selection = engine::selection_at(at("B2"));
  // Inside a table the command toggles the table's buttons and returns null, not the object it
  // gives for a sheet filter. Switching off also drops the table's criteria.
  EXPECT_EQ(result_or_error(with_table, "data.filter", json::object()), json());
  const model::Table& off = with_table.documents[0].workbook->sheets[0]->tables[0];
  EXPECT_FALSE(off.filter_button);
  EXPECT_TRUE(off.filter.empty());
  EXPECT_EQ(result_or_error(with_table, "data.filter", json::object()), json());
  // The table is looked up again, as `off` belongs to the workbook before this second toggle. The
  // buttons return, and no sheet filter has been made.
  EXPECT_TRUE(with_table.documents[0].workbook->sheets[0]->tables[0].filter_button);
  EXPECT_FALSE(with_table.documents[0].workbook->sheets[0]->autofilter);
}

}  // namespace

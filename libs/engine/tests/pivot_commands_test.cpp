// The PivotTable commands run through the command layer: creating, field
// edits, layout, refresh, change of source, deletion, listing, target
// resolution, undo and journal replay.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/chart.h"
#include "model/pivot.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "testsupport/testing/peer_programs.h"
#include "testsupport/testing/thread_cpu_time.h"
#include "xlsx/tests/saved_package.h"

using namespace testcells;
using nlohmann::json;

namespace {

using engine::testing_support::engine_with;
using engine::testing_support::result_or_error;
using engine::testing_support::run_ok;

// Returns a reference into the workbook the document holds at this moment. Commands and tests
// replace that workbook through the `workbook` pointer, so a reference kept across a command can
// go stale. That is why the tests call this again after each change, often through a small
// `pivot()` or `chart()` lambda.
const model::Workbook& active_book(const engine::Engine& engine) {
  return *engine.documents[engine.active].workbook;
}

// `sheet` is a position in tab order, not the active sheet. After `with_pivot` position 0 is the
// report's sheet and 1 is Data, because the report's sheet goes in front.
core::Value active_value_at(const engine::Engine& engine, size_t sheet, std::string_view a1) {
  const core::CellRef c = at(a1);
  return model::cell_value(*active_book(engine).sheets[sheet], c.row, c.col);
}

// "Data" with Region, Product, Sales in A1:C5.
model::Workbook data_book() {
  // The figures the later expectations rest on: East sells 10 + 20 = 30, West 5 + 7 = 12, and the
  // grand total is 42. Apple occurs in both regions, while Pear and Fig occur once each.
  model::Workbook wb = model::new_workbook_model();
  model::make_sheet_mut(wb.sheets[0]).name = "Data";
  const char* rows[][3] = {{"Region", "Product", "Sales"},
                           {"East", "Apple", ""},
                           {"East", "Pear", ""},
                           {"West", "Apple", ""},
                           {"West", "Fig", ""}};
  const double sales[] = {10, 20, 5, 7};
  for (int r = 0; r < 5; ++r) {
    put(wb, 0, "A" + std::to_string(r + 1), text(rows[r][0]));
    put(wb, 0, "B" + std::to_string(r + 1), text(rows[r][1]));
    // The header row has no figure. `sales` starts with the first record, so sheet row r + 1 takes
    // `sales[r - 1]`, and r = 0 must not reach that branch.
    if (r == 0)
      put(wb, 0, "C1", text("Sales"));
    else
      put(wb, 0, "C" + std::to_string(r + 1), number(sales[r - 1]));
  }
  return wb;
}

// Starts from `data_book` with Region in the rows and Sales summed. With these defaults the report
// fills A3:B6 of a new first sheet: headers in row 3, East in 4, West in 5 and Grand Total in 6.
// Many cell addresses below depend on that layout.
engine::Engine with_pivot(json extra = json::object()) {
  engine::Engine engine = engine_with(data_book());
  json params = {{"source", "A1:C5"}, {"rows", {"Region"}}, {"values", {"Sales"}}};
  // A key in `extra` replaces the default value whole. Passing `rows`, for instance, drops Region
  // instead of adding to it.
  for (auto& [k, v] : extra.items()) params[k] = v;
  run_ok(engine, "insert.pivotTable", params);
  return engine;
}

TEST(InsertPivotTable, NewSheetBeforeTheActiveOneWithTheReport) {
  engine::Engine engine = with_pivot();
  const model::Workbook& wb = active_book(engine);
  ASSERT_EQ(wb.sheets.size(), 2u);
  // The new sheet takes position 0 and becomes active, which pushes Data to position 1.
  EXPECT_EQ(wb.sheets[0]->name, "Sheet1");
  EXPECT_EQ(wb.active_sheet, 0u);
  ASSERT_EQ(wb.sheets[0]->pivots.size(), 1u);
  const model::PivotTable& p = wb.sheets[0]->pivots[0];
  EXPECT_EQ(p.name, "PivotTable1");
  // The source was given as plain A1:C5. It is resolved against the sheet active when the command
  // ran and stored absolute with that sheet's name, so it still means Data now that another sheet
  // is active.
  EXPECT_EQ(p.source, "Data!$A$1:$C$5");
  EXPECT_EQ(p.values[0].name, "Sum of Sales");
  EXPECT_EQ(active_value_at(engine, 0, "A3"), core::Value::text("Row Labels"));
  // East is 10 + 20 = 30, and B6 below adds West's 12 to reach 42.
  EXPECT_EQ(active_value_at(engine, 0, "B4"), core::Value::number(30));
  EXPECT_EQ(active_value_at(engine, 0, "A6"), core::Value::text("Grand Total"));
  EXPECT_EQ(active_value_at(engine, 0, "B6"), core::Value::number(42));
  EXPECT_EQ(engine.documents[engine.active].sheet_selections.size() >= 1, true);
}

TEST(InsertPivotTable, ResultAndRefusals) {
  engine::Engine engine = engine_with(data_book());
  // Several lenient forms at once: a leading `=` on the source, a destination range of which only
  // the top left cell F2 counts, a name with blanks around it, a single field as a bare string,
  // and `avg` for the average.
  const json made = run_ok(engine, "insert.pivotTable",
                           {{"source", "=A1:C5"},
                            {"destination", "Data!F2:H9"},
                            {"name", "  Sales  "},
                            {"rows", "Region"},
                            {"values", {{{"field", "Sales"}, {"func", "avg"}}}}});
  // The whole answer is compared, so an added or missing key fails too. F2:G5 is one header row,
  // two regions and the grand total, by two columns; the size of the destination F2:H9 plays no
  // part.
  EXPECT_EQ(made, (json{{"anchor", "F2"},
                        {"fields", {"Region", "Product", "Sales"}},
                        {"id", 1},
                        {"name", "Sales"},
                        {"range", "F2:G5"},
                        {"sheet", "Data"},
                        {"source", "Data!$A$1:$C$5"}}));
  EXPECT_EQ(active_book(engine).sheets[0]->pivots[0].values[0].name, "Average of Sales");
  struct Case {
    json params;
    std::string error;
  };
  // The first case needs the report made above, since `sales` clashes with its name Sales when
  // case is ignored. The last one aims at B2, which lies inside the source A1:C5.
  const Case cases[] = {
      {{{"source", "A1:C5"}, {"name", "sales"}}, "A PivotTable with that name already exists."},
      {{{"source", "A1:C5"}, {"destination", "Nope!A1"}},
       "invalid parameters for `insert.pivotTable`: no sheet named `Nope`"},
      {{{"source", "A1:C5"}, {"destination", "Data!"}},
       "invalid parameters for `insert.pivotTable`: not a cell: `Data!`"},
      {{{"source", "A1:C5"}, {"rows", {3}}},
       "invalid parameters for `insert.pivotTable`: fields are names or {field, func?, name?}"},
      {{{"source", "A1:C5"}, {"rows", {{{"func", "sum"}}}}},
       "invalid parameters for `insert.pivotTable`: a field object needs `field`"},
      {{{"source", "A1:C5"}, {"rows", {"Nope"}}},
       "invalid parameters for `insert.pivotTable`: no field `Nope` in the source data"},
      {{{"source", "Q1:R1"}},
       "The PivotTable field name is not valid. To create a PivotTable, you must use data that is organized "
       "as a list with labeled columns."},
      {{{"source", "A1:C5"}, {"destination", "Data!B2"}},
       "The PivotTable report can't overlap its source data. Choose a different location."},
  };
  for (const Case& c : cases) {
    // A copy by value, taken afresh for each case, so that a refused command which had already
    // changed something would show up as a difference.
    const model::Workbook before = active_book(engine);
    const json got = result_or_error(engine, "insert.pivotTable", c.params);
    ASSERT_TRUE(got.contains("error")) << c.params;
    // The expected text need only occur somewhere in the message, so a longer message still
    // passes.
    EXPECT_NE(got["error"].get<std::string>().find(c.error), std::string::npos)
        << got["error"] << " / " << c.params;
    // Cases without a destination would put their report on a new sheet. The sheet count shows
    // that no such sheet is left behind after the refusal.
    EXPECT_EQ(active_book(engine).sheets.size(), before.sheets.size()) << c.params;
    EXPECT_EQ(active_book(engine).sheets[0]->pivots, before.sheets[0]->pivots) << c.params;
  }
}

TEST(InsertPivotTable, OneUndoStepAndJournalReplay) {
  engine::Engine engine = engine_with(data_book());
  // Taken before the first command, because the journal can only be replayed onto the state it
  // started from.
  const model::Workbook start = active_book(engine);
  run_ok(engine, "insert.pivotTable", {{"source", "A1:C5"}, {"rows", {"Region"}}, {"values", {"Sales"}}});
  run_ok(engine, "pivot.addField", {{"field", "Product"}, {"area", "columns"}});
  run_ok(engine, "pivot.layout", {{"layout", "tabular"}});
  const model::Workbook after = active_book(engine);

  engine::Engine replay = engine_with(start);
  // Runs the three recorded commands in their order on the second engine. The later two name no
  // PivotTable, so the replay must also leave the same one as the default target.
  for (size_t i = 0; i < engine.journal.size(); ++i)
    run_ok(replay, engine.journal[i].id, engine.journal[i].params);
  EXPECT_EQ(active_book(replay).sheets[0]->pivots, after.sheets[0]->pivots);
  // A diagonal through the report: one cell from each of five rows and five columns, compared with
  // the original engine and not with fixed values.
  for (const char* a1 : {"A3", "B4", "C5", "D6", "E7"})
    EXPECT_EQ(active_value_at(replay, 0, a1), active_value_at(engine, 0, a1)) << a1;

  // Each undo takes back one command, the latest first: the tabular layout, then the Product
  // column field, then the report.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(active_book(engine).sheets[0]->pivots[0].layout, model::PivotLayout::Compact);
  run_ok(engine, "edit.undo", json::object());
  EXPECT_TRUE(active_book(engine).sheets[0]->pivots[0].columns.empty());
  run_ok(engine, "edit.undo", json::object());
  // Undoing the insertion also removes the sheet that was made for it, so position 0 is Data again
  // in the next line.
  EXPECT_EQ(active_book(engine).sheets.size(), 1u);
  EXPECT_TRUE(active_book(engine).sheets[0]->pivots.empty());
}

TEST(PivotTarget, ResolutionAndErrors) {
  engine::Engine engine = with_pivot();
  struct Case {
    json params;
    std::string want;  // the result's "range" or the error text
  };
  // Names match in any letter case but are not trimmed. A number is taken as an id and a string as
  // a name, so the string "2" finds nothing even where the id 2 would. Null falls back on the
  // current selection.
  const Case cases[] = {
      {{{"pivot", "pivottable1"}}, "A3:B6"},
      {{{"pivot", 2}}, "A3:B6"},  // the PivotTable's id
      {{{"pivot", "2"}}, "invalid parameters for `pivot`: no PivotTable `2`"},
      {{{"pivot", 3.5}}, "invalid parameters for `pivot`: no PivotTable `3.5`"},
      {{{"pivot", -1}}, "invalid parameters for `pivot`: no PivotTable `-1`"},
      {{{"pivot", " PivotTable1"}}, "invalid parameters for `pivot`: no PivotTable ` PivotTable1`"},
      {{{"pivot", nullptr}}, "A3:B6"},
  };
  // The real id is read from the model, so the table above does not depend on how ids are handed
  // out.
  const uint32_t id = active_book(engine).sheets[0]->pivots[0].id;
  // Each case is copied because its parameters may be changed in the next line. The number 2 there
  // only marks the place for the real id; the string "2" does not compare equal to it and stays as
  // it is.
  for (Case c : cases) {
    if (c.params["pivot"] == 2) c.params["pivot"] = id;
    const json got = result_or_error(engine, "pivot.refresh", c.params);
    const std::string text =
        got.contains("error") ? got["error"].get<std::string>() : got["range"].get<std::string>();
    EXPECT_NE(text.find(c.want), std::string::npos) << c.params << ": " << text;
  }
  // Data holds no PivotTable, so with this sheet active and no `pivot` given there is nothing to
  // fall back on.
  run_ok(engine, "sheet.activate", {{"sheet", "Data"}});
  const json none = result_or_error(engine, "pivot.refresh", json::object());
  EXPECT_NE(none["error"].get<std::string>().find("select a cell in a PivotTable (or pass `pivot`)"),
            std::string::npos)
      << none;
}

TEST(PivotRefreshCommands, RefreshReplaceRefreshAllAndDelete) {
  engine::Engine engine = with_pivot();
  // More data, and a stray number where the longer report will reach.
  const engine::Document& doc = engine.documents[engine.active];
  (void)doc;
  // Data has to be active for the edits below, as they name no sheet, and so does the source A1:C6
  // given to `pivot.changeSource`.
  run_ok(engine, "sheet.activate", {{"sheet", "Data"}});
  run_ok(engine, "cell.set", {{"cell", "A6"}, {"value", "North"}});
  run_ok(engine, "cell.set", {{"cell", "C6"}, {"value", 1}});
  run_ok(engine, "pivot.changeSource", {{"pivot", "PivotTable1"}, {"source", "A1:C6"}});
  // North adds a row between East and West, which moves the grand total from row 6 to row 7: 42 +
  // 1 = 43.
  EXPECT_EQ(active_value_at(engine, 0, "B7"), core::Value::number(43));
  // B8 is the cell just under the grand total, so the next added region makes the report run into
  // this 99.
  run_ok(engine, "cell.set", {{"sheet", "Sheet1"}, {"cell", "B8"}, {"value", 99}});
  run_ok(engine, "cell.set", {{"cell", "A7"}, {"value", "South"}});
  run_ok(engine, "cell.set", {{"cell", "C7"}, {"value", 2}});
  // South brings a fifth data row, and the total moves to B8 with 43 + 2 = 45. The 99 stands in
  // that cell, and `replace` lets the report write over it.
  run_ok(engine, "pivot.changeSource", {{"pivot", "PivotTable1"}, {"source", "A1:C7"}, {"replace", true}});
  EXPECT_EQ(active_value_at(engine, 0, "B8"), core::Value::number(45));

  // refreshAll: one healthy PivotTable, one whose source is gone.
  run_ok(engine, "insert.pivotTable",
         {{"source", "Data!A1:C7"}, {"destination", "Data!K1"}, {"name", "Broken"}, {"rows", {"Product"}}});
  // Writes a source on a sheet that does not exist straight into the model, without going through
  // a command. The workbook is copied, changed and then swapped in, so the one the document held
  // is not edited in place.
  engine::Document& live = engine.documents[engine.active];
  auto copy = std::make_shared<model::Workbook>(*live.workbook);
  model::make_sheet_mut(copy->sheets[1]).pivots[0].source = "Gone!A1:B2";
  live.workbook = copy;
  // One failure does not stop the run: the broken report is listed by name with its error, and the
  // other one is still refreshed and counted.
  const json all = run_ok(engine, "data.refreshAll", json::object());
  EXPECT_EQ(all, (json{{"errors", {{{"error", "The reference isn't valid."}, {"pivot", "Broken"}}}},
                       {"refreshed", 1}}));

  // changeSource repairs the broken one although its present source does not read.
  const json repaired = run_ok(engine, "pivot.changeSource", {{"pivot", "Broken"}, {"source", "Data!A1:B7"}});
  // Broken uses Product alone, which lies within the columns A:B of the new source, so no field is
  // lost.
  EXPECT_EQ(repaired["dropped"], json::array());
  // The same narrower source leaves out column C, so PivotTable1 loses its value field Sales. The
  // command succeeds all the same and names what it dropped.
  const json dropped =
      run_ok(engine, "pivot.changeSource", {{"pivot", "PivotTable1"}, {"source", "Data!A1:B7"}});
  EXPECT_EQ(dropped["dropped"], json::array({"Sales"}));

  run_ok(engine, "pivot.delete", {{"pivot", "PivotTable1"}});
  EXPECT_TRUE(active_book(engine).sheets[0]->pivots.empty());
  // Deleting takes the report's cells off the sheet along with the PivotTable's record.
  EXPECT_TRUE(active_value_at(engine, 0, "A3").is_empty());
  EXPECT_EQ(active_value_at(engine, 0, "B9"), core::Value());
}

TEST(PivotFieldCommands, AddMoveRemoveAndSettings) {
  engine::Engine engine = with_pivot();
  // Looks the PivotTable up anew on each call, since every command may put another workbook in
  // place.
  auto pivot = [&]() -> const model::PivotTable& { return active_book(engine).sheets[0]->pivots[0]; };
  // The field is found in any letter case and answered in the source's spelling. `data` is taken
  // as another word for the values area, where the same field may stand more than once.
  EXPECT_EQ(
      run_ok(engine, "pivot.addField", {{"field", "sales"}, {"area", "data"}, {"func", "counta"}})["field"],
      "Sales");
  EXPECT_EQ(pivot().values[1].name, "Count of Sales");
  run_ok(engine, "pivot.addField", {{"field", "Sales"}, {"area", "values"}});
  // "Sum of Sales" is already the name of the first value field, so the new one gets a 2 at its
  // end.
  EXPECT_EQ(pivot().values[2].name, "Sum of Sales2");
  // The name was a generated one, so it is generated again for the new function. "Average of
  // Sales" is still free and needs no number.
  run_ok(engine, "pivot.valueSettings", {{"field", "Sum of Sales2"}, {"func", "avg"}});
  EXPECT_EQ(pivot().values[2].name, "Average of Sales");
  EXPECT_EQ(result_or_error(engine, "pivot.valueSettings", {{"func", "max"}})["error"],
            "invalid parameters for `pivot.valueSettings`: pass `field` or `index`");
  // Region is a column of the source, and a value field may not take the name of one.
  EXPECT_EQ(result_or_error(engine, "pivot.valueSettings", {{"index", 0}, {"name", "Region"}})["error"],
            "PivotTable field name already exists.");
  // `index` counts the value fields from 0, so this changes the original Sum of Sales.
  run_ok(engine, "pivot.valueSettings",
         {{"index", 0}, {"showAs", "PercentOfGrandTotal"}, {"numberFormat", "0%"}});
  EXPECT_EQ(pivot().values[0].show_as, model::ShowAs::PercentOfGrandTotal);
  EXPECT_EQ(pivot().values[0].number_format, std::optional<std::string>("0%"));

  EXPECT_EQ(result_or_error(engine, "pivot.addField", {{"field", "Product"}, {"area", "col"}})["error"],
            "invalid parameters for `pivot.addField`: unknown area `col` (rows|columns|values|filters)");
  run_ok(engine, "pivot.addField", {{"field", "Product"}, {"area", "columns"}});
  // Position 0 puts Product ahead of Region, and the move takes it out of the columns area.
  run_ok(engine, "pivot.moveField",
         {{"field", "Product"}, {"from", "columns"}, {"to", "rows"}, {"position", 0}});
  EXPECT_EQ(pivot().rows[0].source_col, "Product");
  EXPECT_TRUE(pivot().columns.empty());
  // With three value fields the report has a Σ Values entry that can be moved like a field. It
  // does not join `rows`; the move is kept in `values_on_rows` and `values_position`, here between
  // Product and Region.
  const json moved = run_ok(engine, "pivot.moveField",
                            {{"field", "Σ Values"}, {"from", "columns"}, {"to", "rows"}, {"position", 1}});
  EXPECT_EQ(moved["field"], "Σ Values");
  EXPECT_TRUE(pivot().values_on_rows);
  EXPECT_EQ(pivot().values_position, std::optional<uint64_t>(1));

  run_ok(engine, "pivot.removeField", {{"field", "Region"}});
  // Product is the only row field left, so position 1 now means the end of the list, and the
  // position is cleared.
  EXPECT_EQ(pivot().rows.size(), 1u);
  EXPECT_FALSE(pivot().values_position);  // past the last row field now
  EXPECT_EQ(result_or_error(engine, "pivot.removeField", {{"field", "Nope"}})["error"],
            "invalid parameters for `pivot.removeField`: `Nope` isn't in the PivotTable");
}

// A value field's number format reads like the formatting commands': a
// preset name in any letter case, a code the grammar reads whole, or none.
TEST(PivotFieldCommands, ValueFieldNumberFormatIsANameOrAReadableCode) {
  // Pairs of what is passed and what is stored. A preset name is stored as its format code, a
  // readable code stays as it is, and both null and the empty string leave no format.
  const std::pair<json, std::optional<std::string>> taken[] = {
      {"percentage", "0.00%"}, {"NUMBER", "0.00"}, {"#,##0 \"units\"", "#,##0 \"units\""},
      {nullptr, std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [given, code] : taken) {
    engine::Engine engine = with_pivot();
    // Sets a format first, so that the null and empty cases have something to clear. Without it
    // they would pass even if the command did nothing.
    run_ok(engine, "pivot.valueSettings", {{"index", 0}, {"numberFormat", "0.0"}});
    run_ok(engine, "pivot.valueSettings", {{"index", 0}, {"numberFormat", given}});
    EXPECT_EQ(active_book(engine).sheets[0]->pivots[0].values[0].number_format, code) << given;
  }
  // Only the beginning of each message is compared. A misspelt name is tried as a format code and
  // refused as neither, while a number is refused for its type.
  const std::pair<json, std::string> refused[] = {
      {"curency",
       "invalid parameters for `pivot.valueSettings`: `numberFormat`: number format `curency` is neither a "
       "format name"},
      {7, "invalid parameters for `pivot.valueSettings`: `numberFormat` is a format code or null"},
  };
  for (const auto& [given, error] : refused) {
    engine::Engine engine = with_pivot();
    // Holds on to the workbook itself and not to a copy. The comparison below is of pointers, so
    // it shows that the refusal put no new workbook in place, even one with equal contents.
    const engine::WorkbookPtr before = engine.documents[0].workbook;
    const json answer =
        result_or_error(engine, "pivot.valueSettings", {{"index", 0}, {"numberFormat", given}});
    // `value` gives an empty string when there is no error key. A command that wrongly succeeds
    // then fails this check with its answer printed, where a plain lookup would go wrong.
    EXPECT_TRUE(answer.value("error", "").starts_with(error)) << answer;
    EXPECT_EQ(engine.documents[0].workbook, before) << given;
  }
}

TEST(PivotLayoutCommands, WordsAndForwarding) {
  engine::Engine engine = with_pivot();
  auto pivot = [&]() -> const model::PivotTable& { return active_book(engine).sheets[0]->pivots[0]; };
  EXPECT_EQ(run_ok(engine, "pivot.reportLayout", {{"layout", "Tabular"}})["layout"], "tabular");
  // Changing to the tabular layout also moves the subtotals away from the top. The next command,
  // given no mode, puts them back there.
  EXPECT_FALSE(pivot().subtotals_top);
  run_ok(engine, "pivot.subtotals", json::object());
  EXPECT_TRUE(pivot().subtotals_top);
  // Columns alone keeps the Grand Total row under the report and turns off the totals at the end
  // of each row.
  run_ok(engine, "pivot.grandTotals", {{"mode", "Columns"}});
  EXPECT_FALSE(pivot().grand_totals_rows);
  EXPECT_TRUE(pivot().grand_totals_cols);
  run_ok(engine, "pivot.style", {{"style", "PivotStyleDark3"}});
  EXPECT_EQ(pivot().style, "PivotStyleDark3");
  struct Case {
    const char* command;
    json params;
    const char* error;
  };
  // The subtotals and style commands hand their work to `pivot.layout`, so their errors carry that
  // command's name. `pivot.grandTotals` reads its mode itself and answers under its own name.
  const Case cases[] = {
      {"pivot.layout",
       {{"layout", "grid"}},
       "invalid parameters for `pivot.layout`: unknown layout `grid` (compact|outline|tabular)"},
      {"pivot.subtotals",
       {{"mode", "sideways"}},
       "invalid parameters for `pivot.layout`: unknown subtotals `sideways` (top|bottom|none)"},
      {"pivot.grandTotals",
       {{"mode", "col"}},
       "invalid parameters for `pivot.grandTotals`: unknown mode `col` (off|on|rows|columns)"},
      {"pivot.style",
       {{"style", std::string(65, 'x')}},
       "invalid parameters for `pivot.layout`: style name too long"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(result_or_error(engine, c.command, c.params)["error"], c.error) << c.command;
}

// Grand Totals and Subtotals hand every other layout key on, "replace" among
// them, so a report that grows over a typed value can still be written.
TEST(PivotLayoutCommands, GrandTotalsAndSubtotalsPassTheOtherLayoutKeysOn) {
  struct Case {
    const char* command;
    json params;
  };
  const Case cases[] = {
      {"pivot.grandTotals", {{"mode", "on"}, {"replace", true}}},
      {"pivot.grandTotals", {{"cols", true}, {"replace", true}, {"layout", "outline"}}},
      {"pivot.subtotals", {{"mode", "bottom"}, {"replace", true}, {"grandTotalsCols", true}}},
  };
  for (const Case& c : cases) {
    engine::Engine engine = with_pivot();
    // Without grand totals the report shrinks to A3:B5. That frees A6 for a typed value, and each
    // case then brings the total row back onto it.
    run_ok(engine, "pivot.grandTotals", {{"mode", "off"}});
    run_ok(engine, "cell.set", {{"cell", "A6"}, {"input", "typed"}});
    // The two calls differ in `replace` alone, so the refusal and the later success can only come
    // from that flag.
    json without_replace = c.params;
    without_replace.erase("replace");
    const json refused = result_or_error(engine, c.command, without_replace);
    EXPECT_TRUE(refused.value("error", "").starts_with("There's already data in Sheet1!A6.")) << refused;
    // A refusal the flag answers, so that a window may ask the question.
    const engine::CommandResult typed = engine::engine_execute(engine, c.command, without_replace);
    // The refusal above changed nothing that matters here, so the same call is refused again, this
    // time with the typed error at hand.
    ASSERT_FALSE(typed);
    EXPECT_EQ(typed.error().kind, engine::EngineErrorKind::OutputOccupied) << c.command;
    run_ok(engine, c.command, c.params);
    EXPECT_EQ(active_value_at(engine, 0, "A6"), core::Value::text("Grand Total")) << c.command;
    // Only the second case passes a layout. It shows that a key which has nothing to do with
    // totals reaches the layout command too.
    if (c.params.contains("layout"))
      EXPECT_EQ(active_book(engine).sheets[0]->pivots[0].layout, model::PivotLayout::Outline);
  }
}

TEST(PivotListCommands, ListAndFields) {
  engine::Engine engine = with_pivot();
  const json list = run_ok(engine, "pivot.list", json::object());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["range"], "A3:B6");
  EXPECT_EQ(list[0]["subtotals"], "top");
  // Null stands for a position that was never set; a report with one value field has no Σ Values
  // entry to place.
  EXPECT_EQ(list[0]["valuesPosition"], nullptr);
  EXPECT_EQ(list[0]["values"][0]["showAs"], "normal");
  const json fields = run_ok(engine, "pivot.fields", json::object());
  // Both command names give the same answer.
  EXPECT_EQ(fields, run_ok(engine, "pivot.fieldList", json::object()));
  // Records are the rows under the header: A1:C5 has five rows, so four.
  EXPECT_EQ(fields["records"], 4);
  ASSERT_EQ(fields["fields"].size(), 3u);
  EXPECT_EQ(fields["fields"][0]["areas"], json::array({"rows"}));
  EXPECT_EQ(fields["fields"][2]["numeric"], true);
}

}  // namespace

namespace {

TEST(PivotItemCommands, SortGroupCollapseAndFilter) {
  model::Workbook wb = data_book();
  // The date format is what makes these numbers dates. Grouping by quarter and the item label
  // 2024-01-01 below both need it.
  const uint32_t date_style = format_style(wb, "yyyy-mm-dd");
  put(wb, 0, "D1", text("Day"));
  const double days[] = {45292, 45323, 45383, 45384};  // 2024-01-01, 02-01, 04-01, 04-02
  // In the order of the rows East gets the two days of the first quarter and West the two of the
  // second.
  for (int r = 0; r < 4; ++r) put(wb, 0, "D" + std::to_string(r + 2), number(days[r], date_style));
  engine::Engine engine = engine_with(std::move(wb));
  run_ok(engine, "insert.pivotTable",
         {{"source", "A1:D5"}, {"rows", {"Region", "Day"}}, {"values", {"Sales"}}});
  auto pivot = [&]() -> const model::PivotTable& { return active_book(engine).sheets[0]->pivots[0]; };

  // `Z-A` is taken as descending, which brings West to the first item row.
  run_ok(engine, "pivot.sort", {{"field", "region"}, {"order", "Z-A"}});
  EXPECT_EQ(pivot().rows[0].sort, model::SortOrder::Desc);
  EXPECT_EQ(active_value_at(engine, 0, "A4"), core::Value::text("West"));
  EXPECT_EQ(result_or_error(engine, "pivot.sort", {{"field", "Region"}, {"order", "Up"}})["error"],
            "invalid parameters for `pivot.sort`: unknown order `up` (asc|desc|none)");
  // Sales is in the report, but only as a value field, and those cannot be sorted this way.
  EXPECT_EQ(result_or_error(engine, "pivot.sort", {{"field", "Sales"}})["error"],
            "invalid parameters for `pivot.sort`: `Sales` isn't in the rows or columns area");

  // Collapses a single day by its label as shown. This is set up for the grouping below: once days
  // become quarters the label no longer names an item, and the list must be emptied.
  run_ok(engine, "pivot.collapse", {{"field", "Day"}, {"items", {"2024-01-01"}}});
  EXPECT_EQ(result_or_error(engine, "pivot.group", {{"field", "Region"}, {"by", "years"}})["error"],
            "Cannot group that selection.");
  EXPECT_EQ(
      result_or_error(engine, "pivot.group", {{"field", "Day"}, {"by", "weeks"}})["error"],
      "invalid parameters for `pivot.group`: unknown grouping `weeks` (years|quarters|months|days|none)");
  run_ok(engine, "pivot.group", {{"field", "Day"}, {"by", "Quarter"}});
  EXPECT_EQ(pivot().rows[1].date_group, model::DateGroup::Quarters);
  EXPECT_TRUE(pivot().rows[1].collapsed_items.empty());

  // Without `items` every item of the field is collapsed. The answer lists East before West
  // although the report is sorted descending.
  const json collapsed = run_ok(engine, "pivot.collapse", {{"field", "Region"}});
  EXPECT_EQ(collapsed["collapsed"], json::array({"East", "West"}));
  // `collapse` set to false opens the named items again, found in any letter case.
  EXPECT_EQ(run_ok(engine, "pivot.collapse",
                   {{"field", "Region"}, {"collapse", false}, {"items", {"EAST"}}})["collapsed"],
            json::array({"West"}));
  // East goes to the end of the list, after West, which was still collapsed. The second spelling
  // adds no duplicate, and the number 5 adds nothing.
  EXPECT_EQ(
      run_ok(engine, "pivot.collapse", {{"field", "Region"}, {"items", {"East", "east", 5}}})["collapsed"],
      json::array({"West", "East"}));

  // Product is in no area yet, so filtering by it adds it to the filters area. A single label may
  // be given without a list. The field's name and its choice then appear in row 1, above the
  // report.
  run_ok(engine, "pivot.filter", {{"field", "product"}, {"selected", "Apple"}});
  ASSERT_EQ(pivot().filters.size(), 1u);
  EXPECT_EQ(pivot().filters[0].source_col, "Product");
  EXPECT_EQ(active_value_at(engine, 0, "A1"), core::Value::text("Product"));
  EXPECT_EQ(active_value_at(engine, 0, "B1"), core::Value::text("Apple"));
  struct Case {
    json selected;
    const char* error;
  };
  // An empty list would hide everything and is refused. The last case has 100001 entries, and it
  // is refused for their number.
  const Case refusals[] = {
      {json::array(), "You must select at least one item."},
      {5, "invalid parameters for `pivot.filter`: `selected` is a list of item labels or null"},
      {json(std::vector<int>(100001, 1)), "invalid parameters for `pivot.filter`: too many items"},
  };
  for (const Case& c : refusals)
    EXPECT_EQ(
        result_or_error(engine, "pivot.filter", {{"field", "Product"}, {"selected", c.selected}})["error"],
        c.error);
  // Null takes away the choice but not the field: the filter stays in its area and lets all items
  // through.
  run_ok(engine, "pivot.filter", {{"field", "Product"}, {"selected", nullptr}});
  EXPECT_FALSE(pivot().filters[0].selected);
}

// Collapsing the items of a large field takes a moment, not minutes: each
// label is looked up in the collapsed list rather than searched for.
TEST(PivotItemCommands, CollapsingManyItemsIsQuick) {
  engine::Engine engine = engine_with(data_book());
  run_ok(engine, "insert.pivotTable",
         {{"source", "A1:C5"}, {"rows", {"Region", "Product"}}, {"values", {"Sales"}}});
  // None of these labels is an item of Region. They are kept in the collapsed list all the same,
  // so a small report is enough to exercise a long one.
  json labels = json::array();
  for (int i = 0; i < 100000; ++i) labels.push_back("Item " + std::to_string(i));
  // Processor time of this thread, not time on the clock, so other work on the machine does not
  // count. It starts after the labels are built and covers both commands. Searching the list for
  // each of 100000 labels would cost about 5 billion comparisons when adding alone.
  const double started = testsupport::thread_cpu_seconds();
  const json collapsed = run_ok(engine, "pivot.collapse", {{"field", "Region"}, {"items", labels}});
  EXPECT_EQ(collapsed["collapsed"], labels);
  const json expanded =
      run_ok(engine, "pivot.collapse", {{"field", "Region"}, {"collapse", false}, {"items", labels}});
  EXPECT_EQ(expanded["collapsed"], json::array());
  EXPECT_LT(testsupport::thread_cpu_seconds() - started, 3.0);
}

// The command refuses fields defined through each other, but a file may hold
// them: saved and opened again, each such field shows #REF! in the report.
TEST(PivotCalculatedFieldCommand, FieldsDefinedThroughEachOtherInAFileShowRefErrors) {
  engine::Engine engine = with_pivot();
  // The three fields are first made with valid formulas, so that each gets its value field in the
  // report, in columns C, D and E. Only the formulas are exchanged afterwards.
  run_ok(engine, "pivot.calculatedField", {{"name", "A"}, {"formula", "Sales*2"}});
  run_ok(engine, "pivot.calculatedField", {{"name", "B"}, {"formula", "Sales+1"}});
  run_ok(engine, "pivot.calculatedField", {{"name", "Self"}, {"formula", "Sales"}});
  auto wb = std::make_shared<model::Workbook>(active_book(engine));
  // A needs B and B needs A, while Self needs itself, spelt in another letter case. Setting them
  // in the model goes round the command's refusal.
  model::make_sheet_mut(wb->sheets[0]).pivots.mut()[0].calculated_fields = {
      {"A", "=B*2"}, {"B", "=A+1"}, {"Self", "=self+1"}};
  engine.documents[engine.active].workbook = std::move(wb);
  // The process id keeps test processes that run at the same time from writing to the same file.
  const std::filesystem::path path =
      std::filesystem::path(::testing::TempDir()) / ("calc_cycle_" + std::to_string(::getpid()) + ".xlsx");
  run_ok(engine, "file.saveAs", {{"path", path.string()}});
  engine::Engine reopened = engine::engine_new();
  run_ok(reopened, "file.open", {{"path", path.string()}});
  // Removed before the checks, as a failed `ASSERT` leaves the test at once and would leave the
  // file behind.
  std::filesystem::remove(path);
  ASSERT_EQ(active_book(reopened).sheets[0]->pivots.size(), 1u);
  ASSERT_EQ(active_book(reopened).sheets[0]->pivots[0].calculated_fields.size(), 3u);
  // Computes the report again from the reopened definitions, so the cells checked below do not
  // merely repeat what was saved.
  run_ok(reopened, "pivot.refresh", json::object());
  // An ordinary value field next to the faulty ones keeps its figure.
  EXPECT_EQ(active_value_at(reopened, 0, "B4"), core::Value::number(30));  // Sum of Sales, East
  for (const char* cell : {"C4", "D4", "E4", "C6"})
    EXPECT_EQ(active_value_at(reopened, 0, cell), core::Value::error(core::CellError::Ref)) << cell;
}

TEST(PivotCalculatedFieldCommand, AddChangeDeleteAndRefusals) {
  engine::Engine engine = with_pivot();
  auto pivot = [&]() -> const model::PivotTable& { return active_book(engine).sheets[0]->pivots[0]; };
  // The name is trimmed and the formula gets its leading `=`. A new calculated field is also put
  // in the values area straight away.
  const json added = run_ok(engine, "pivot.calculatedField", {{"name", " Double "}, {"formula", "Sales*2"}});
  EXPECT_EQ(added["name"], "Double");
  EXPECT_EQ(added["formula"], "=Sales*2");
  ASSERT_EQ(pivot().values.size(), 2u);
  EXPECT_EQ(pivot().values[1].name, "Sum of Double");
  EXPECT_EQ(active_value_at(engine, 0, "C4"), core::Value::number(60));  // East: 30 * 2
  // The name exists already in another letter case, so this changes its formula and adds no second
  // value field. East becomes 30 * 3 = 90.
  run_ok(engine, "pivot.calculatedField", {{"name", "double"}, {"formula", "=Sales*3"}});
  EXPECT_EQ(pivot().values.size(), 2u);
  EXPECT_EQ(active_value_at(engine, 0, "C4"), core::Value::number(90));
  struct Case {
    json params;
    const char* error;
  };
  // Double exists from the steps above, which makes the first case a formula that refers to its
  // own field. Sales is refused as the name of a source column, and a name made only of blanks is
  // empty once trimmed.
  const Case cases[] = {
      {{{"name", "Double"}, {"formula", "=Double*2"}},
       "invalid parameters for `pivot.calculatedField`: `Double` refers to itself through its formula"},
      {{{"name", "Sales"}, {"formula", "=1"}}, "PivotTable field name already exists."},
      {{{"name", "X"}, {"formula", "=Sales+"}},
       "invalid parameters for `pivot.calculatedField`: The formula contains an error."},
      {{{"name", "X"}, {"formula", "=__pcf0"}},
       "invalid parameters for `pivot.calculatedField`: There's no field named '__pcf0'."},
      {{{"name", "  "}, {"formula", "=1"}},
       "invalid parameters for `pivot.calculatedField`: `name` must be 1 to 255 characters"},
      {{{"name", "X"}}, "invalid parameters for `pivot.calculatedField`: missing `formula`"},
      {{{"name", "Nope"}, {"delete", true}},
       "invalid parameters for `pivot.calculatedField`: no calculated field `Nope`"},
  };
  for (const Case& c : cases) {
    const std::vector<model::PivotCalcField> before = pivot().calculated_fields;
    EXPECT_EQ(result_or_error(engine, "pivot.calculatedField", c.params)["error"], c.error) << c.params;
    EXPECT_EQ(pivot().calculated_fields, before) << c.params;
  }
  // Without parameters nothing is changed. The answer is null, and a UI effect is left instead
  // that proposes Field1 as the name.
  EXPECT_EQ(run_ok(engine, "pivot.calculatedField", json::object()), json());
  ASSERT_FALSE(engine.ui_effects.empty());
  EXPECT_EQ(engine.ui_effects.back().params["name"], "Field1");
  run_ok(engine, "pivot.calculatedField", {{"name", "Double"}, {"delete", true}});
  EXPECT_TRUE(pivot().calculated_fields.empty());
  // The value field built on the calculated one goes with it, leaving only Sum of Sales.
  EXPECT_EQ(pivot().values.size(), 1u);
}

}  // namespace

namespace {

TEST(PivotStructureEdits, RowsInsertedAboveMoveTheRecordedReport) {
  engine::Engine engine = with_pivot();
  // A1 lies above the report, which starts in row 3, so the note belongs to the user and not to
  // the report.
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"value", "note"}});
  run_ok(engine, "home.insertRows", {{"rows", "1:2"}});
  // The note moved into the report's old place; the report moved below it.
  EXPECT_EQ(active_value_at(engine, 0, "A3"), core::Value::text("note"));
  // Two rows inserted on top move the recorded range from A3:B6 to A5:B8, in step with the cells.
  EXPECT_EQ(active_book(engine).sheets[0]->pivots[0].last_range, rr("A5:B8"));
  // A refresh writes where the recorded range says. Had that stayed at A3, it would overwrite the
  // note.
  run_ok(engine, "pivot.refresh", json::object());
  EXPECT_EQ(active_value_at(engine, 0, "A3"), core::Value::text("note"));
  EXPECT_EQ(active_value_at(engine, 0, "A5"), core::Value::text("Row Labels"));
  EXPECT_EQ(active_value_at(engine, 0, "B8"), core::Value::number(42));
  EXPECT_TRUE(active_value_at(engine, 0, "A4").is_empty());
}

TEST(PivotStructureEdits, SheetRenameFollowsPivotChartBindings) {
  engine::Engine engine = with_pivot();
  engine::Document& doc = engine.documents[engine.active];
  // The charts are put into the model directly, on Data and not on the report's sheet, so the
  // rename has to reach bindings on other sheets.
  auto copy = std::make_shared<model::Workbook>(*doc.workbook);
  model::Chart chart;
  chart.pivot = "Sheet1!PivotTable1";
  model::Chart other;
  // A binding to another sheet. It must come through unchanged, including its quotes, which the
  // name Data would not need.
  other.pivot = "'Data'!PivotTable9";
  model::make_sheet_mut(copy->sheets[1]).charts = {chart, other};
  doc.workbook = copy;
  run_ok(engine, "sheet.rename", {{"sheet", "Sheet1"}, {"name", "My Report"}});
  EXPECT_EQ(active_book(engine).sheets[1]->charts[0].pivot,
            std::optional<std::string>("'My Report'!PivotTable1"));
  EXPECT_EQ(active_book(engine).sheets[1]->charts[1].pivot, std::optional<std::string>("'Data'!PivotTable9"));
  // A1 has no blank, but it reads like a cell address, so the new name needs quotes as well.
  run_ok(engine, "sheet.rename", {{"sheet", "My Report"}, {"name", "A1"}});
  EXPECT_EQ(active_book(engine).sheets[1]->charts[0].pivot, std::optional<std::string>("'A1'!PivotTable1"));
}

}  // namespace

namespace {

// Texts that differ only in case are rows of their own in the report, and
// the saved file says the same: a cache item per row, and the location sized
// for those rows, as another program reads them.
TEST(PivotSave, ItemsDifferingInCaseAreRowsOfTheReportAndItemsOfTheSavedCache) {
  model::Workbook wb = model::new_workbook_model();
  // Five records with four different spellings. Only the exact repeat of East shares a row, with 1
  // + 5 = 6.
  const char* regions[] = {"East", "EAST", "east", "West", "East"};
  put(wb, 0, "A1", text("Region"));
  put(wb, 0, "B1", text("Sales"));
  for (int r = 0; r < 5; ++r) {
    put(wb, 0, "A" + std::to_string(r + 2), text(regions[r]));
    put(wb, 0, "B" + std::to_string(r + 2), number(r + 1));
  }
  engine::Engine engine = engine_with(std::move(wb));
  run_ok(engine, "insert.pivotTable",
         {{"source", "A1:B6"}, {"destination", "Sheet1!E3"}, {"rows", {"Region"}}, {"values", {"Sales"}}});
  // Header, four items, grand total.
  std::vector<std::string> labels;
  // Rows 4 to 7 hold the four items, between the header in row 3 and the total in row 8. Their
  // order is left open, since spellings that differ only in case have no set order here.
  for (int r = 4; r <= 7; ++r)
    labels.emplace_back(active_value_at(engine, 0, "E" + std::to_string(r)).as_text());
  EXPECT_THAT(labels, testing::UnorderedElementsAre("East", "EAST", "east", "West"));
  EXPECT_EQ(active_value_at(engine, 0, "E8"), core::Value::text("Grand Total"));

  const xlsx_test::SavedParts saved = xlsx_test::save(active_book(engine));
  const std::string cache = saved.text("xl/pivotCache/pivotCacheDefinition1.xml");
  // The cache lists the texts in the order they first occur in the source, and the second East
  // adds no entry.
  EXPECT_THAT(cache,
              testing::HasSubstr(
                  "<sharedItems count=\"4\"><s v=\"East\"/><s v=\"EAST\"/><s v=\"east\"/><s v=\"West\"/>"));
  const std::string table = saved.text("xl/pivotTables/pivotTable1.xml");
  EXPECT_THAT(table, testing::HasSubstr("<location ref=\"E3:F8\""));
  EXPECT_THAT(table, testing::HasSubstr("<items count=\"5\">"));  // four items and the subtotal

  // The last part reads the file with openpyxl and is skipped where that is not installed. The
  // checks above have run by then.
  const char* python = "/usr/bin/python3";
  if (!std::filesystem::exists(python) ||
      !testsupport::run(std::string(python) + " -c 'import openpyxl' 2>/dev/null"))
    GTEST_SKIP() << "openpyxl is not installed";
  const testsupport::TempDir dir("varnell-pivot-case");
  const std::filesystem::path path = dir.path() / "case.xlsx";
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the other program opens it.
  std::ofstream(path, std::ios::binary) << saved.bytes;
  const std::optional<std::string> read = testsupport::run(
      std::string(python) +
      " -c \"import openpyxl,sys; p = openpyxl.load_workbook(sys.argv[1])['Sheet1']._pivots[0]; "
      "print(p.location.ref, [s.v for s in p.cache.cacheFields[0].sharedItems._fields], "
      "len([i for i in p.pivotFields[0].items if i.x is not None]))\" " +
      testsupport::shell_quote(path.string()));
  ASSERT_TRUE(read);
  // The final 4 counts the items that point into the cache. The subtotal, the fifth item in the
  // saved table, has no such index and is left out.
  EXPECT_EQ(*read, "E3:F8 ['East', 'EAST', 'east', 'West'] 4\n");
}

TEST(PivotChartCommand, BoundSeriesFollowRefreshesAndDeletion) {
  engine::Engine engine = with_pivot();
  // Both sizes lie outside the accepted range and are brought to its ends instead of being
  // refused: 2 becomes 10 and 50000 becomes 10000.
  const json made = run_ok(engine, "insert.pivotChart", {{"width", 2}, {"height", 50000}});
  EXPECT_EQ(made["series"], 1);
  EXPECT_EQ(made["pivot"], "PivotTable1");
  auto chart = [&]() -> const model::Chart& { return active_book(engine).sheets[0]->charts.at(0); };
  EXPECT_EQ(chart().title, std::optional<std::string>("Total"));
  EXPECT_EQ(chart().anchor.width, 10.0f);
  EXPECT_EQ(chart().anchor.height, 10000.0f);
  // The chart starts level with the top of the report and leaves one column free beside A3:B6.
  EXPECT_EQ(chart().anchor.cell, at("D3"));
  EXPECT_EQ(chart().pivot, std::optional<std::string>("Sheet1!PivotTable1"));
  ASSERT_EQ(chart().series.size(), 1u);
  // Only the item rows are plotted. Row 6 is the grand total and would dwarf the regions.
  EXPECT_EQ(chart().series[0].values, "Sheet1!$B$4:$B$5");
  EXPECT_EQ(chart().series[0].categories, std::optional<std::string>("Sheet1!$A$4:$A$5"));
  // The name is a text in quotes of its own and not a reference to a cell.
  EXPECT_EQ(chart().series[0].name, std::optional<std::string>("\"Sum of Sales\""));

  // A column field makes one series per column item.
  run_ok(engine, "pivot.addField", {{"field", "Product"}, {"area", "columns"}});
  // The chart was not touched by the command. Its series are rebuilt with the report, one per
  // product, and the grand total column gets none.
  EXPECT_EQ(chart().series.size(), 3u);  // Apple, Fig, Pear
  EXPECT_EQ(chart().series[1].name, std::optional<std::string>("\"Fig\""));

  // Z99 is read as a cell and not as a name, so the error speaks of a place outside any
  // PivotTable. The next call names a cell inside the report and finds it.
  EXPECT_EQ(result_or_error(engine, "insert.pivotChart", {{"pivot", "Z99"}})["error"],
            "invalid parameters for `insert.pivotChart`: Z99 is not in a PivotTable");
  // A title of null gives a chart without one, where leaving the key out gave a default title
  // above.
  EXPECT_EQ(run_ok(engine, "insert.pivotChart", {{"pivot", "Sheet1!$B$5"}, {"title", nullptr}})["series"], 3);
  EXPECT_FALSE(active_book(engine).sheets[0]->charts.at(1).title);

  run_ok(engine, "pivot.delete", json::object());
  // Deleting the report releases the chart but does not delete it: the binding goes, and the
  // series stay as they last were.
  EXPECT_FALSE(chart().pivot);
  EXPECT_EQ(chart().series.size(), 3u);
}

}  // namespace

namespace {

TEST(RecommendedPivotTables, ListAndApply) {
  engine::Engine engine = engine_with(data_book());
  // Without `apply` the command only lists its suggestions; the sheet count below confirms that
  // nothing was inserted.
  const json listed = run_ok(engine, "insert.recommendedPivotTables", {{"source", "A1:C5"}});
  EXPECT_EQ(listed["source"], "Data!$A$1:$C$5");
  std::vector<std::string> titles;
  for (const json& s : listed["suggestions"]) titles.push_back(s["title"]);
  // Product's labels are not all different (Apple twice), so both texts are categories.
  EXPECT_EQ(titles, (std::vector<std::string>{"Sum of Sales by Region", "Sum of Sales by Region and Product",
                                              "Count of Region by Region", "Average of Sales by Product"}));
  EXPECT_EQ(active_book(engine).sheets.size(), 1u);
  // `apply` must be a whole number from 0 up. A number in a string, a negative one and a fraction
  // are refused for their type, while 9 below has the right type but is past the four suggestions.
  for (const json& apply : {json("0"), json(-1), json(1.5)})
    engine::testing_support::expect_type_refused(engine, "insert.recommendedPivotTables",
                                                 {{"source", "A1:C5"}, {"apply", apply}}, "apply");
  EXPECT_EQ(
      result_or_error(engine, "insert.recommendedPivotTables", {{"source", "A1:C5"}, {"apply", 9}})["error"],
      "invalid parameters for `insert.recommendedPivotTables`: no suggestion with that index");
  // Index 1 is the second title, "Sum of Sales by Region and Product", which puts Region in the
  // rows and Product in the columns.
  const json made = run_ok(engine, "insert.recommendedPivotTables", {{"source", "A1:C5"}, {"apply", 1}});
  EXPECT_EQ(made["suggestion"]["index"], 1);
  EXPECT_EQ(made["name"], "PivotTable1");
  const model::PivotTable& p = active_book(engine).sheets[0]->pivots.at(0);
  EXPECT_EQ(p.columns.at(0).source_col, "Product");
  EXPECT_EQ(p.values.at(0).name, "Sum of Sales");
}

TEST(PivotTableSources, StructuredReferencesFollowTableRenamesAndGrowth) {
  engine::Engine engine = engine_with(data_book());
  run_ok(engine, "insert.table", {{"range", "A1:C5"}, {"name", "Orders"}});
  run_ok(engine, "insert.pivotTable",
         {{"source", "=Orders[[#All],[Region]:[Sales]]"}, {"rows", {"Region"}}, {"values", {"Sales"}}});
  auto pivot = [&]() -> const model::PivotTable& { return active_book(engine).sheets[0]->pivots[0]; };
  // The leading `=` is dropped, but the reference is kept as text and not turned into a fixed
  // range. This is what lets it follow the table.
  EXPECT_EQ(pivot().source, "Orders[[#All],[Region]:[Sales]]");
  EXPECT_EQ(active_value_at(engine, 0, "B6"), core::Value::number(42));

  run_ok(engine, "table.rename", {{"table", "Orders"}, {"name", "Deals"}});
  EXPECT_EQ(pivot().source, "Deals[[#All],[Region]:[Sales]]");

  // Rows inserted inside the table widen it; the next refresh reads them.
  run_ok(engine, "sheet.activate", {{"sheet", "Data"}});
  // Row 3 lies inside the table, so its range grows from A1:C5 to A1:C6 and leaves an empty record
  // for the two edits below.
  run_ok(engine, "home.insertRows", {{"rows", "3:3"}});
  EXPECT_EQ(active_book(engine).sheets[1]->tables[0].range, rr("A1:C6"));
  run_ok(engine, "cell.set", {{"cell", "A3"}, {"value", "North"}});
  run_ok(engine, "cell.set", {{"cell", "C3"}, {"value", 100}});
  // The source text has not changed, yet it now covers the new row. North takes row 5, the total
  // moves to B7, and 42 + 100 = 142.
  run_ok(engine, "pivot.refresh", {{"pivot", "PivotTable1"}});
  EXPECT_EQ(active_value_at(engine, 0, "B7"), core::Value::number(142));

  // A header renamed in the sheet renames the column in the source text.
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"value", "Area"}});
  EXPECT_EQ(pivot().source, "Deals[[#All],[Area]:[Sales]]");
}

}  // namespace

// Every PivotTable command against the undo stack and the journal: a
// command that changes the workbook is one undo step, redo brings its
// result back, and replaying the journal on a fresh document gives the same
// workbook; a command that only reads changes nothing and leaves no step.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "cell_fixture.h"
#include "docjson/workbook_text.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/table.h"

using namespace testcells;
using nlohmann::json;

namespace {

using engine::testing_support::engine_with;
using engine::testing_support::run_ok;

// "Data": Region, Product, Sales, Day in A1:D5, the table Orders over it.
model::Workbook orders_book() {
  model::Workbook wb = model::new_workbook_model();
  // The commands below address this sheet by name, as in "Data!A1:D5", so the name has to match
  // theirs.
  model::make_sheet_mut(wb.sheets[0]).name = "Data";
  const uint32_t date_style = format_style(wb, "yyyy-mm-dd");
  const char* header[] = {"Region", "Product", "Sales", "Day"};
  const char* regions[] = {"East", "East", "West", "West"};
  const char* products[] = {"Apple", "Pear", "Apple", "Fig"};
  const double sales[] = {10, 20, 5, 7};
  // Day serials that show as dates through date_style, which gives pivot.group a date field to
  // group by months.
  const double days[] = {45292, 45323, 45383, 45384};
  for (int c = 0; c < 4; ++c) put(wb, 0, std::string(1, char('A' + c)) + "1", text(header[c]));
  // Data row r goes to sheet row r + 2: one for the header and one because A1 addresses count from
  // 1.
  for (int r = 0; r < 4; ++r) {
    const std::string row = std::to_string(r + 2);
    put(wb, 0, "A" + row, text(regions[r]));
    put(wb, 0, "B" + row, text(products[r]));
    put(wb, 0, "C" + row, number(sales[r]));
    put(wb, 0, "D" + row, number(days[r], date_style));
  }
  model::Table orders;
  orders.id = 1;
  orders.name = "Orders";
  orders.range = rr("A1:D5");
  orders.header_row = true;
  // The table's column names repeat the header cells, so both describe the same four columns.
  for (const char* name : header) {
    model::TableColumn column;
    column.name = name;
    orders.columns.push_back(column);
  }
  model::make_sheet_mut(wb.sheets[0]).tables.push_back(orders);
  return wb;
}

// The PivotTable on a new sheet, then a change to its data that the report
// does not show yet, all through commands so the journal holds them.
engine::Engine pivot_engine() {
  engine::Engine engine = engine_with(orders_book());
  // With no destination given, the report goes to a new sheet, and the cases find it under the
  // name PivotTable1.
  run_ok(engine, "insert.pivotTable",
         {{"source", "Data!A1:D5"}, {"rows", {"Region", "Day"}}, {"values", {"Sales"}}});
  // C2 goes from 10 to 11 after the report was built. Without this stale value pivot.refresh and
  // data.refreshAll would have nothing to change and would fail the check that the document
  // differs.
  run_ok(engine, "cell.set", {{"sheet", "Data"}, {"cell", "C2"}, {"value", 11}});
  return engine;
}

// The whole workbook as text, so one string comparison covers cells, tables and PivotTables alike.
// A failed conversion is recorded as a test failure and gives an empty string.
std::string document_text(const engine::Engine& engine) {
  core::Result<std::string> text = docjson::workbook_document(*engine.documents[engine.active].workbook);
  EXPECT_TRUE(text.ok());
  return text.ok() ? *text : std::string();
}

TEST(PivotUndoReplay, EveryCommandUndoesRedoesAndReplays) {
  struct Case {
    const char* command;
    json params;
    bool changes;
  };
  const json pt = {{"pivot", "PivotTable1"}};
  // Copies the parameters that name PivotTable1 and adds the case's own, leaving pt unchanged for
  // the other cases.
  auto with = [&](json extra) {
    json params = pt;
    for (auto& [k, v] : extra.items()) params[k] = v;
    return params;
  };
  // Each case marked true must alter the document text, so its parameters have to differ from the
  // state pivot_engine leaves: changeSource, for one, drops the last data row by ending at D4.
  // Reports placed on the Data sheet start at H1, clear of the source in A to D.
  const Case cases[] = {
      {"insert.pivotTable",
       {{"source", "Data!A1:D5"},
        {"destination", "Data!H1"},
        {"name", "Second"},
        {"rows", {"Product"}},
        {"values", {"Sales"}}},
       true},
      {"insert.recommendedPivotTables", {{"source", "Data!A1:D5"}, {"apply", 0}}, true},
      {"table.summarizePivot", {{"table", "Orders"}, {"destination", "Data!H1"}}, true},
      {"pivot.fields", pt, false},
      {"pivot.fieldList", pt, false},
      {"pivot.list", json::object(), false},
      {"pivot.addField", with({{"field", "Product"}, {"area", "columns"}}), true},
      {"pivot.removeField", with({{"field", "Day"}}), true},
      {"pivot.moveField", with({{"field", "Region"}, {"from", "rows"}, {"to", "columns"}}), true},
      {"pivot.valueSettings", with({{"index", 0}, {"func", "average"}, {"showAs", "runningTotal"}}), true},
      {"pivot.calculatedField", with({{"name", "Double"}, {"formula", "=Sales*2"}}), true},
      {"insert.pivotChart", pt, true},
      {"pivot.filter", with({{"field", "Product"}, {"selected", {"Apple"}}}), true},
      {"pivot.sort", with({{"field", "Region"}, {"order", "desc"}}), true},
      {"pivot.group", with({{"field", "Day"}, {"by", "months"}}), true},
      {"pivot.collapse", with({{"field", "Region"}, {"items", {"East"}}}), true},
      {"pivot.layout", with({{"layout", "tabular"}, {"style", "PivotStyleDark2"}}), true},
      {"pivot.grandTotals", with({{"mode", "off"}}), true},
      {"pivot.subtotals", with({{"mode", "bottom"}}), true},
      {"pivot.reportLayout", with({{"layout", "outline"}}), true},
      {"pivot.style", with({{"style", "PivotStyleMedium9"}}), true},
      {"pivot.refresh", pt, true},
      {"data.refreshAll", json::object(), true},
      {"pivot.changeSource", with({{"source", "Data!A1:D4"}}), true},
      {"pivot.delete", pt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // A new engine per case keeps one command's effects, such as a deleted pivot, away from the
    // next.
    engine::Engine engine = pivot_engine();
    const std::string before = document_text(engine);
    // Setup has already left steps on the stack, so the checks below compare against this count
    // and not against zero.
    const size_t steps = engine.documents[engine.active].undo.size();
    run_ok(engine, c.command, c.params);
    const std::string after = document_text(engine);
    if (!c.changes) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(engine.documents[engine.active].undo.size(), steps);
      continue;
    }
    // Without a visible change, undo and redo would pass without proving anything. A failure here
    // ends the whole test, so later commands are not tried.
    ASSERT_NE(after, before);
    EXPECT_EQ(engine.documents[engine.active].undo.size(), steps + 1);

    // Replay starts from the bare data, not from pivot_engine, because the journal already holds
    // the insert and the cell edit; starting later would apply them twice.
    engine::Engine replay = engine_with(orders_book());
    // Entries marked nested are skipped; the others alone have to rebuild the same workbook. This
    // runs before undo and redo, so the journal read here ends with the command under test.
    for (const engine::JournalEntry& entry : engine.journal)
      if (!entry.nested) run_ok(replay, entry.id, entry.params);
    EXPECT_EQ(document_text(replay), after);

    // One undo has to reach the text from just before the command, with the setup's report and
    // edit still in place, and one redo has to restore the result exactly.
    run_ok(engine, "edit.undo", json::object());
    EXPECT_EQ(document_text(engine), before);
    run_ok(engine, "edit.redo", json::object());
    EXPECT_EQ(document_text(engine), after);
  }
}

}  // namespace

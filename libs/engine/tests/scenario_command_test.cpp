// Scenarios through the command layer: add, show, delete, list and the
// summary sheet.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/tests/cell_builders.h"
#include "sheet_fixture.h"
#include "whatif/scenario_store.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

using namespace testcells;
using engine::testing_support::engine_with;
using engine::testing_support::result_or_error;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

// B3 is an error that spreads to B5, while B4 and B6 depend only on B2, so tests can see both
// failing and working results. active picks the sheet that commands use when none is named.
model::Workbook scenario_book(size_t active = 0) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Sheet2")));
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Sheet3")));
  put(wb, 0, "B1", number(10));
  put(wb, 0, "B2", number(1));
  put(wb, 0, "B3", formula_cell("1/0"));
  put(wb, 0, "B4", formula_cell("B2*2"));
  put(wb, 0, "B5", formula_cell("B2+B3+B4"));
  put(wb, 0, "B6", formula_cell("B2*100"));
  wb.active_sheet = active;
  return wb;
}

using sheetfix::book;

using sheetfix::value_at;

// "*" asks for the scenarios of all sheets instead of only the active one.
json listed(engine::Engine& engine) {
  return run_ok(engine, "data.scenarioManager", {{"sheet", "*"}})["scenarios"];
}

}  // namespace

TEST(ScenarioCommands, AddStoresCurrentValuesAndUndoesInOneStep) {
  engine::Engine engine = engine_with(scenario_book());
  // The name is trimmed, the range is spread into single cells in the order typed, and the second
  // B2 is dropped. With no values given, the current ones are stored: B4 = 1 * 2, B2 = 1 and B3's
  // error as its text.
  const json r = run_ok(engine, "data.scenarioAdd", {{"name", "  Base  "}, {"changing", "B4,B2:B3,B2"}});
  EXPECT_EQ(r, (json{{"name", "Base"},
                     {"sheet", "Sheet1"},
                     {"changing", "B4,B2,B3"},
                     {"values", {2, 1, "#DIV/0!"}},
                     {"comment", ""}}));
  EXPECT_EQ(listed(engine), json::array({r}));
  // Scenarios are kept in a hidden defined name, so a single undo of the add must take that name
  // away again.
  const model::DefinedName* store = whatif::find_scenario_store(*book(engine).names);
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->hidden);
  run_ok(engine, "edit.undo", json::object());
  EXPECT_FALSE(whatif::find_scenario_store(*book(engine).names));
}

TEST(ScenarioCommands, ReplaceKeepsThePlaceAndTheLimitCountsOnlyNewOnes) {
  engine::Engine engine = engine_with(scenario_book());
  run_ok(engine, "data.scenarioAdd", {{"name", "Plan"}, {"changing", "B2"}, {"values", {5}}});
  run_ok(engine, "data.scenarioAdd", {{"name", "Other"}, {"changing", "B2"}, {"values", {6}}});
  // Names match without regard to case, and the message repeats the name as it was typed.
  EXPECT_EQ(result_or_error(engine, "data.scenarioAdd", {{"name", "PLAN"}, {"changing", "B2"}}),
            (json{{"error", "A scenario named 'PLAN' already exists on this sheet."}}));
  run_ok(engine, "data.scenarioAdd",
         {{"name", "PLAN"}, {"changing", "B2"}, {"values", {7}}, {"replace", true}, {"comment", " c "}});
  json list = listed(engine);
  ASSERT_EQ(list.size(), 2u);
  // The replacement stays first, ahead of "Other", and takes the new spelling. Unlike the name,
  // the comment keeps its spaces.
  EXPECT_EQ(list[0]["name"], "PLAN");
  EXPECT_EQ(list[0]["values"], json({7}));
  EXPECT_EQ(list[0]["comment"], " c ");
  // The same name on another sheet is another scenario.
  run_ok(engine, "data.scenarioAdd", {{"name", "Plan"}, {"changing", "Sheet2!A1"}, {"values", {1}}});
  EXPECT_EQ(listed(engine).size(), 3u);

  // Fills the store to its limit of 1000, so that one more name is refused while replacing an
  // existing one still works.
  std::vector<whatif::Scenario> many(1000, whatif::Scenario{"", "Sheet1", "B2", {1}, ""});
  for (size_t i = 0; i < many.size(); ++i) many[i].name = "S" + std::to_string(i);
  model::Workbook wb = scenario_book();
  whatif::store_scenarios(wb, many);
  engine::Engine full = engine_with(std::move(wb));
  EXPECT_EQ(result_or_error(full, "data.scenarioAdd", {{"name", "New"}, {"changing", "B2"}}),
            (json{{"error", "invalid parameters for `data.scenarioAdd`: too many scenarios"}}));
  // "s999" finds "S999"; the count stays at 1000, so the limit doesn't apply.
  run_ok(full, "data.scenarioAdd", {{"name", "s999"}, {"changing", "B2"}, {"replace", true}});
}

TEST(ScenarioCommands, RefusalsChangeNothing) {
  // One character over the limit of 255. The A1:A33 case below is likewise one cell over the limit
  // of 32.
  const std::string long_name(256, 'n');
  struct Case {
    const char* command;
    json params;
    // Null means the exact wording isn't checked, only that the command fails.
    const char* error;
    bool protected_structure = false;
  } cases[] = {
      {"data.scenarioAdd", {{"changing", "B2"}}, "invalid parameters for `data.scenarioAdd`: missing `name`"},
      {"data.scenarioAdd",
       {{"name", " \t"}, {"changing", "B2"}},
       "invalid parameters for `data.scenarioAdd`: missing `name`"},
      {"data.scenarioAdd",
       {{"name", long_name}, {"changing", "B2"}},
       "invalid parameters for `data.scenarioAdd`: the name is too long (255 characters max)"},
      {"data.scenarioAdd",
       {{"name", "A"}, {"changing", 5}},
       "invalid parameters for `data.scenarioAdd`: `changing` must be a text"},
      {"data.scenarioAdd",
       {{"name", "A"}, {"changing", " , "}},
       "invalid parameters for `data.scenarioAdd`: no changing cells"},
      {"data.scenarioAdd",
       {{"name", "A"}, {"changing", "B2,Sheet2!C2"}},
       "invalid parameters for `data.scenarioAdd`: all cells must be on one sheet"},
      {"data.scenarioAdd",
       {{"name", "A"}, {"changing", "A1:A33"}},
       "invalid parameters for `data.scenarioAdd`: too many cells (at most 32)"},
      {"data.scenarioAdd",
       {{"name", "A"}, {"changing", "Nope!A1"}},
       "invalid parameters for `data.scenarioAdd`: no sheet named `Nope`"},
      {"data.scenarioAdd",
       {{"name", "A"}, {"changing", "B2:B3"}, {"values", {1}}},
       "invalid parameters for `data.scenarioAdd`: 1 values for 2 changing cells"},
      {"data.scenarioShow", json::object(), "invalid parameters for `data.scenarioShow`: missing `name`"},
      {"data.scenarioShow",
       {{"name", "Missing"}},
       "invalid parameters for `data.scenarioShow`: no scenario named `Missing`"},
      {"data.scenarioShow",
       {{"name", "Gone"}},
       "invalid parameters for `data.scenarioShow`: the scenario's sheet `Deleted` no longer exists"},
      {"data.scenarioShow", {{"name", "BadFormula"}}, nullptr},
      {"data.scenarioDelete",
       {{"name", "Missing"}},
       "invalid parameters for `data.scenarioDelete`: no scenario named `Missing`"},
      {"data.scenarioSummary",
       {{"resultCells", "Sheet2!A1"}},
       "invalid parameters for `data.scenarioSummary`: result cells must be on the scenarios' sheet"},
      // The summary is a new sheet, which a protected structure refuses.
      {"data.scenarioSummary", json::object(), "The workbook is protected and cannot be changed.", true},
  };
  // Each case gets a fresh engine, so no case can be affected by the one before it.
  for (const Case& c : cases) {
    model::Workbook wb = scenario_book();
    // "Gone" belongs to a sheet that doesn't exist. "BadFormula" starts with a good value and then
    // has one that can't be parsed, so showing it must not leave B1 already changed.
    whatif::store_scenarios(
        wb, std::vector<whatif::Scenario>{{"Gone", "Deleted", "A1", {1}, ""},
                                          {"BadFormula", "Sheet1", "B1,B2", {9, "=SUM("}, ""}});
    wb.protected_structure = c.protected_structure;
    engine::Engine engine = engine_with(std::move(wb));
    // Holds the workbook itself, so the last check compares pointers: a refused command must leave
    // the same workbook object in place, not an equal copy.
    const auto before = engine.documents[0].workbook;
    const json out = result_or_error(engine, c.command, c.params);
    // Stops the test if there is no error, because reading a missing key from a const json is
    // undefined.
    ASSERT_TRUE(out.contains("error")) << c.command << c.params;
    if (c.error) {
      EXPECT_EQ(out["error"], c.error) << c.command << c.params;
    }
    EXPECT_EQ(engine.documents[0].workbook, before) << c.command << c.params;
  }
}

TEST(ScenarioCommands, ShowEntersValuesAsTypedAndPrefersTheActiveSheet) {
  // Starts on Sheet2. "PLAN" fits a scenario on Sheet1 and one on Sheet2, so the active sheet
  // decides.
  model::Workbook wb = scenario_book(1);
  whatif::store_scenarios(wb,
                          std::vector<whatif::Scenario>{{"Plan", "Sheet1", "B1,B2,B3", {"=B6*2", "50%"}, ""},
                                                        {"plan", "Sheet2", "A1,A2", {1, 2, 3}, ""},
                                                        {"Err", "Sheet1", "B2", {"#DIV/0!"}, ""}});
  engine::Engine engine = engine_with(std::move(wb));
  // From Sheet2 the Sheet2 scenario wins; extra values are ignored.
  EXPECT_EQ(run_ok(engine, "data.scenarioShow", {{"name", "PLAN"}})["sheet"], "Sheet2");
  EXPECT_EQ(value_at(engine, 1, "A2"), core::Value::number(2));
  // The scenario has three values for two cells; the third must not spill into the next cell down.
  EXPECT_EQ(value_at(engine, 1, "A3"), core::Value());

  // Starts on Sheet3, which has no scenario of its own, so the name is found on another sheet;
  // Sheet1's comes first in the list.
  engine::Engine from_third = [] {
    model::Workbook w = scenario_book(2);
    whatif::store_scenarios(
        w, std::vector<whatif::Scenario>{{"Plan", "Sheet1", "B1,B2,B3", {"=B6*2", "50%"}, ""},
                                         {"plan", "Sheet2", "A1", {1}, ""}});
    return engine_with(std::move(w));
  }();
  EXPECT_EQ(run_ok(from_third, "data.scenarioShow", {{"name", "plan"}})["sheet"], "Sheet1");
  // B1 becomes a formula over the recalculated B6; B2 a percentage; B3, with no value, keeps its own.
  EXPECT_EQ(value_at(from_third, 0, "B2"), core::Value::number(0.5));
  // B2 becomes 0.5, so B6 = 0.5 * 100 = 50 and B1 = B6 * 2 = 100. The formula in B1 is entered
  // before B2 changes, so it has to be recalculated afterwards.
  EXPECT_EQ(value_at(from_third, 0, "B1"), core::Value::number(100));
  EXPECT_EQ(formula_text(book(from_third), 0, "B1"), "B6*2");
  EXPECT_TRUE(value_at(from_third, 0, "B3").is_error());
  // One undo takes back both entered cells.
  run_ok(from_third, "edit.undo", json::object());
  EXPECT_EQ(value_at(from_third, 0, "B1"), core::Value::number(10));
  EXPECT_EQ(value_at(from_third, 0, "B2"), core::Value::number(1));
}

TEST(ScenarioCommands, DeleteAndManager) {
  model::Workbook wb = scenario_book();
  whatif::store_scenarios(wb, std::vector<whatif::Scenario>{{"A", "Sheet1", "B2", {1}, ""},
                                                            {"Gone", "Deleted", "A1", {1}, ""},
                                                            {"B", "sheet1", "B2", {2}, ""}});
  engine::Engine engine = engine_with(std::move(wb));
  // Without a sheet the list covers the active Sheet1. The scenario stored under "sheet1" counts,
  // as case doesn't matter, while the one on the deleted sheet doesn't.
  EXPECT_EQ(run_ok(engine, "data.scenarioManager", json::object())["scenarios"].size(), 2u);
  EXPECT_EQ(run_ok(engine, "data.scenarioManager", {{"sheet", "Sheet3"}})["scenarios"], json::array());
  // An unknown sheet gives an empty list, not an error.
  EXPECT_EQ(run_ok(engine, "data.scenarioManager", {{"sheet", "Nowhere"}})["scenarios"], json::array());
  // A scenario whose sheet is gone can still be deleted. The reply gives the stored spelling, not
  // the typed one.
  EXPECT_EQ(run_ok(engine, "data.scenarioDelete", {{"name", "gone"}}), (json{{"deleted", "Gone"}}));
  EXPECT_EQ(run_ok(engine, "data.scenarioDelete", {{"name", "A"}}), (json{{"deleted", "A"}}));
  EXPECT_EQ(run_ok(engine, "data.scenarioDelete", {{"name", "B"}}), (json{{"deleted", "B"}}));
  // Deleting the last scenario removes the defined name as well, so no empty store stays behind.
  // The undo below brings back only that last one.
  EXPECT_FALSE(whatif::find_scenario_store(*book(engine).names));
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(listed(engine).size(), 1u);
}

TEST(ScenarioCommands, ADamagedStoreIsNeverOverwritten) {
  model::Workbook wb = scenario_book();
  // A well-formed quoted text, with inner quotes doubled, but the JSON in it stops in the middle
  // of an object, so the list can't be read.
  const std::string damaged = R"("[{""name"":""Kept"",""sheet"":""Sheet1""")";
  wb.names.mut().push_back({"_qv_scenarios", std::nullopt, damaged, "Varnell Scenario Manager data", true});
  engine::Engine engine = engine_with(std::move(wb));
  const auto before = engine.documents[0].workbook;
  const json unreadable = {
      {"error", "The scenario list stored in this workbook can't be read; it was left unchanged."}};
  // Adding has to refuse, since writing a new list would replace the unreadable text. Commands
  // that only read treat the store as having no scenarios.
  EXPECT_EQ(result_or_error(engine, "data.scenarioAdd", {{"name", "New"}, {"changing", "B2"}}), unreadable);
  EXPECT_EQ(listed(engine), json::array());
  EXPECT_EQ(result_or_error(engine, "data.scenarioSummary", json::object()),
            (json{{"error", "There are no scenarios on this sheet."}}));
  // A rename normally updates the sheet names inside the store. Here the text names Sheet1 but
  // can't be parsed, so it must stay exactly as it was.
  run_ok(engine, "sheet.rename", {{"sheet", "Sheet1"}, {"name", "Renamed"}});
  ASSERT_TRUE(whatif::find_scenario_store(*book(engine).names));
  EXPECT_EQ(whatif::find_scenario_store(*book(engine).names)->formula, damaged);
  EXPECT_EQ(*before->names, *book(engine).names);
}

TEST(ScenarioCommands, SummaryListsChangingAndResultCellsOnANewActiveSheet) {
  model::Workbook wb = scenario_book();
  const uint32_t percent = format_style(wb, "0%");
  put(wb, 0, "B3", number(0.25, percent));
  // The style is copied out before the new one is interned, so the change doesn't touch the entry
  // already in the table.
  model::Style bold_red = model::style_at(*wb.styles, percent);
  bold_red.font.bold = true;
  put(wb, 0, "B2", number(1, intern(wb, bold_red)));
  put(wb, 0, "A1", text("x"));
  // Sheet1 has two scenarios, as "SHEET1" counts too, and Sheet2's is left out. Their cells
  // overlap at B3, so the summary has three changing cells: B2, B3 and B4.
  whatif::store_scenarios(wb, std::vector<whatif::Scenario>{{"Low", "Sheet1", "B2:B3", {2, "0.5"}, ""},
                                                            {"Other", "Sheet2", "A1", {1}, ""},
                                                            {"High", "SHEET1", "B3:B4", {"=B1*2", 7}, ""}});
  // Takes the default title in another case, which forces the new sheet to be named "Scenario
  // Summary 2".
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("scenario summary")));
  engine::Engine engine = engine_with(std::move(wb));
  // Result cells keep the order typed, so B6 comes before B5 in the report.
  const json r = run_ok(engine, "data.scenarioSummary", {{"resultCells", "B6,B5"}});
  EXPECT_EQ(
      r, (json{{"sheet", "Scenario Summary 2"}, {"scenarios", 2}, {"changingCells", 3}, {"resultCells", 2}}));
  const model::Workbook& out = book(engine);
  ASSERT_EQ(out.sheets.size(), 5u);
  EXPECT_EQ(out.active_sheet, 4u);
  const size_t s = 4;
  // Low sets B2 = 2 and B3 = 0.5, so B6 = 200 and B5 = 2 + 0.5 + 4 = 6.5, with B4 recalculated to
  // 4. The changing-cell row for B4 still shows 2, its current value, because Low doesn't set it.
  struct Row {
    const char* a1;
    core::Value value;
  } rows[] = {
      {"B2", core::Value::text("Scenario Summary")},
      {"C3", core::Value::text("Current Values:")},
      {"D3", core::Value::text("Low")},
      {"E3", core::Value::text("High")},
      {"B4", core::Value::text("Changing Cells:")},
      {"B5", core::Value::text("$B$2")},
      {"C5", core::Value::number(1)},
      {"D5", core::Value::number(2)},
      {"E5", core::Value::number(1)},  // High does not set B2
      {"B6", core::Value::text("$B$3")},
      {"D6", core::Value::number(0.5)},
      {"E6", core::Value::text("=B1*2")},  // shown as text, fed as text
      {"B7", core::Value::text("$B$4")},
      {"C7", core::Value::number(2)},
      {"D7", core::Value::number(2)},  // Low does not set B4
      {"E7", core::Value::number(7)},
      {"B8", core::Value::text("Result Cells:")},
      {"B9", core::Value::text("$B$6")},
      {"C9", core::Value::number(100)},
      {"D9", core::Value::number(200)},
      {"E9", core::Value::number(100)},
      {"B10", core::Value::text("$B$5")},
      {"C10", core::Value::number(3.25)},
      {"D10", core::Value::number(6.5)},
      {"E10", core::Value::error(core::CellError::Value)},  // 1 + "=B1*2" + 7
      {"B12",
       core::Value::text("Notes: Current Values column represents values of changing cells at time Scenario "
                         "Summary Report was created.")},
  };
  for (const Row& row : rows) EXPECT_EQ(value_at(engine, s, row.a1), row.value) << row.a1;
  // An empty row separates the last result cell from the note.
  EXPECT_EQ(value_at(engine, s, "B11"), core::Value());
  // Only the number format comes across; the heading is bold.
  const model::Style& c5 = model::style_at(*out.styles, get(out, s, "C5").style());
  EXPECT_EQ(std::string(c5.num_fmt), "0%");
  EXPECT_FALSE(c5.font.bold);
  EXPECT_TRUE(model::style_at(*out.styles, get(out, s, "B2").style()).font.bold);
  // Columns count from zero, so these are B and C.
  EXPECT_EQ(out.sheets[s]->cols->find(1)->size, std::optional<float>(110.0f));
  EXPECT_EQ(out.sheets[s]->cols->find(2)->size, std::optional<float>(100.0f));
  // The source sheet did not change.
  EXPECT_EQ(value_at(engine, 0, "B2"), core::Value::number(1));
  // One undo removes the whole sheet, from five back to four.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(book(engine).sheets.size(), 4u);
}

TEST(ScenarioCommands, SummaryWithoutResultCellsOrScenarios) {
  // Sheet2 is active and the only scenario is on Sheet1; a summary covers the active sheet alone,
  // so it is refused and no sheet is added.
  model::Workbook wb = scenario_book(1);
  whatif::store_scenarios(wb, std::vector<whatif::Scenario>{{"Only", "Sheet1", "B2", {3}, ""}});
  engine::Engine engine = engine_with(std::move(wb));
  EXPECT_EQ(result_or_error(engine, "data.scenarioSummary", json::object()),
            (json{{"error", "There are no scenarios on this sheet."}}));
  EXPECT_EQ(book(engine).sheets.size(), 3u);
  engine::Engine on_first = [] {
    model::Workbook w = scenario_book();
    whatif::store_scenarios(w, std::vector<whatif::Scenario>{{"Only", "Sheet1", "B2", {3}, ""}});
    return engine_with(std::move(w));
  }();
  // Blank result cells count as none given, and the report then has no result section.
  EXPECT_EQ(run_ok(on_first, "data.scenarioSummary", {{"resultCells", "  "}})["sheet"], "Scenario Summary");
  // The new sheet is the fourth, index 3. With one changing cell in row 5, row 6 stays empty and
  // the note moves up to row 7.
  EXPECT_EQ(value_at(on_first, 3, "D5"), core::Value::number(3));
  EXPECT_EQ(value_at(on_first, 3, "B6"), core::Value());
  EXPECT_TRUE(value_at(on_first, 3, "B7").is_text());
}

TEST(ScenarioCommands, AThousandScenariosSurviveRenameAndXlsx) {
  model::Workbook wb = scenario_book();
  // A thousand scenarios of 32 cells, the largest the limits allow, make a very long stored text.
  // Quotes and accented letters in the names test the escaping as well.
  std::vector<whatif::Scenario> list(1000);
  for (size_t i = 0; i < list.size(); ++i) {
    list[i] = {"Case \"" + std::to_string(i) + "\" été",
               i % 2 ? "Sheet2" : "Sheet1",
               "",
               {},
               "note " + std::to_string(i)};
    for (uint32_t r = 0; r < 32; ++r) {
      list[i].changing += (r ? ",C" : "C") + std::to_string(r + 1);
      // Every third value is a text and the rest are numbers in steps of an eighth, such as 2 + 1
      // / 8 = 2.125, which binary holds exactly, so the comparison after reading back can be
      // exact.
      list[i].values.push_back(r % 3 ? json(double(i) + r / 8.0) : json("t" + std::to_string(r)));
    }
  }
  whatif::store_scenarios(wb, list);
  engine::Engine engine = engine_with(std::move(wb));
  run_ok(engine, "sheet.rename", {{"sheet", "Sheet2"}, {"name", "Plans & Co"}});
  // Odd entries were on Sheet2, so the expected list takes the new name too; the rename must have
  // rewritten it inside the store. The ampersand also needs escaping in the saved XML.
  for (size_t i = 1; i < list.size(); i += 2) list[i].sheet = "Plans & Co";

  auto saved = xlsx::write_xlsx_package(book(engine), xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved);
  auto read = xlsx::import_xlsx(saved.value().bytes);
  ASSERT_TRUE(read);
  // Compares the whole list, so order, values and comments must all come through the file
  // unchanged.
  EXPECT_EQ(whatif::load_scenarios(*read.value().workbook.names), list);
  engine::Engine reopened = engine_with(std::move(read.value().workbook));
  const json shown = run_ok(reopened, "data.scenarioManager", {{"sheet", "plans & co"}})["scenarios"];
  // Half of the thousand are on the renamed sheet, found here in another case, and the first of
  // them is number 1.
  ASSERT_EQ(shown.size(), 500u);
  EXPECT_EQ(shown[0]["name"], "Case \"1\" été");
}

TEST(ScenarioCommands, ADamagedStoreSurvivesXlsxUnchanged) {
  model::Workbook wb = scenario_book();
  // Two quoted texts joined by an ampersand; put together they lack the closing brace of the
  // object, so they aren't valid JSON. The ampersand must also survive being escaped in the file.
  const std::string damaged = R"("[{""name"":""Kept"""&"]")";
  wb.names.mut().push_back({"_qv_scenarios", std::nullopt, damaged, "Varnell Scenario Manager data", true});
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved);
  auto read = xlsx::import_xlsx(saved.value().bytes);
  ASSERT_TRUE(read);
  const model::DefinedName* store = whatif::find_scenario_store(*read.value().workbook.names);
  ASSERT_TRUE(store);
  // The store is still reported as damaged after the round trip, and its text matches the original
  // character for character.
  EXPECT_TRUE(whatif::read_scenario_store(*read.value().workbook.names).damaged);
  EXPECT_EQ(store->formula, damaged);
}

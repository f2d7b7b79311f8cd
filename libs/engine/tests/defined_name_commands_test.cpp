/*
 * Runs the commands that define, rename, delete, list and create names through an engine, then
 * checks the stored names and the formulas that use them. The rules for spelling names and
 * addresses come first and are tested without an engine. `rate_workbook` supplies a workbook in
 * which formulas, rules, charts and other records use one name; the rename and delete tests open
 * it, and one compares the names after an undo with a freshly built copy. Within a test the
 * commands share one engine, so later counts and positions depend on the names that earlier calls
 * left behind.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/formulas/name_commands.h"
#include "engine_test_support.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/rules.h"
#include "model/table.h"
#include "sheet_fixture.h"
#include "structure/name_rules.h"

namespace engine {
namespace {

using nlohmann::json;
using sheetfix::book;
using sheetfix::formula_at;
using testcells::at;
using testcells::formula_cell;
using testcells::number;
using testcells::put;
using testcells::rr;
using testing_support::error_or_empty;
using testing_support::result_or_error;
using testing_support::run_ok;

TEST(NameRules, ValidNames) {
  struct Case {
    std::string text;
    bool valid;
  };
  // What decides is whether the text could be read as a cell address. "XFE1" is valid because XFD
  // is the last column, while "xfd1048576" is the last cell in lower case. "R", "c", "rc" and
  // "rc3" read as row and column notation, but "R1C1X" does not because of its last letter. The
  // length limit lies between 255 and 256 characters, and "a\xff" fails as broken UTF-8.
  const Case cases[] = {
      {"Tax_Rate", true},
      {"_x", true},
      {"\\path", true},
      {"Müller", true},
      {"Ä1", true},
      {"A1B", true},
      {"XFE1", true},
      {"Rate", true},
      {"Cost", true},
      {"R1C1X", true},
      {"Total.2024?", true},
      {"", false},
      {"1st", false},
      {"A1", false},
      {"xfd1048576", false},
      {"$B$5", false},
      {"R", false},
      {"c", false},
      {"R1C1", false},
      {"rc", false},
      {"C12", false},
      {"My Name", false},
      {"a-b", false},
      {std::string(256, 'a'), false},
      {std::string(255, 'a'), true},
      {"rc3", false},
      {".x", false},
      {"a\xff", false},
  };
  for (const Case& c : cases) EXPECT_EQ(structure::is_valid_defined_name(c.text), c.valid) << c.text;
}

TEST(NameRules, LabelsAndAddressTexts) {
  // Spaces at the ends are trimmed; a space or slash inside becomes an underscore. A label that
  // starts with a digit or reads as an address gets an underscore in front, and a blank label
  // gives no name at all.
  const std::pair<const char*, const char*> labels[] = {
      {"Sales 2024", "Sales_2024"}, {"2024", "_2024"}, {"A1", "_A1"}, {"Q1/Q2", "Q1_Q2"}, {"   ", ""},
      {"  Net  ", "Net"},           {"R1C1", "_R1C1"},
  };
  for (const auto& [label, name] : labels) EXPECT_EQ(structure::collect_label_names(label), name) << label;
  EXPECT_EQ(structure::sheet_absolute_range_text("Sheet1", rr("A2:A10")), "Sheet1!$A$2:$A$10");
  // A range text has both corners even for a single cell.
  EXPECT_EQ(structure::sheet_absolute_range_text("Sheet1", rr("B5")), "Sheet1!$B$5:$B$5");
  // Row and column are zero-based: 4 and 1 are row 5 and column B.
  EXPECT_EQ(structure::absolute_cell_text(4, 1), "$B$5");
}

TEST(DefineName, DefinitionFromSelectionOrText) {
  Engine engine = testing_support::engine_with_blank();
  run_ok(engine, "selection.set", {{"range", "B2:C3"}, {"active", "B2"}});
  // Without `refersTo` the name takes the selection, written as an absolute range with its sheet.
  EXPECT_EQ(run_ok(engine, "formulas.defineName", {{"name", "Block"}}),
            (json{{"name", "Block"}, {"refersTo", "=Sheet1!$B$2:$C$3"}}));
  run_ok(engine, "selection.set", {{"range", "B2"}});
  // A selection of one cell is written as one address, not as a pair of equal corners.
  EXPECT_EQ(run_ok(engine, "formulas.defineName", {{"name", "One"}})["refersTo"], "=Sheet1!$B$2");

  // Relative parts become relative to A1 from the active cell, wrapping.
  EXPECT_EQ(run_ok(engine, "formulas.defineName", {{"name", "Rel"}, {"refersTo", "==A1"}})["refersTo"],
            "=XFD1048576");
  // With A1 active the offset to A1 is zero. From B2, as above, it was one row up and one column
  // left, which counted from A1 wraps round to the last row and column.
  run_ok(engine, "selection.set", {{"range", "A1"}});
  EXPECT_EQ(run_ok(engine, "formulas.defineName", {{"name", "Rel"}, {"refersTo", "==A1"}})["refersTo"],
            "=A1");
  // Absolute parts do not depend on the active cell and are stored as given.
  EXPECT_EQ(run_ok(engine, "formulas.defineName", {{"name", "Abs"}, {"refersTo", "=$C$3*2"}})["refersTo"],
            "=$C$3*2");

  // Same name, same scope: replaced and moved to the end.
  run_ok(engine, "formulas.defineName", {{"name", "block"}, {"refersTo", "=1"}, {"comment", "again"}});
  const auto& list = *book(engine).names;
  // Block, One, Rel and Abs: defining Rel a second time and "block" in another case replaced
  // entries and added none.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list.back().name, "block");
  EXPECT_EQ(list.back().formula, "1");
  EXPECT_EQ(list.back().comment, "again");
  // Another scope adds a second entry.
  run_ok(engine, "formulas.defineName", {{"name", "Block"}, {"refersTo", "=2"}, {"scope", "Sheet1"}});
  EXPECT_EQ(book(engine).names->size(), 5u);
  // The scope is stored as the index of the sheet; an empty one means the whole workbook.
  EXPECT_EQ(book(engine).names->back().scope, std::optional<size_t>(0));
}

TEST(DefineName, Refusals) {
  Engine engine = testing_support::engine_with_blank();
  // Two names are needed: Rate is the one the cases try to edit, Other is the one a rename would
  // collide with.
  run_ok(engine, "formulas.defineName", {{"name", "Rate"}, {"refersTo", "=0.1"}});
  run_ok(engine, "formulas.defineName", {{"name", "Other"}, {"refersTo", "=0.2"}});
  const auto before = engine.documents[0].workbook;
  struct Case {
    json params;
    std::string error;
  };
  // Each entry has one thing wrong with it. "Good" is a valid name, so those two cases fail on the
  // formula and on the scope, where "workbook" is looked up as a sheet. Rate belongs to the
  // workbook, so searching for it on Sheet1 finds nothing, and an unknown sheet gives a different
  // error from an unknown name.
  const Case cases[] = {
      {{{"name", "A1"}}, "The name that you entered is not valid."},
      {{{"name", std::string(256, 'x')}}, "The name that you entered is not valid."},
      {{{"name", "My Name"}}, "The name that you entered is not valid."},
      {{{"name", "Good"}, {"refersTo", "=SUM(("}}, "There's a problem with this formula."},
      {{{"name", "Good"}, {"scope", "workbook"}},
       "invalid parameters for `formulas.defineName`: no such sheet"},
      {{{"name", "Other"}, {"oldName", "Rate"}}, "The name entered already exists. Enter a unique name."},
      {{{"name", "New"}, {"oldName", "Missing"}},
       "invalid parameters for `formulas.defineName`: no such name to edit"},
      {{{"name", "New"}, {"oldName", "Rate"}, {"oldScope", "Sheet1"}},
       "invalid parameters for `formulas.defineName`: no such name to edit"},
      {{{"name", "New"}, {"oldName", "Rate"}, {"oldScope", "Nope"}},
       "invalid parameters for `formulas.defineName`: no such sheet"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(result_or_error(engine, "formulas.defineName", c.params), (json{{"error", c.error}}))
        << c.params;
  }
  // One check covers all the cases, since a change left by any of them would still show here.
  EXPECT_EQ(engine.documents[0].workbook, before);

  // Without a name the dialog opens and nothing changes.
  engine.ui_effects.clear();
  EXPECT_EQ(run_ok(engine, "formulas.defineName", json::object()), json());
  ASSERT_EQ(engine.ui_effects.size(), 1u);
  EXPECT_EQ(engine.ui_effects[0].dialog, "defineName");
  EXPECT_EQ(engine.documents[0].workbook, before);
}

// Every record kind that holds a formula uses the name Rate.
model::Workbook rate_workbook() {
  model::Workbook wb = sheetfix::sheets_named({"Main", "Shadow", "Side"});
  // Scopes are sheet indexes. Rate exists twice, as 0.1 for the workbook and as 0.5 on Shadow,
  // where the second hides the first. Inner writes the name in lower case to show that uses are
  // matched without regard to case.
  wb.names.mut() = {
      {"Rate", std::nullopt, "0.1", "", false},
      {"Rate", size_t{1}, "0.5", "", false},
      {"Twice", std::nullopt, "Rate*2", "", false},
      {"Inner", size_t{0}, "rate+1", "", false},
  };
  put(wb, 0, "A1", formula_cell("=Rate*2"));
  // LET binds Rate itself here, so both uses mean the local value 5. In A3 only x is bound and
  // Rate is still the defined name.
  put(wb, 0, "A2", formula_cell("=LET(Rate, 5, Rate*2)"));
  put(wb, 0, "A3", formula_cell("=LET(x, Rate, x+Rate)"));
  // Rate is the parameter inside the LAMBDA, but the argument in the last brackets lies outside it
  // and means the defined name.
  put(wb, 0, "A4", formula_cell("=LAMBDA(Rate, Rate+1)(Rate)"));
  // The quoted "Rate" is text and must survive a rename; the RATE after it is a use of the name.
  put(wb, 0, "A5", formula_cell("=\"Rate\"&RATE"));
  put(wb, 1, "A1", formula_cell("=Rate*2"));
  put(wb, 2, "A1", formula_cell("=SUM(Rate, 1)"));
  model::Sheet& main = model::make_sheet_mut(wb.sheets[0]);
  main.cond_formats.push_back({{rr("B1:B5")}, {model::CfRule::Expression{"B1>Rate", {}}}, 1, false});
  model::Validation v;
  v.ranges = {rr("C1")};
  v.kind = model::ValidationKind::Decimal;
  v.f1 = "Rate";
  main.validations.push_back(v);
  model::Chart chart;
  chart.id = 1;
  model::Series series;
  series.values = "Rate";
  chart.series.push_back(series);
  main.charts.push_back(chart);
  main.sparklines.push_back({at("D1"), "Rate", model::SparklineKind::Line, {}, false});
  main.hyperlinks[at("E1")] = model::Hyperlink{"Rate", std::nullopt, false};
  model::Table table;
  table.id = 2;
  table.name = "T";
  table.range = rr("G1:H3");
  table.header_row = true;
  table.columns.resize(2);
  table.columns[0].name = "A";
  table.columns[1].name = "B";
  table.columns[1].formula = "Rate*3";
  main.tables.push_back(table);
  // G1 and H1, the header row of the table, hold the same texts as its column names.
  model::sheet_set_cell(main, 0, 6, testcells::text("A"));
  model::sheet_set_cell(main, 0, 7, testcells::text("B"));
  return wb;
}

TEST(DefineName, RenameReachesEveryRecordButNotBoundOrShadowedNames) {
  Engine engine = sheetfix::open(rate_workbook());
  // The old name is found without regard to case, and without an old scope it is the workbook's
  // own Rate that is renamed.
  run_ok(engine, "formulas.defineName", {{"name", "Growth"}, {"refersTo", "=0.1"}, {"oldName", "rate"}});
  const model::Workbook& wb = book(engine);
  EXPECT_EQ(formula_at(engine, 0, "A1"), "Growth*2");
  EXPECT_EQ(formula_at(engine, 0, "A2"), "LET(Rate,5,Rate*2)");
  EXPECT_EQ(formula_at(engine, 0, "A3"), "LET(x,Growth,x+Growth)");
  EXPECT_EQ(formula_at(engine, 0, "A4"), "LAMBDA(Rate,Rate+1)(Growth)");
  EXPECT_EQ(formula_at(engine, 0, "A5"), "\"Rate\"&Growth");
  EXPECT_EQ(formula_at(engine, 1, "A1"), "Rate*2") << "the sheet's own Rate hides the workbook's";
  EXPECT_EQ(formula_at(engine, 2, "A1"), "SUM(Growth,1)");
  const model::Sheet& main = *wb.sheets[0];
  EXPECT_EQ(std::get<model::CfRule::Expression>(main.cond_formats[0].rule.form).formula, "B1>Growth");
  EXPECT_EQ(main.validations[0].f1, "Growth");
  EXPECT_EQ(main.charts[0].series[0].values, "Growth");
  EXPECT_EQ(main.sparklines[0].source, "Growth");
  EXPECT_EQ(main.hyperlinks.at(at("E1")).target, "Growth");
  EXPECT_EQ(main.tables[0].columns[1].formula, std::optional<std::string>("Growth*3"));
  // Names: the workbook's and Main's follow; Shadow's own Rate stays.
  std::vector<std::string> defs;
  for (const model::DefinedName& n : *wb.names) defs.push_back(n.name + "=" + n.formula);
  // The renamed entry moves from the front to the end of the list, as a redefined one does.
  // Shadow's Rate keeps its name and its 0.5.
  EXPECT_EQ(defs, (std::vector<std::string>{"Rate=0.5", "Twice=Growth*2", "Inner=Growth+1", "Growth=0.1"}));
  EXPECT_DOUBLE_EQ(sheetfix::value_at(engine, 0, "A1").as_number(), 0.2);
  sheetfix::expect_fully_recalculated(engine);

  // One undo step puts everything back.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(formula_at(engine, 0, "A1"), "Rate*2");
  EXPECT_EQ(book(engine).sheets[0]->validations[0].f1, "Rate");
  // Compared with a new copy of the fixture, so the order of the list and the lower-case "rate+1"
  // have to come back as well.
  EXPECT_EQ(*book(engine).names, *rate_workbook().names);
}

TEST(DefineName, SheetLevelRenameFollowsQualifiedUses) {
  model::Workbook wb = rate_workbook();
  // A sheet in front of a name picks the scope: the first use means Shadow's Rate. Main has none
  // of its own, so the second is a use of the workbook's.
  put(wb, 2, "A2", formula_cell("=Shadow!Rate+Main!Rate"));
  Engine engine = sheetfix::open(std::move(wb));
  // Both scopes are given: `oldScope` finds the entry to rename and `scope` says where the new one
  // belongs.
  run_ok(engine, "formulas.defineName",
         {{"name", "Local"},
          {"refersTo", "=0.5"},
          {"scope", "Shadow"},
          {"oldName", "Rate"},
          {"oldScope", "Shadow"}});
  EXPECT_EQ(formula_at(engine, 1, "A1"), "Local*2");
  EXPECT_EQ(formula_at(engine, 2, "A2"), "Shadow!Local+Main!Rate");
  EXPECT_EQ(formula_at(engine, 0, "A1"), "Rate*2") << "the workbook-level Rate is another name";

  // A change of letter case alone renames no use.
  run_ok(engine, "formulas.defineName", {{"name", "RATE"}, {"refersTo", "=0.1"}, {"oldName", "Rate"}});
  // The formula keeps its old spelling, which still finds the name because case does not count.
  // Only the entry in the list is rewritten.
  EXPECT_EQ(formula_at(engine, 0, "A1"), "Rate*2");
  EXPECT_EQ(book(engine).names->back().name, "RATE");
}

TEST(DeleteName, ScopesAndMisses) {
  Engine engine = sheetfix::open(rate_workbook());
  // Twice belongs to the workbook. With a scope given, only that scope is searched, so the name is
  // not found on Main.
  EXPECT_EQ(result_or_error(engine, "formulas.deleteName", {{"name", "Twice"}, {"scope", "Main"}}),
            (json{{"error", "invalid parameters for `formulas.deleteName`: no such name"}}));
  EXPECT_EQ(result_or_error(engine, "formulas.deleteName", {{"name", "Twice"}, {"scope", "Nope"}}),
            (json{{"error", "invalid parameters for `formulas.deleteName`: no such sheet"}}));
  EXPECT_EQ(result_or_error(engine, "formulas.deleteName", json::object()),
            (json{{"error", "invalid parameters for `formulas.deleteName`: missing `name`"}}));
  run_ok(engine, "formulas.deleteName", {{"name", "inner"}, {"scope", "Main"}});
  EXPECT_EQ(book(engine).names->size(), 3u);
  // Without a scope, every scope.
  run_ok(engine, "formulas.deleteName", {{"name", "RATE"}});
  // This call removed two entries, the workbook's Rate and Shadow's, which leaves one of the
  // three.
  ASSERT_EQ(book(engine).names->size(), 1u);
  EXPECT_EQ(book(engine).names->front().name, "Twice");
  // A1 still says Rate*2, and with the name gone it computes to the #NAME? error instead of
  // keeping its last value.
  EXPECT_EQ(sheetfix::value_at(engine, 0, "A1"), core::Value::error(core::CellError::Name));
}

TEST(NameManager, ListsVisibleNamesWithValues) {
  model::Workbook wb = sheetfix::sheets_named({"S1", "S2"});
  put(wb, 1, "A1", number(7));
  // The last field hides a name: `_qv_watch` is left out, so four names give three rows. Seven
  // refers to A1 without a sheet and is read on its own sheet S2, where the 7 stands.
  wb.names.mut() = {
      {"Seven", size_t{1}, "A1", "local", false},
      {"_qv_watch", std::nullopt, "\"[]\"", "", true},
      {"Big", std::nullopt, "SEQUENCE(200,100)", "", false},
      {"Broken", std::nullopt, "1/0", "", false},
  };
  Engine engine = sheetfix::open(std::move(wb));
  const json rows = run_ok(engine, "formulas.nameManager", json::object());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(
      rows[0],
      (json{{"name", "Seven"}, {"refersTo", "=A1"}, {"scope", "S2"}, {"value", 7.0}, {"comment", "local"}}));
  EXPECT_EQ(rows[1]["scope"], "Workbook");
  // 20,000 cells are shown as their first 10,000, row by row.
  const json& big = rows[1]["value"];
  // The 200 by 100 result is cut to 100 whole rows. SEQUENCE counts along the rows, so the last
  // value shown is 99 * 100 + 100 = 10,000.
  ASSERT_EQ(big.size(), 100u);
  EXPECT_EQ(big[0].size(), 100u);
  EXPECT_EQ(big[99][99], 10000.0);
  // An error comes back as an object, which sets it apart from a text that reads the same.
  EXPECT_EQ(rows[2]["value"], (json{{"error", "#DIV/0!"}}));
}

TEST(CreateFromSelection, LabelsBecomeNames) {
  Engine engine = testing_support::engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "Q1 Sales"}});
  run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", "2024"}});
  for (const char* cell : {"A2", "A3", "A4", "B2", "B3", "B4"})
    run_ok(engine, "cell.set", {{"cell", cell}, {"input", "1"}});
  // The top row supplies the labels and the cells below each become its range. C1 is empty, so
  // column C is neither created nor skipped.
  EXPECT_EQ(run_ok(engine, "formulas.createFromSelection", {{"range", "A1:C4"}}),
            (json{{"created", {"Q1_Sales", "_2024"}}, {"skipped", json::array()}}));
  EXPECT_EQ(book(engine).names->at(0).formula, "Sheet1!$A$2:$A$4");
  EXPECT_EQ(book(engine).names->at(1).formula, "Sheet1!$B$2:$B$4");

  // An existing workbook-level name is kept and listed; a sheet-level one never blocks.
  run_ok(engine, "formulas.defineName", {{"name", "Q1_Sales"}, {"refersTo", "=99"}});
  // Moves `_2024` from the workbook to Sheet1, leaving the workbook-level name free to be created
  // again.
  run_ok(engine, "formulas.deleteName", {{"name", "_2024"}, {"scope", "Workbook"}});
  run_ok(engine, "formulas.defineName", {{"name", "_2024"}, {"refersTo", "=1"}, {"scope", "Sheet1"}});
  EXPECT_EQ(run_ok(engine, "formulas.createFromSelection", {{"range", "A1:B4"}}),
            (json{{"created", {"_2024"}}, {"skipped", {"Q1_Sales"}}}));
  EXPECT_EQ(structure::find_name_in_scope(book(engine), "Q1_Sales", std::nullopt)->formula, "99");
  // With `replace` the existing definition gives way, and the 99 turns back into the range under
  // the label.
  run_ok(engine, "formulas.createFromSelection", {{"range", "A1:B4"}, {"replace", true}});
  EXPECT_EQ(structure::find_name_in_scope(book(engine), "Q1_Sales", std::nullopt)->formula,
            "Sheet1!$A$2:$A$4");

  // Left labels: both rows are labelled 1, so the later definition stays.
  EXPECT_EQ(
      run_ok(engine, "formulas.createFromSelection", {{"range", "A2:B3"}, {"top", false}, {"left", true}}),
      (json{{"created", {"_1", "_1"}}, {"skipped", json::array()}}));
  // Both labels give `_1`: the first row defines it as B2 and the second then replaces that with
  // B3. The result lists the name once for each label.
  EXPECT_EQ(structure::find_name_in_scope(book(engine), "_1", std::nullopt)->formula, "Sheet1!$B$3:$B$3");
  // A block with no cells gives no candidate.
  EXPECT_EQ(run_ok(engine, "formulas.createFromSelection", {{"range", "A1:A1"}}),
            (json{{"created", json::array()}, {"skipped", json::array()}}));
}

}  // namespace
}  // namespace engine

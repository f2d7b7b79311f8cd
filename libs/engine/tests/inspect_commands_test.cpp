/*
 * Runs the commands that answer questions about a workbook, and checks both their JSON answers and
 * the exact wording of their refusals. A test usually fills a model::Workbook by hand, moves it
 * into an Engine and calls a command through run_ok or run_error. Styles are interned in the
 * workbook before that move, while selection and undo entries are set on engine.documents[0] after
 * it. The last test holds the rule the commands share: they need an open document, app.commands
 * aside, and leave workbook, version, journal and undo list as they were.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "cell_fixture.h"
#include "core/ascii.h"
#include "engine/cmd/inspect/inspect_commands.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "inspect_test_support.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {
namespace {

using nlohmann::json;
using namespace inspect_testing;
using testcells::at;
using testcells::format_style;
using testcells::formula_cell;
using testcells::number;
using testcells::put;
using testcells::text;

// Covers the three ways a block is chosen: no range means the used range, whole rows or columns
// are cut to it, and other blocks are read as given even where they are empty. The size of the
// answered values must agree with the answered range.
TEST(SheetRead, ChoosesAndCutsTheBlock) {
  struct Case {
    const char* name;
    std::vector<const char*> stored;  // cells holding the number 1
    json params;
    json range;  // the "range" answered
    size_t rows;
    size_t cols;
  };
  // Whole lines are intersected with the used range. With B2 and D10 stored, that range is B2:D10,
  // so rows 3:5 become B3:D5. With C5 and E9 stored, column A has nothing in common with C5:E9 and
  // its first cell is left. A1:J100000 is 100,000 * 10 = 1,000,000 cells, the largest block that
  // is still accepted.
  const Case cases[] = {
      {"used range by default", {"B2", "C4"}, json::object(), "B2:C4", 3, 2},
      {"whole columns cut to the used rows", {"A1", "D10"}, {{"range", "B:C"}}, "B1:C10", 10, 2},
      {"whole rows cut to the used columns", {"B2", "D10"}, {{"range", "3:5"}}, "B3:D5", 3, 3},
      {"a column beside the data shrinks to its first cell", {"C5", "E9"}, {{"range", "A:A"}}, "A1", 1, 1},
      // Nothing stored: whole lines hold nothing beyond their first cell.
      {"a column of an empty sheet", {}, {{"range", "A:A"}}, "A1", 1, 1},
      {"whole rows of an empty sheet", {}, {{"range", "2:3"}}, "A2", 1, 1},
      {"only the first area is read", {}, {{"range", "A1:B2,D4"}}, "A1:B2", 2, 2},
      {"exactly a million cells", {}, {{"range", "A1:J100000"}}, "A1:J100000", 100000, 10},
      {"a block that is not whole lines is never cut", {"A1"}, {{"range", "C3:D4"}}, "C3:D4", 2, 2},
  };
  for (const Case& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    for (const char* a1 : c.stored) put(wb, 0, a1, number(1));
    Engine engine = engine_with(std::move(wb));
    json r = run_ok(engine, "sheet.read", c.params);
    EXPECT_EQ(r["range"], c.range) << c.name;
    EXPECT_EQ(r["sheet"], "Sheet1") << c.name;
    // Has to stop the test on a wrong row count, since the next check reads the first row.
    ASSERT_EQ(r["values"].size(), c.rows) << c.name;
    EXPECT_EQ(r["values"][0].size(), c.cols) << c.name;
  }
}

// A wrong type must be an error and must not be treated as a missing range, which would answer the
// whole used range instead.
TEST(SheetRead, ARangeThatIsNotTextIsRefused) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(1));
  Engine engine = engine_with(std::move(wb));
  // The array holds a valid reference, yet it is refused too: the value is not unwrapped.
  for (const json& range : {json(7), json::array({"A1"}), json(true)}) {
    CommandResult r = engine_execute(engine, "sheet.read", {{"range", range}});
    ASSERT_FALSE(r) << range;
    EXPECT_EQ(engine_error_display(r.error()),
              "invalid parameters for `sheet.read`: `range` must be a text (A1 reference)");
  }
}

// Three ways to name the second sheet: a prefix in the range, a zero-based index, and a name whose
// letter case does not matter. The answer uses the stored spelling, "Sheet2", even when asked for
// "SHEET2". The call by index gives no range and gets B2 because that is the sheet's whole used
// range.
TEST(SheetRead, SheetFromPrefixOrParameter) {
  model::Workbook wb = two_sheets();
  put(wb, 1, "B2", number(5));
  Engine engine = engine_with(std::move(wb));
  const json expected = {{"range", "B2"}, {"sheet", "Sheet2"}, {"values", json::parse("[[5.0]]")}};
  EXPECT_EQ(run_ok(engine, "sheet.read", {{"range", "'Sheet2'!B2"}}), expected);
  EXPECT_EQ(run_ok(engine, "sheet.read", {{"sheet", 1}}), expected);
  EXPECT_EQ(run_ok(engine, "sheet.read", {{"sheet", "SHEET2"}, {"range", "B2"}}), expected);
}

// The comparison is exact, so it also fixes that no "sheet" key is sent in this case.
TEST(SheetRead, EmptySheetWithoutRangeAnswersNull) {
  Engine engine = engine_with(model::new_workbook_model());
  EXPECT_EQ(run_ok(engine, "sheet.read", json::object()),
            (json{{"range", nullptr}, {"values", json::array()}}));
}

// Errors about the size of the block name the command, while an unreadable reference or an unknown
// sheet names the parameter at fault.
TEST(SheetRead, RefusesBadBlocks) {
  struct Case {
    json params;
    const char* error;
  };
  // Ten columns by 100,001 rows are 1,000,010 cells, just past the limit; two columns by 1,000,000
  // rows are 2,000,000. The sheet index 5 lies past the end of the workbook's sheets.
  const Case cases[] = {
      {{{"range", "A1:J100001"}},
       "invalid parameters for `sheet.read`: range larger than 1,000,000 cells; read it in parts"},
      {{{"range", "A1:B1000000"}},
       "invalid parameters for `sheet.read`: range larger than 1,000,000 cells; read it in parts"},
      {{{"range", "A1:??"}}, "invalid parameters for `range`: not a range: `A1:??`"},
      {{{"sheet", "Nope"}}, "invalid parameters for `sheet`: no sheet named `Nope`"},
      {{{"sheet", 5}}, "invalid parameters for `sheet`: no such sheet"},
  };
  for (const Case& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    put(wb, 0, "A1", number(1));
    put(wb, 0, "B2", number(1));
    Engine engine = engine_with(std::move(wb));
    EXPECT_EQ(run_error(engine, "sheet.read", c.params), c.error) << c.params.dump();
  }
}

TEST(SheetRead, RefusesBlocksHoldingTooMuchText) {
  // One long text shared by many cells, as a shared-strings table allows:
  // little memory in the workbook, gigabytes if every cell's copy were sent.
  model::Workbook wb = model::new_workbook_model();
  // One mebibyte of text, 1,048,576 characters.
  const model::Cell shared{core::Value::text(std::string(1 << 20, 'x')), nullptr, 0};
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // 300 rows of one mebibyte make 300 MiB, which is over the limit although the cell count is
  // tiny. The limit on cells alone would let this block through.
  for (uint32_t row = 0; row < 300; ++row) model::sheet_set_cell(sheet, row, 0, shared);
  Engine engine = engine_with(std::move(wb));
  const char* error =
      "invalid parameters for `sheet.read`: range holds more than 256 MB of text; read it in parts";
  EXPECT_EQ(run_error(engine, "sheet.read", json::object()), error);
  // Formatted text is counted as well, so the flag is no way around the limit.
  EXPECT_EQ(run_error(engine, "sheet.read", {{"formatted", true}}), error);
  // 200 rows make 200 MiB and are accepted. The last row is checked for its full length, so the
  // text is not shortened to fit.
  json part = run_ok(engine, "sheet.read", {{"range", "A1:A200"}});
  ASSERT_EQ(part["values"].size(), 200u);
  EXPECT_EQ(part["values"][199][0].get_ref<const std::string&>().size(), size_t(1) << 20);
}

// Numbers, texts and booleans answer as plain JSON values, errors as an object with their text, so
// an error cannot be mistaken for a cell that holds the text "#DIV/0!".
TEST(SheetRead, ValueForms) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(2.5));
  put(wb, 0, "B1", text("x"));
  put(wb, 0, "C1", model::Cell{core::Value::boolean(true), nullptr, 0});
  put(wb, 0, "D1", model::Cell{core::Value::error(core::CellError::Div0), nullptr, 0});
  // JSON has no way to write infinity, so the cell is expected to answer null, just like an empty
  // one.
  put(wb, 0, "E1", number(std::numeric_limits<double>::infinity()));
  put(wb, 0, "A2", formula_cell("1/0"));
  Engine engine = engine_with(std::move(wb));
  // The block is wider than the data on purpose: F1 and B2:F2 are empty and must still fill their
  // places with null, so that each row keeps six values.
  json r = run_ok(engine, "sheet.read", {{"range", "A1:F2"}});
  EXPECT_EQ(
      r["values"],
      json::parse(
          R"([[2.5, "x", true, {"error": "#DIV/0!"}, null, null], [{"error": "#DIV/0!"}, null, null, null, null, null]])"));
}

// A cell that stores a style but no value does not block a spill, and the spilled value takes on
// that cell's own number format.
TEST(SheetRead, SpilledValuesAndStyleOnlyCells) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", formula_cell("SEQUENCE(3)"));
  put(wb, 0, "A2", model::Cell{core::Value(), nullptr, format_style(wb, "0.00")});  // styled, empty
  Engine engine = engine_with(std::move(wb));
  json r = run_ok(engine, "sheet.read", json::object());
  // Only A1 and A2 are stored, but SEQUENCE(3) fills three rows, so the used range has to count
  // the spilled cell A3.
  EXPECT_EQ(r["range"], "A1:A3");
  EXPECT_EQ(r["values"], json::parse("[[1.0], [2.0], [3.0]]"));
  json formatted = run_ok(engine, "sheet.read", {{"formatted", true}});
  // The middle value shows as "2.00" through the style of A2, while A1 and A3 show plain numbers.
  EXPECT_EQ(formatted["values"], json::parse(R"([["1"], ["2.00"], ["3"]])"));
}

// The two flags work cell by cell. "formulas" replaces the value of a cell that has a formula and
// leaves constants alone; "formatted" turns values into display text. With both set, the formula
// text wins in B1 and A1 still shows "50%".
TEST(SheetRead, FormulaAndFormattedFlags) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", number(0.5, format_style(wb, "0%")));
  put(wb, 0, "B1", formula_cell("A1*2"));
  struct Case {
    json flags;
    json values;
  };
  const Case cases[] = {
      {json::object(), json::parse("[[0.5, 1.0]]")},
      {{{"formulas", true}}, json::parse(R"([[0.5, "=A1*2"]])")},
      {{{"formatted", true}}, json::parse(R"([["50%", "1"]])")},
      {{{"formulas", true}, {"formatted", true}}, json::parse(R"([["50%", "=A1*2"]])")},
  };
  // One engine serves all the cases, as reading leaves nothing behind for the next one.
  Engine engine = engine_with(std::move(wb));
  for (const Case& c : cases) {
    // A copy, because the case is const and its flags alone are printed when a check fails.
    json params = c.flags;
    params["range"] = "A1:B1";
    EXPECT_EQ(run_ok(engine, "sheet.read", params)["values"], c.values) << c.flags.dump();
  }
  // Only true and false are flags.
  testing_support::expect_type_refused(engine, "sheet.read", {{"range", "A1:B1"}, {"formulas", 1}},
                                       "formulas");
  testing_support::expect_type_refused(engine, "sheet.read", {{"range", "A1:B1"}, {"formatted", "yes"}},
                                       "formatted");
}

// A formula whose cell is marked hidden stays hidden on a protected sheet.
TEST(SheetRead, HiddenFormulasStayHidden) {
  model::Workbook wb = model::new_workbook_model();
  model::Style hidden = model::style_default();
  hidden.protection.hidden = true;
  // The style is interned before the workbook moves into the engine, because the formula cell
  // refers to it by this index.
  const uint32_t hidden_style = testcells::intern(wb, hidden);
  put(wb, 0, "A1", number(4));
  put(wb, 0, "B1", formula_cell("A1*2", hidden_style));
  put(wb, 0, "C1", formula_cell("A1+1"));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // Having a protection object at all is what makes the sheet protected; its options stay at their
  // defaults.
  sheet.protection = model::SheetProtection{};
  // With this view setting on, a formatted read shows formulas without being asked, which opens a
  // second path by which a hidden one could appear.
  sheet.show_formulas = true;
  Engine engine = engine_with(std::move(wb));

  // B1 answers its value, 4 * 2 = 8, in place of its formula, while C1 on the same sheet is not
  // hidden and answers "=A1+1".
  json read = run_ok(engine, "sheet.read", {{"range", "A1:C1"}, {"formulas", true}});
  EXPECT_EQ(read["values"], json::parse(R"([[4.0, 8.0, "=A1+1"]])"));
  // The same rule through the view setting: C1 shows its formula although "formulas" was not
  // passed, and B1 shows "8".
  json shown = run_ok(engine, "sheet.read", {{"range", "A1:C1"}, {"formatted", true}});
  EXPECT_EQ(shown["values"], json::parse(R"([["4", "8", "=A1+1"]])"));
}

// "count" includes texts, "numeric" does not, and the average divides by "numeric". For 2, "b" and
// -4 the sum is -2 and the average -2 / 2 = -1, not -2 / 3. Without numbers the average is null,
// while sum, minimum and maximum are 0.
TEST(SelectionStats, CountsTextsAndNumbers) {
  struct Case {
    std::vector<std::pair<const char*, model::Cell>> cells;
    json expected;
  };
  const Case cases[] = {
      {{{"A1", text("a")}, {"A2", text("b")}},
       {{"average", nullptr}, {"count", 2}, {"max", 0.0}, {"min", 0.0}, {"numeric", 0}, {"sum", 0.0}}},
      {{{"A1", number(2)}, {"A2", text("b")}, {"A3", number(-4)}},
       {{"average", -1.0}, {"count", 3}, {"max", 2.0}, {"min", -4.0}, {"numeric", 2}, {"sum", -2.0}}},
  };
  for (const Case& c : cases) {
    model::Workbook wb = model::new_workbook_model();
    for (const auto& [a1, cell] : c.cells) put(wb, 0, a1, cell);
    Engine engine = engine_with(std::move(wb));
    // The selection is set straight on the document. It reaches to A5, past the filled cells, to
    // show that empty cells are not counted.
    engine.documents[0].selection.ranges = {*core::parse_range_ref("A1:A5")};
    EXPECT_EQ(run_ok(engine, "selection.stats", json::object()), c.expected);
  }
}

// document.inspect keeps its undo list short and history.list gives it whole. Both answer the
// newest entry first.
TEST(History, InspectListsTwentyNewestAndHistoryListsAll) {
  Engine engine = engine_with(model::new_workbook_model());
  Document& doc = engine.documents[0];
  // Entries are pushed oldest first, so the newest is at the back and the commands answer in the
  // reverse order. Of 25 entries, the twenty newest are "Edit 25" down to "Edit 6".
  for (int i = 1; i <= 25; ++i)
    doc.undo.push_back(UndoEntry{"Edit " + std::to_string(i), doc.selection, doc.workbook});
  doc.redo.push_back(UndoEntry{"Later", doc.selection, doc.workbook});

  json inspect = run_ok(engine, "document.inspect", json::object());
  ASSERT_EQ(inspect["undo"].size(), 20u);
  EXPECT_EQ(inspect["undo"][0], "Edit 25");
  EXPECT_EQ(inspect["undo"][19], "Edit 6");
  EXPECT_EQ(inspect["redo"], json::array({"Later"}));

  json history = run_ok(engine, "history.list", json::object());
  ASSERT_EQ(history["undo"].size(), 25u);
  EXPECT_EQ(history["undo"][24], "Edit 1");
  EXPECT_EQ(history["redo"], json::array({"Later"}));
}

TEST(DocumentInspect, SummarisesTheDocument) {
  model::Workbook wb = two_sheets();
  put(wb, 0, "B2", number(1));
  put(wb, 0, "C4", number(2));
  // The scope comes back as the stored number, with no lookup of a sheet: 2 is answered as it is,
  // although the workbook's sheets are 0 and 1.
  wb.names.mut().push_back(model::DefinedName{"Rate", 2, "Sheet2!$B$1", "", false});
  wb.names.mut().push_back(model::DefinedName{"Tax", std::nullopt, "0.2", "", true});
  model::Sheet& second = model::make_sheet_mut(wb.sheets[1]);
  second.tab_color = model::Color::from_rgb(0x1F4E79);
  // Two different numbers, so a swapped order in the answer would be noticed.
  second.freeze = std::make_pair(1u, 2u);
  second.visibility = model::Visibility::Hidden;
  Engine engine = engine_with(std::move(wb));
  // Two areas, answered as one text joined by a comma. The active cell is set apart from them and
  // is not the corner of the first area.
  engine.documents[0].selection.ranges = {*core::parse_range_ref("A1:B2"), *core::parse_range_ref("D4")};
  engine.documents[0].selection.active = at("B2");

  json r = run_ok(engine, "document.inspect", json::object());
  EXPECT_EQ(r["activeCell"], "B2");
  EXPECT_EQ(r["activeSheet"], 0);
  EXPECT_EQ(r["calcMode"], "Automatic");
  EXPECT_EQ(r["dirty"], false);
  EXPECT_EQ(r["mode"], "Ready");
  EXPECT_EQ(r["open"], nullptr);
  EXPECT_EQ(r["path"], nullptr);
  EXPECT_EQ(r["selection"], "A1:B2,D4");
  EXPECT_EQ(r["title"], "Book1");
  // Formulas are stored without the leading equals sign, which the answer adds. A name without a
  // scope answers null.
  EXPECT_EQ(
      r["names"],
      json::parse(
          R"([{"name": "Rate", "refersTo": "=Sheet2!$B$1", "scope": 2}, {"name": "Tax", "refersTo": "=0.2", "scope": null}])"));
  ASSERT_EQ(r["sheets"].size(), 2u);
  EXPECT_EQ(r["sheets"][0]["usedRange"], "B2:C4");
  // Counts the stored cells, not the area: B2:C4 spans six cells, of which two hold something.
  EXPECT_EQ(r["sheets"][0]["cells"], 2);
  EXPECT_EQ(r["sheets"][0]["tabColor"], nullptr);
  EXPECT_EQ(r["sheets"][1]["usedRange"], nullptr);
  EXPECT_EQ(r["sheets"][1]["tabColor"], "#1F4E79");
  EXPECT_EQ(r["sheets"][1]["freeze"], json::array({1, 2}));
  EXPECT_EQ(r["sheets"][1]["visibility"], "Hidden");
  // The key counts make a key that is added or dropped fail here, even if no line above reads it.
  EXPECT_EQ(r.size(), 14u);
  EXPECT_EQ(r["sheets"][0].size(), 17u);
}

TEST(AppCommands, SearchesIdsAndLabels) {
  Engine engine = engine_new();
  // Taken from the catalogue, so new commands do not break the test. An empty search must filter
  // nothing and give the same count as no search.
  const size_t all = command_catalogue().size();
  EXPECT_EQ(run_ok(engine, "app.commands", json::object()).size(), all);
  EXPECT_EQ(run_ok(engine, "app.commands", {{"search", ""}}).size(), all);
  EXPECT_EQ(testing_support::error_text(engine_execute(engine, "app.commands", {{"search", 3}})),
            "invalid parameters for `app.commands`: `search` must be a text");
  EXPECT_TRUE(run_ok(engine, "app.commands", {{"search", "sheet options"}}).empty());  // a ribbon group only

  // The search is in capitals while the id is in small letters, so a hit shows that ASCII case is
  // ignored.
  json bold = run_ok(engine, "app.commands", {{"search", "BOLD"}});
  bool found = false;
  for (const json& info : bold) found = found || info["id"] == "home.bold";
  EXPECT_TRUE(found);
  for (const json& info : bold) {
    // Checks the other direction: each hit must contain the word in its id or label, so a command
    // found through some other field would fail.
    std::string haystack =
        core::ascii_to_lower(info["id"].get<std::string>() + " " + info["label"].get<std::string>());
    EXPECT_NE(haystack.find("bold"), std::string::npos) << info["id"];
  }
}

TEST(AppCommands, SearchLeavesRibbonPathsOutAndReportsAvailability) {
  Engine engine = engine_new();
  // Keeps the order of the answer, so the comparisons below check the order of the hits as well as
  // their ids.
  auto ids_of = [](const json& list) {
    std::vector<std::string> ids;
    for (const json& info : list) ids.push_back(info["id"].get<std::string>());
    return ids;
  };
  EXPECT_EQ(ids_of(run_ok(engine, "app.commands", {{"search", "SOLVER"}})),
            (std::vector<std::string>{"data.solver", "data.solverReport"}));
  // The label is compared byte for byte past ASCII.
  EXPECT_EQ(ids_of(run_ok(engine, "app.commands", {{"search", "SOLVER\u2026"}})),
            (std::vector<std::string>{"data.solver"}));
  // This search must not bring up data.solver: neither its id nor its label counts as a match for
  // the word.
  for (const json& info : run_ok(engine, "app.commands", {{"search", "analysis"}}))
    EXPECT_NE(info["id"], "data.solver");

  // Without a workbook, opening one is still available and Solver is not.
  for (const json& info : run_ok(engine, "app.commands", json::object())) {
    if (info["id"] == "file.open" || info["id"] == "file.new") {
      EXPECT_EQ(info["enabled"], true);
    }
    if (info["id"] == "data.solver") {
      // A command that cannot run is still listed, marked as disabled and with the reason as text.
      EXPECT_EQ(info["enabled"], false);
      EXPECT_EQ(info["disabled_reason"], "no workbook open");
    }
  }
}

TEST(Inspect, NeedAnOpenDocumentAndChangeNothing) {
  // An engine without documents. app.commands is missing from this list because it works without a
  // workbook, but it is in the second list, where nothing may change.
  Engine empty = engine_new();
  for (const char* id : {"document.inspect", "sheet.read", "cell.get", "selection.stats", "history.list"}) {
    EXPECT_EQ(run_error(empty, id, json::object()),
              std::string("command `") + id + "` is not available right now: no workbook open");
  }
  Engine engine = engine_with(model::new_workbook_model());
  // Keeps the pointer itself, so the check after the loop asks whether the very same workbook is
  // still in place, not merely an equal one.
  const WorkbookPtr before = engine.documents[0].workbook;
  // Each command runs with no parameters on a blank workbook and has to succeed, so this also
  // covers their defaults.
  for (const char* id :
       {"document.inspect", "sheet.read", "cell.get", "selection.stats", "history.list", "app.commands"}) {
    run_ok(engine, id, json::object());
  }
  EXPECT_EQ(engine.documents[0].workbook, before);
  // 1 is the version the document starts with; a command that counted as an edit would raise it or
  // leave a journal or undo entry.
  EXPECT_EQ(engine.documents[0].version, 1u);
  EXPECT_TRUE(engine.journal.empty());
  EXPECT_TRUE(engine.documents[0].undo.empty());
}

}  // namespace
}  // namespace engine

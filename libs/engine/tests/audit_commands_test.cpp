/*
 * Runs the formula auditing and calculation commands by their text ids on small in-memory
 * workbooks, and checks both the JSON answer and the document state behind it. Workbooks that need
 * several sheets, stored values or error constants are built by hand and then opened; the others
 * start blank and are filled through cell.set. Steps within a test share an engine, so later
 * expectations depend on the mode, values and undo entries that earlier steps left. Some tests
 * read documents[0] directly, because index reuse, undo depth and workbook identity do not show in
 * an answer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/error_scan.h"
#include "calc/calc_state.h"
#include "engine/cmd/formulas/audit_commands.h"
#include "engine_test_support.h"
#include "sheet_fixture.h"

namespace engine {
namespace {

using nlohmann::json;
using sheetfix::book;
using testcells::formula_cell;
using testcells::number;
using testcells::put;
using testing_support::result_or_error;
using testing_support::run_ok;

// C1 reads a cell and a range on two sheets, C2 names A1 three times, and C3 on Sheet2 reads back
// into Main, so traces cross sheets in both directions. B3 stays empty, yet it belongs to the
// range that C1 names and is reported with it.
Engine traced_engine() {
  model::Workbook wb = sheetfix::sheets_named({"Main", "Sheet2"});
  put(wb, 0, "A1", number(1));
  put(wb, 1, "B1", number(2));
  put(wb, 1, "B2", number(3));
  put(wb, 0, "C1", formula_cell("=A1+Sheet2!B1:B3"));
  put(wb, 0, "C2", formula_cell("=A1*A1+A1"));
  put(wb, 1, "C3", formula_cell("=Main!A1"));
  return sheetfix::open(std::move(wb));
}

TEST(TraceCommands, PrecedentsAndDependents) {
  Engine engine = traced_engine();
  // A1 holds a constant, so the answer is an empty array and not an error. The address carries no
  // sheet name and resolves to Main.
  EXPECT_EQ(run_ok(engine, "formulas.tracePrecedents", {{"cell", "A1"}}), json::array());
  EXPECT_EQ(run_ok(engine, "formulas.tracePrecedents", {{"cell", "C1"}}),
            json::parse(R"([{"sheet":"Main","range":"A1"},{"sheet":"Sheet2","range":"B1:B3"}])"));
  // C2 reads A1 three times: listed once; sorted by sheet, row, column.
  EXPECT_EQ(
      run_ok(engine, "formulas.traceDependents", {{"cell", "A1"}}),
      json::parse(
          R"([{"sheet":"Main","cell":"C1"},{"sheet":"Main","cell":"C2"},{"sheet":"Sheet2","cell":"C3"}])"));
  // Text that is no cell address gives an error, so a caller can tell it from a cell without
  // precedents.
  EXPECT_EQ(result_or_error(engine, "formulas.tracePrecedents", {{"cell", "nope"}}).contains("error"), true);
  Engine empty = engine_new();
  EXPECT_EQ(
      result_or_error(empty, "formulas.traceDependents", json::object()),
      (json{{"error", "command `formulas.traceDependents` is not available right now: no workbook open"}}));
}

// A workbook opened with every value standing as stored computes nothing
// at the open and leaves its dependency index for later; the traces and
// the first edit build it from the workbook as opened.
TEST(TraceCommands, AnsweredFromTheIndexAnOpenLeftForLater) {
  // Called twice below, because the first trace uses up the waiting state and the edit needs a
  // workbook whose index is still unbuilt.
  const auto opened = [] {
    model::Workbook wb = sheetfix::sheets_named({"Main", "Sheet2"});
    put(wb, 0, "A1", number(1));
    put(wb, 1, "B1", number(2));
    put(wb, 1, "B2", number(3));
    // The stored values differ from what the formulas give: C2 would compute to 1*1+1 = 2 and C3
    // to 1. A calculation during the open would therefore show.
    for (const auto& [sheet, a1, text, stored] :
         {std::tuple{0, "C1", "=A1+Sheet2!B1:B3", 99.0}, std::tuple{0, "C2", "=A1*A1+A1", 98.0},
          std::tuple{1, "C3", "=Main!A1", 97.0}}) {
      model::Cell cell = formula_cell(text);
      cell.value = core::Value::number(stored);
      put(wb, sheet, a1, std::move(cell));
    }
    // The list is set but empty, which marks that no cell needs calculating, so the open keeps the
    // stored values.
    wb.load_dirty_cells = std::make_shared<std::vector<model::CellKey>>();
    return sheetfix::open(std::move(wb));
  };
  Engine engine = opened();
  // A set index_source means the index is still to be built. This has to be checked before the
  // trace below, which builds it.
  ASSERT_TRUE(engine.documents[0].calc.index_source);
  EXPECT_TRUE(engine.documents[0].calc.index.formulas.empty());
  // Row and column count from zero, so 1, 2 is C2.
  EXPECT_EQ(model::cell_value(*book(engine).sheets[0], 1, 2), core::Value::number(98));  // as stored
  EXPECT_EQ(
      run_ok(engine, "formulas.traceDependents", {{"cell", "A1"}}),
      json::parse(
          R"([{"sheet":"Main","cell":"C1"},{"sheet":"Main","cell":"C2"},{"sheet":"Sheet2","cell":"C3"}])"));
  // The trace has built the index and let go of its source.
  EXPECT_FALSE(engine.documents[0].calc.index_source);

  // No trace runs first here, so cell.set itself has to build the index to find what depends on
  // A1. Otherwise C2 and C3 would keep 98 and 97; with it C2 becomes 4*4+4 = 20, and C3 on the
  // other sheet becomes 4.
  Engine edited = opened();
  run_ok(edited, "cell.set", {{"cell", "A1"}, {"input", "4"}});
  EXPECT_EQ(model::cell_value(*book(edited).sheets[0], 1, 2), core::Value::number(20));  // C2
  EXPECT_EQ(model::cell_value(*book(edited).sheets[1], 2, 2), core::Value::number(4));   // C3
}

TEST(ErrorChecking, ListsErrorsAndCircles) {
  model::Workbook wb = sheetfix::sheets_named({"S1", "Hidden"});
  put(wb, 0, "A1", formula_cell("=1/0"));
  put(wb, 0, "B1", testcells::number(1));
  // Row 3, column 1 is B4. The cell holds an error constant and no formula, which is why its entry
  // reports the formula as null.
  model::sheet_set_cell(model::make_sheet_mut(wb.sheets[1]), 3, 1,
                        model::Cell{core::Value::error(core::CellError::NA), nullptr, 0});
  // Hidden sheets are scanned too, after the sheets before them, so the last entry has to come
  // from this one.
  model::make_sheet_mut(wb.sheets[1]).visibility = model::Visibility::Hidden;
  // D1 and D2 read each other and so form the circle.
  put(wb, 0, "D1", formula_cell("=D2+1"));
  put(wb, 0, "D2", formula_cell("=D1+1"));
  Engine engine = sheetfix::open(std::move(wb));
  const json out = run_ok(engine, "formulas.errorChecking", json::object());
  const json& errors = out["errors"];
  // A lower bound, followed by checks of the first and last entries, holds whether or not the
  // circular cells add errors of their own in between.
  ASSERT_GE(errors.size(), 2u);
  EXPECT_EQ(errors[0], (json{{"sheet", "S1"}, {"cell", "A1"}, {"error", "#DIV/0!"}, {"formula", "=1/0"}}));
  EXPECT_EQ(errors.back(),
            (json{{"sheet", "Hidden"}, {"cell", "B4"}, {"error", "#N/A"}, {"formula", nullptr}}));
  // The cells the last calculation found circular, as Sheet!A1 texts.
  ASSERT_FALSE(out["circular"].empty());
  // One or both cells of the circle may be named, in either order, but A1 and B1 may not appear.
  for (const json& cell : out["circular"]) EXPECT_TRUE(cell == "S1!D1" || cell == "S1!D2") << cell;
}

TEST(ErrorChecking, StopsAtTenThousand) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // One error more than the cap, so a scan without a limit would return 10,001.
  for (uint32_t r = 0; r < 10'001; ++r)
    model::sheet_set_cell(sheet, r, 0, model::Cell{core::Value::error(core::CellError::Value), nullptr, 0});
  // Scanning the workbook directly, before it is moved into the engine, shows that the cap belongs
  // to the scan and not just to the command.
  EXPECT_EQ(analysis::scan_error_cells(wb).size(), 10'000u);
  Engine engine = sheetfix::open(std::move(wb));
  EXPECT_EQ(run_ok(engine, "formulas.errorChecking", json::object())["errors"].size(), 10'000u);
}

TEST(EvaluateFormula, StepsInnermostFirst) {
  Engine engine = testing_support::engine_with_blank();
  for (const char* cell : {"A1", "A2", "A3"}) run_ok(engine, "cell.set", {{"cell", cell}, {"input", "2"}});
  run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", "=SUM(A1:A3)*2"}});
  // The steps follow the order of computation: the range gives three rows of one column, its sum
  // is 6, and 6*2 gives the result 12.
  const json out = run_ok(engine, "formulas.evaluateFormula", {{"cell", "B1"}});
  EXPECT_EQ(out["formula"], "=SUM(A1:A3)*2");
  EXPECT_EQ(out["result"], 12.0);
  ASSERT_EQ(out["steps"].size(), 3u);
  EXPECT_EQ(out["steps"][0], (json{{"expression", "A1:A3"}, {"value", json::parse("[[2.0],[2.0],[2.0]]")}}));
  EXPECT_EQ(out["steps"][1], (json{{"expression", "SUM(A1:A3)"}, {"value", 6.0}}));
  EXPECT_EQ(out["steps"][2]["expression"], "SUM(A1:A3)*2");

  struct Case {
    json params;
    json steps_or_error;
  };
  // A formula is accepted with or without its equals sign. The last case points at an empty cell
  // and expects an error object in place of steps.
  const Case cases[] = {
      {{{"formula", "=1+2"}}, json::parse(R"([{"expression":"1+2","value":3.0}])")},
      {{{"formula", "PI()"}}, json::array({{{"expression", "PI()"}, {"value", 3.141592653589793}}})},
      // Relative references are read from the target cell.
      {{{"formula", "=A1"}, {"cell", "A3"}}, json::parse(R"([{"expression":"A1","value":2.0}])")},
      {{{"cell", "C1"}}, {{"error", "The cell has no formula."}}},
  };
  for (const Case& c : cases) {
    json r = result_or_error(engine, "formulas.evaluateFormula", c.params);
    // An error answer is compared whole because it has no steps; a successful one is compared by
    // its steps alone.
    EXPECT_EQ(r.contains("error") ? r : r["steps"], c.steps_or_error) << c.params;
  }
  EXPECT_TRUE(result_or_error(engine, "formulas.evaluateFormula", {{"formula", "=SUM(("}}).contains("error"));

  // Long formulas show only the last 200 parts of the walk.
  std::string big = "=A1";
  // This makes 301 references and 300 additions, well over the 200 parts that are shown.
  for (int i = 0; i < 300; ++i) big += "+A1";
  EXPECT_EQ(run_ok(engine, "formulas.evaluateFormula", {{"formula", big}})["steps"].size(), 200u);
}

TEST(CalculationOptions, ClampsAndReports) {
  Engine engine = testing_support::engine_with_blank();
  struct Case {
    json params;
    json settings;
  };
  // Each row sends a partial change and expects the full settings back. The rows share one engine,
  // so their order matters: the fourth still reports 32767 from the third, and the last keeps the
  // iterative flag set by the fifth. Counts are clamped to 1 through 32767, even 1000000000000,
  // which does not fit in 32 bits. A negative maxChange loses its sign, so -0.01 becomes 0.01.
  const Case cases[] = {
      {{{"maxIterations", 0}},
       {{"mode", "Automatic"}, {"iterative", false}, {"maxIterations", 1}, {"maxChange", 0.001}}},
      {{{"maxIterations", 100000}},
       {{"mode", "Automatic"}, {"iterative", false}, {"maxIterations", 32767}, {"maxChange", 0.001}}},
      {{{"maxIterations", 1000000000000LL}},
       {{"mode", "Automatic"}, {"iterative", false}, {"maxIterations", 32767}, {"maxChange", 0.001}}},
      {{{"maxChange", -0.01}},
       {{"mode", "Automatic"}, {"iterative", false}, {"maxIterations", 32767}, {"maxChange", 0.01}}},
      {{{"mode", "manual"}, {"iterative", true}},
       {{"mode", "Manual"}, {"iterative", true}, {"maxIterations", 32767}, {"maxChange", 0.01}}},
      {{{"mode", "automaticExceptTables"}},
       {{"mode", "AutomaticExceptTables"},
        {"iterative", true},
        {"maxIterations", 32767},
        {"maxChange", 0.01}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run_ok(engine, "formulas.calculationOptions", c.params), c.settings) << c.params;
  // The answer alone would not prove that the workbook took the mode, so the stored value is read
  // as well.
  EXPECT_EQ(book(engine).calc.mode, model::CalcMode::AutomaticExceptTables);
  // The answer's spelling of a mode is no parameter: refused, nothing changes.
  EXPECT_FALSE(engine::engine_execute(engine, "formulas.calculationOptions", {{"mode", "Manual"}}));
  EXPECT_EQ(book(engine).calc.mode, model::CalcMode::AutomaticExceptTables);
  // A count that is no whole number, or a flag given as text, is refused.
  testing_support::expect_type_refused(engine, "formulas.calculationOptions", {{"maxIterations", -1}},
                                       "maxIterations");
  // A fraction is refused, not rounded. A negative count is refused too, unlike 0, which is raised
  // to 1.
  testing_support::expect_type_refused(engine, "formulas.calculationOptions", {{"maxIterations", 2.5}},
                                       "maxIterations");
  testing_support::expect_type_refused(engine, "formulas.calculationOptions", {{"iterative", "yes"}},
                                       "iterative");
}

TEST(CalculationOptions, RecalculatesOnlyWhenAsked) {
  Engine engine = testing_support::engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "1"}});
  run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", "=A1*10"}});
  run_ok(engine, "formulas.calculationOptions", {{"mode", "manual"}});
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "2"}});
  EXPECT_DOUBLE_EQ(sheetfix::value_at(engine, 0, "B1").as_number(), 10.0) << "manual mode leaves B1 stale";
  run_ok(engine, "formulas.calculationOptions", {{"iterative", true}});
  EXPECT_DOUBLE_EQ(sheetfix::value_at(engine, 0, "B1").as_number(), 10.0)
      << "no recalculation in manual mode";
  // Returning to automatic calculates what manual mode left stale, so B1 becomes 2*10 without
  // another edit.
  run_ok(engine, "formulas.calculationOptions", {{"mode", "automatic"}});
  EXPECT_DOUBLE_EQ(sheetfix::value_at(engine, 0, "B1").as_number(), 20.0);
}

TEST(CalculateNow, RecalculatesEverythingWithoutUndo) {
  Engine engine = testing_support::engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "1"}});
  run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", "=A1*10"}});
  run_ok(engine, "cell.set", {{"cell", "B2"}, {"input", "=B1+1"}});
  run_ok(engine, "formulas.calculationOptions", {{"mode", "manual"}});
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "3"}});
  // Read after the setup edits, so that any later growth could come only from the calculation
  // commands.
  const size_t undo_depth = engine.documents[0].undo.size();
  // The count covers the formulas B1 and B2, not the constant A1. The second command also answers
  // 2 although nothing changed after the first, so cells that are already current are calculated
  // again. B1 is 3*10 = 30, which makes B2 31.
  for (const char* id : {"formulas.calculateNow", "formulas.calculateSheet"}) {
    EXPECT_EQ(run_ok(engine, id, json::object()), (json{{"cells", 2}})) << id;
    EXPECT_DOUBLE_EQ(sheetfix::value_at(engine, 0, "B2").as_number(), 31.0);
  }
  EXPECT_EQ(engine.documents[0].undo.size(), undo_depth);
}

// The edits keep the document's index current: Calculate Now computes with
// it rather than building it again, which costs more than the calculation.
TEST(CalculateNow, KeepsTheDocumentsIndex) {
  Engine engine = testing_support::engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "2"}});
  run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", "=A1*10"}});
  run_ok(engine, "cell.set", {{"cell", "B2"}, {"input", "=B1+A1"}});
  // The buffer's address stands for the identity of the index, since storage replaced by a rebuild
  // would normally have another one. Keep edits out from between the two reads, because a growing
  // vector can move its buffer as well.
  const calc::RefArea* areas = engine.documents[0].calc.index.areas.data();
  EXPECT_EQ(run_ok(engine, "formulas.calculateNow", json::object()), (json{{"cells", 2}}));
  EXPECT_EQ(engine.documents[0].calc.index.areas.data(), areas);
  EXPECT_DOUBLE_EQ(sheetfix::value_at(engine, 0, "B2").as_number(), 22.0);
}

TEST(ShowFormulas, TogglesAndUndoes) {
  Engine engine = testing_support::engine_with_blank();
  // Without a parameter the command flips the flag; with one it sets the given state, so asking
  // for false while it is already off leaves it off.
  EXPECT_EQ(run_ok(engine, "formulas.showFormulas", json::object()), (json{{"on", true}}));
  EXPECT_TRUE(book(engine).sheets[0]->show_formulas);
  EXPECT_EQ(run_ok(engine, "formulas.showFormulas", json::object()), (json{{"on", false}}));
  EXPECT_EQ(run_ok(engine, "formulas.showFormulas", {{"on", false}}), (json{{"on", false}}));
  run_ok(engine, "formulas.showFormulas", {{"on", true}});
  run_ok(engine, "edit.undo", json::object());
  EXPECT_FALSE(book(engine).sheets[0]->show_formulas);
  // Comparing the shared pointers checks identity, not content: removeArrows may not put even an
  // equal copy of the workbook in its place.
  const auto before = engine.documents[0].workbook;
  EXPECT_EQ(run_ok(engine, "formulas.removeArrows", json::object()), json());
  EXPECT_EQ(engine.documents[0].workbook, before);
}

}  // namespace
}  // namespace engine

/*
 * Checks how AutoSum picks the cells to total and where it writes the formulas, along with the
 * related Insert Function command. A single target cell takes its source from the run of numbers
 * above it or, failing that, to its left, while a larger range gets one total per column. Results
 * are seen in three places: the JSON answer, the formulas in the sheet, and the queued ui_effects
 * when the editor or a dialog should open instead. That queue keeps growing until a test clears
 * it, so clearing has to come before a count.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/formulas/autosum_plan.h"
#include "engine_test_support.h"
#include "model/protection.h"
#include "sheet_fixture.h"

namespace engine {
namespace {

using nlohmann::json;
using sheetfix::book;
using sheetfix::formula_at;
using testing_support::result_or_error;
using testing_support::run_ok;

// Each input runs as its own cell.set and adds its own undo entry, so undo depth has to be read
// after filling.
void fill(Engine& engine, std::initializer_list<std::pair<const char*, const char*>> cells) {
  for (const auto& [cell, input] : cells) run_ok(engine, "cell.set", {{"cell", cell}, {"input", input}});
}

TEST(AutoSum, SingleCellFindsTheBlock) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> cells;
    const char* target;
    json params;
    json result;
  };
  // The walk starts at the cell next to the target and moves away from it. With B2 and B5 filled
  // and B6 as target, it takes B5, meets the empty B4 and B3, and stops before B2. A source of one
  // cell is written as B5, not as B5:B5.
  const Case cases[] = {
      {{{"B2", "1"}, {"B3", "2"}, {"B4", "3"}, {"B5", "4"}},
       "B6",
       json::object(),
       {{"formula", "=SUM(B2:B5)"}}},
      // One empty cell is bridged, two are not.
      {{{"B2", "1"}, {"B3", "2"}, {"B5", "4"}}, "B6", json::object(), {{"formula", "=SUM(B2:B5)"}}},
      {{{"B2", "1"}, {"B5", "4"}}, "B6", json::object(), {{"formula", "=SUM(B5)"}}},
      // Text stops the walk.
      {{{"B2", "1"}, {"B3", "x"}, {"B4", "3"}, {"B5", "4"}},
       "B6",
       json::object(),
       {{"formula", "=SUM(B4:B5)"}}},
      {{{"B2", "1"}, {"C2", "2"}, {"D2", "3"}}, "E2", json::object(), {{"formula", "=SUM(B2:D2)"}}},
      {{{"B2", "1"}, {"B3", "2"}}, "B4", {{"function", "average"}}, {{"formula", "=AVERAGE(B2:B3)"}}},
      // The column above wins over the row to the left.
      {{{"A2", "1"}, {"B1", "5"}}, "B2", json::object(), {{"formula", "=SUM(B1)"}}},
  };
  // A new engine for each case keeps one case's numbers out of the next one's walk.
  for (const Case& c : cases) {
    Engine engine = testing_support::engine_with_blank();
    for (const auto& [cell, input] : c.cells) run_ok(engine, "cell.set", {{"cell", cell}, {"input", input}});
    run_ok(engine, "selection.set", {{"range", c.target}});
    EXPECT_EQ(run_ok(engine, "formulas.autoSum", c.params), c.result) << c.target;
    // formula_at gives the text without its equals sign, while the answer includes it.
    EXPECT_EQ("=" + formula_at(engine, 0, c.target), c.result["formula"]) << c.target;
  }
}

TEST(AutoSum, OneUndoStepAndEditing) {
  Engine engine = testing_support::engine_with_blank();
  fill(engine, {{"B2", "1"}, {"B3", "2"}});
  run_ok(engine, "selection.set", {{"range", "B4"}});
  const size_t depth = engine.documents[0].undo.size();
  run_ok(engine, "formulas.autoSum", json::object());
  EXPECT_EQ(engine.documents[0].undo.size(), depth + 1) << "the inner cell.set is part of AutoSum's step";
  EXPECT_DOUBLE_EQ(sheetfix::value_at(engine, 0, "B4").as_number(), 3.0);
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(formula_at(engine, 0, "B4"), "");

  // enter false: nothing written, the editor opens with the formula.
  engine.ui_effects.clear();
  EXPECT_EQ(run_ok(engine, "formulas.autoSum", {{"enter", false}}), (json{{"formula", "=SUM(B2:B3)"}}));
  EXPECT_EQ(formula_at(engine, 0, "B4"), "");
  ASSERT_EQ(engine.ui_effects.size(), 1u);
  EXPECT_EQ(engine.ui_effects[0].kind, UiEffect::Kind::BeginEdit);
  EXPECT_EQ(engine.ui_effects[0].text, "=SUM(B2:B3)");

  // Nothing to sum: the editor opens with an empty call.
  engine.ui_effects.clear();
  // A1 has nothing above it or to its left, so there is no source, and the answer is null.
  run_ok(engine, "selection.set", {{"range", "A1"}});
  EXPECT_EQ(run_ok(engine, "formulas.autoSum", json::object()), json());
  ASSERT_EQ(engine.ui_effects.size(), 1u);
  EXPECT_EQ(engine.ui_effects[0].text, "=SUM()");
}

TEST(AutoSum, BlockTotals) {
  Engine engine = testing_support::engine_with_blank();
  // Fills B2:D5 with ones, so each column of four rows totals 4.
  for (const char* col : {"B", "C", "D"})
    for (int r = 2; r <= 5; ++r)
      run_ok(engine, "cell.set", {{"cell", std::string(col) + std::to_string(r)}, {"input", "1"}});
  // Row 6 is empty: totals go there.
  EXPECT_EQ(run_ok(engine, "formulas.autoSum", {{"range", "B2:Z6"}}), json());
  // The columns up to Z are cut back to the used ones, and each sum stops at row 5, above the row
  // that receives it.
  EXPECT_EQ(formula_at(engine, 0, "B6"), "SUM(B2:B5)");
  EXPECT_EQ(formula_at(engine, 0, "D6"), "SUM(D2:D5)");
  EXPECT_EQ(formula_at(engine, 0, "E6"), "") << "columns right of the used range get nothing";
  EXPECT_DOUBLE_EQ(sheetfix::value_at(engine, 0, "C6").as_number(), 4.0);
  // Row 6 now holds data: the totals go below it.
  run_ok(engine, "formulas.autoSum", {{"range", "B2:D6"}});
  // The earlier totals in row 6 now count as data, so B7 adds four ones and the 4 from B6.
  EXPECT_EQ(formula_at(engine, 0, "B7"), "SUM(B2:B6)");
  EXPECT_EQ(formula_at(engine, 0, "D7"), "SUM(D2:D6)");
  // Wholly right of the used columns: nothing.
  EXPECT_EQ(run_ok(engine, "formulas.autoSum", {{"range", "X1:Z3"}}), json());
}

TEST(AutoSum, OneRowTargetNeverSumsItself) {
  Engine engine = testing_support::engine_with_blank();
  // C3 has two empty cells above it and is summed alone. Above D4 the cells D3 and D2 are empty,
  // and D1 holds text, so column D offers no number.
  fill(engine, {{"B2", "1"}, {"B3", "2"}, {"C3", "5"}, {"D1", "x"}});
  EXPECT_EQ(run_ok(engine, "formulas.autoSum", {{"range", "B4:D4"}}), json());
  EXPECT_EQ(formula_at(engine, 0, "B4"), "SUM(B2:B3)");
  EXPECT_EQ(formula_at(engine, 0, "C4"), "SUM(C3)");
  EXPECT_EQ(formula_at(engine, 0, "D4"), "") << "nothing above D4 to sum";
  sheetfix::expect_fully_recalculated(engine);
}

TEST(AutoSum, SheetEdgeAndRefusals) {
  Engine engine = testing_support::engine_with_blank();
  // Row 1048576 is the sheet's last. With both rows filled the totals would need a row after it,
  // so the command refuses.
  fill(engine, {{"A1048575", "1"}, {"A1048576", "2"}});
  EXPECT_EQ(result_or_error(engine, "formulas.autoSum", {{"range", "A1048575:A1048576"}}),
            (json{{"error", "There's no room below the selection for the totals."}}));
  // A single cell at the last row still sums the column above it.
  run_ok(engine, "cell.set", {{"cell", "B1048575"}, {"input", "4"}});
  // The target is itself empty and takes the formula, so no row below it is needed.
  run_ok(engine, "selection.set", {{"range", "B1048576"}});
  EXPECT_EQ(run_ok(engine, "formulas.autoSum", json::object()), (json{{"formula", "=SUM(B1048575)"}}));
  EXPECT_TRUE(result_or_error(engine, "formulas.autoSum", {{"range", "nope!"}}).contains("error"));

  // A locked cell of a protected sheet refuses the whole block.
  Engine locked = testing_support::engine_with_blank();
  fill(locked, {{"B2", "1"}, {"C2", "2"}});
  const auto before = locked.documents[0].workbook;
  // Protection is put on a copy of the workbook, which then replaces the document's own, so no
  // command or undo entry is involved.
  auto wb = std::make_shared<model::Workbook>(*before);
  model::make_sheet_mut(wb->sheets[0]).protection = model::SheetProtection{};
  locked.documents[0].workbook = wb;
  // Row 3 is empty, so the totals would go to B3 and C3.
  EXPECT_TRUE(result_or_error(locked, "formulas.autoSum", {{"range", "B2:C3"}}).contains("error"));
  EXPECT_EQ(formula_at(locked, 0, "B3"), "");
}

TEST(InsertFunction, StartsTheFormulaOrOpensTheDialog) {
  Engine engine = testing_support::engine_with_blank();
  // The name is changed to upper case and the bracket is left open, ready for the arguments to be
  // typed.
  EXPECT_EQ(run_ok(engine, "formulas.insertFunction", {{"name", "vlookup"}}), json());
  ASSERT_EQ(engine.ui_effects.size(), 1u);
  EXPECT_EQ(engine.ui_effects[0].kind, UiEffect::Kind::BeginEdit);
  EXPECT_EQ(engine.ui_effects[0].text, "=VLOOKUP(");
  // Without a name the command asks for the dialog. The queue still holds the first effect, so the
  // newest one is read from its end.
  run_ok(engine, "formulas.insertFunction", json::object());
  EXPECT_EQ(engine.ui_effects.back().dialog, "insertFunction");
}

TEST(AutoSumPlan, CellIsNumber) {
  model::Workbook wb = model::new_workbook_model();
  testcells::put(wb, 0, "A1", testcells::number(5));
  testcells::put(wb, 0, "A2", testcells::text("5"));
  testcells::put(wb, 0, "A3", model::Cell{core::Value::number(5), nullptr, 0});
  const model::Sheet& sheet = *wb.sheets[0];
  // Row and column count from zero. The digit 5 stored as text is no number, and neither is A10,
  // which was not written.
  EXPECT_TRUE(cell_is_number(sheet, 0, 0));
  EXPECT_FALSE(cell_is_number(sheet, 1, 0));
  EXPECT_FALSE(cell_is_number(sheet, 9, 0));
}

}  // namespace
}  // namespace engine

// Goal seek through the command layer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/tests/cell_builders.h"

using namespace testcells;
using engine::testing_support::engine_with;
using engine::testing_support::result_or_error;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

// Runs the `data.goalSeek` command on small workbooks and checks its answer, the cells it writes
// and the state it leaves behind. Most tests start from the book built here, where B1 follows B2
// of the second sheet and B3 follows B4 of the first, so the right answers can be worked out by
// hand. Each test wraps a book in an engine, sends commands by name with JSON parameters and reads
// cells straight from the first document's workbook. The Inputs sheet must be added before the
// `put` on sheet index 1.
model::Workbook goal_seek_book() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Inputs")));
  put(wb, 0, "B1", formula_cell("Inputs!B2*3+1"));
  put(wb, 0, "B3", formula_cell("B4^2"));
  put(wb, 0, "B4", number(5));
  put(wb, 0, "C1", text("words"));
  put(wb, 1, "B2", number(2));
  return wb;
}

// The parse result is dereferenced unchecked and the value is read as a number, so pass a valid
// address of a numeric cell.
double goal_seek_number(const engine::Engine& engine, size_t sheet, std::string_view a1) {
  const core::CellRef c = *core::parse_cell_ref(a1);
  return model::cell_value(*engine.documents[0].workbook->sheets[sheet], c.row, c.col).as_number();
}

TEST(GoalSeekCommand, FindsTheInputOnAnotherSheetAndUndoesInOneStep) {
  engine::Engine engine = engine_with(goal_seek_book());
  // 333*3+1 = 1000, so 333 is the answer. The target comes as text with a thousands separator and
  // the changing cell as an absolute reference, and both must be understood.
  const json r =
      run_ok(engine, "data.goalSeek", {{"set", "B1"}, {"to", "1,000"}, {"changing", "Inputs!$B$2"}});
  EXPECT_EQ(r["converged"], true);
  EXPECT_NEAR(r["value"].get<double>(), 333, 1e-6);
  EXPECT_NEAR(r["result"].get<double>(), 1000, 0.001);
  EXPECT_NEAR(goal_seek_number(engine, 1, "B2"), 333, 1e-6);
  run_ok(engine, "edit.undo", json::object());
  // Compared exactly, because undo brings back the stored 2 rather than a computed number.
  EXPECT_EQ(goal_seek_number(engine, 1, "B2"), 2);
}

// Manual calculation leaves what other edits touched waiting, but the set
// cell shows what the search reached, and the answer says it.
TEST(GoalSeekCommand, ManualCalculationShowsTheReachedResult) {
  engine::Engine engine = engine_with(goal_seek_book());
  run_ok(engine, "formulas.calculationOptions", {{"mode", "manual"}});
  // A calculated B3 would now be 36, so the 25 read below proves that the search left this edit
  // waiting.
  run_ok(engine, "cell.set", {{"cell", "B4"}, {"input", "6"}});
  const json r = run_ok(engine, "data.goalSeek", {{"set", "B1"}, {"to", 10}, {"changing", "Inputs!B2"}});
  EXPECT_EQ(r["converged"], true);
  EXPECT_NEAR(r["value"].get<double>(), 3, 1e-6);
  EXPECT_NEAR(r["result"].get<double>(), 10, 0.001);
  EXPECT_NEAR(goal_seek_number(engine, 0, "B1"), 10, 0.001);
  EXPECT_EQ(goal_seek_number(engine, 0, "B3"), 25);  // still waits for a calculation
  EXPECT_EQ(engine.documents[0].workbook->calc.mode, model::CalcMode::Manual);
}

TEST(GoalSeekCommand, AnUnreachableTargetWritesTheBestValue) {
  engine::Engine engine = engine_with(goal_seek_book());
  // No square reaches -1. The nearest result is 0, at B4 = 0, and missing the target is still a
  // successful command that writes its best value.
  const json r = run_ok(engine, "data.goalSeek", {{"set", "B3"}, {"to", -1}, {"changing", "B4"}});
  EXPECT_EQ(r["converged"], false);
  EXPECT_EQ(r["iterations"], 100);
  EXPECT_NEAR(goal_seek_number(engine, 0, "B4"), 0, 0.05);
}

TEST(GoalSeekCommand, RefusalsChangeNothing) {
  struct Case {
    json params;
    const char* error;
  };
  const Case cases[] = {
      {{{"to", 1}, {"changing", "B4"}}, "invalid parameters for `data.goalSeek`: missing `set`"},
      {{{"set", 5}, {"to", 1}, {"changing", "B4"}},
       "invalid parameters for `data.goalSeek`: `set` must be a text"},
      {{{"set", "B3"}, {"to", 1}}, "invalid parameters for `data.goalSeek`: missing `changing`"},
      {{{"set", "Nope!B3"}, {"to", 1}, {"changing", "B4"}},
       "invalid parameters for `data.goalSeek`: no sheet named `Nope`"},
      {{{"set", "B3:B4"}, {"to", 1}, {"changing", "B4"}},
       "invalid parameters for `data.goalSeek`: `set` is not a cell: `B3:B4`"},
      {{{"set", "B3"}, {"to", "abc"}, {"changing", "B4"}},
       "invalid parameters for `data.goalSeek`: `to` must be a number"},
      {{{"set", "B3"}, {"to", true}, {"changing", "B4"}},
       "invalid parameters for `data.goalSeek`: `to` must be a number"},
      {{{"set", "B4"}, {"to", 1}, {"changing", "B4"}}, "Cell must contain a formula."},
      {{{"set", "Z9"}, {"to", 1}, {"changing", "B4"}}, "Cell must contain a formula."},
      {{{"set", "B3"}, {"to", 1}, {"changing", "B1"}}, "Cell must contain a value."},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(goal_seek_book());
    // Keeps the workbook pointer: a refused command must leave the very same workbook object in
    // place, not an equal copy.
    const auto before = engine.documents[0].workbook;
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(result_or_error(engine, "data.goalSeek", c.params), (json{{"error", c.error}})) << c.params;
    EXPECT_EQ(engine.documents[0].workbook, before);
  }
}

TEST(GoalSeekCommand, AnEmptyChangingCellStartsAtZero) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", formula_cell("2*A2-3"));
  engine::Engine engine = engine_with(std::move(wb));
  // With A2 empty the formula starts at -3, and 2*1.5-3 = 0 gives the answer.
  const json r = run_ok(engine, "data.goalSeek", {{"set", "A1"}, {"to", 0}, {"changing", "A2"}});
  EXPECT_EQ(r["iterations"], 2);
  EXPECT_NEAR(r["value"].get<double>(), 1.5, 1e-9);
}

}  // namespace

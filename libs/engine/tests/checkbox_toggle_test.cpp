// Ticking cell checkboxes: which cells flip, which stay, and the errors.

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::input_text_at;
using testing_support::result_or_error;
using testing_support::run_ok;

// Turns positions into checkboxes by giving them the checkbox number format, then runs
// cell.toggleCheckbox and compares the input text of the cells. The box is only a format here:
// make_checkbox writes no value, so tests set values with cell.set before or after it. The toggle
// takes either a named cell or, without one, the current selection, and the tests cover both
// paths.
void make_checkbox(Engine& engine, const std::string& range) {
  run_ok(engine, "home.numberFormat", {{"range", range}, {"code", "checkbox"}});
}

// A box that can't flip is left alone without an error, since run_ok is used for every row. An
// empty box counts as unticked and becomes TRUE; =1=1 yields TRUE but is a formula, so it stays.
TEST(CheckboxToggle, FlipsOnlyCheckboxesHoldingABooleanOrNothing) {
  struct Case {
    const char* input;  // "" leaves the cell empty
    bool checkbox;
    const char* after;
  } cases[] = {
      {"", true, "TRUE"}, {"TRUE", true, "FALSE"}, {"FALSE", true, "TRUE"}, {"yes", true, "yes"},
      {"5", true, "5"},   {"TRUE", false, "TRUE"}, {"=1=1", true, "=1=1"},  {"=\"\"", true, "=\"\""},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_blank();
    // An empty input string skips the set, so the box is made on a cell that has no value.
    if (*c.input) run_ok(engine, "cell.set", {{"cell", "B2"}, {"input", c.input}});
    if (c.checkbox) make_checkbox(engine, "B2");
    run_ok(engine, "cell.toggleCheckbox", {{"cell", "B2"}});
    EXPECT_EQ(input_text_at(engine, 0, "B2"), c.after) << c.input << " " << c.checkbox;
  }
}

TEST(CheckboxToggle, TogglingTwiceAndUndoGiveTheStateBack) {
  Engine engine = engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "FALSE"}});
  // With A1 FALSE this is TRUE; ticking A1 must turn it FALSE.
  run_ok(engine, "cell.set", {{"cell", "A2"}, {"input", "=NOT(A1)"}});
  make_checkbox(engine, "A1");
  run_ok(engine, "cell.toggleCheckbox", {{"cell", "A1"}});
  EXPECT_EQ(input_text_at(engine, 0, "A1"), "TRUE");
  // The dependent formula follows the box.
  const core::Value* a2 = model::value_ref_at(*testing_support::first_book(engine).sheets[0], 1, 0);
  ASSERT_TRUE(a2 && a2->is_bool());
  EXPECT_FALSE(a2->as_bool());
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(input_text_at(engine, 0, "A1"), "FALSE");
}

TEST(CheckboxToggle, WithoutACellItFlipsTheSelectionsCheckboxes) {
  Engine engine = engine_with_blank();
  for (const char* cell : {"B2", "B4", "D1", "E5"})
    run_ok(engine, "cell.set", {{"cell", cell}, {"input", "FALSE"}});
  // Starts ticked among unticked boxes, which shows that each box flips by itself: B3 goes to
  // FALSE while B2 and B4 go to TRUE.
  run_ok(engine, "cell.set", {{"cell", "B3"}, {"input", "TRUE"}});
  make_checkbox(engine, "B2:B4");
  make_checkbox(engine, "D1");
  make_checkbox(engine, "E5");  // a checkbox outside the selection
  run_ok(engine, "selection.set", {{"range", "B2:B4,D1"}});
  run_ok(engine, "cell.toggleCheckbox", json::object());
  for (auto [cell, after] :
       {std::pair{"B2", "TRUE"}, {"B3", "FALSE"}, {"B4", "TRUE"}, {"D1", "TRUE"}, {"E5", "FALSE"}})
    EXPECT_EQ(input_text_at(engine, 0, cell), after) << cell;
}

TEST(CheckboxToggle, AWholeColumnSelectionVisitsOnlyStoredCells) {
  Engine engine = engine_with_blank();
  make_checkbox(engine, "C:C");  // a column style: no cell is stored
  // C7 takes the checkbox format from its column, so storing a value is enough to make it a box
  // that flips.
  run_ok(engine, "cell.set", {{"cell", "C7"}, {"input", "FALSE"}});
  // Covers every column, so the toggle has to walk the stored cells and not each position.
  run_ok(engine, "selection.set", {{"range", "A:XFD"}});
  run_ok(engine, "cell.toggleCheckbox", json::object());
  EXPECT_EQ(input_text_at(engine, 0, "C7"), "TRUE");
  // Naming the cell makes no difference here: C1 has only the column's format, and it still ends
  // up without a value.
  run_ok(engine, "cell.toggleCheckbox", {{"cell", "C1"}});
  EXPECT_EQ(model::value_ref_at(*testing_support::first_book(engine).sheets[0], 0, 2), nullptr);
}

TEST(CheckboxToggle, Errors) {
  Engine engine = engine_with_blank();
  // Gives the workbook a second sheet, for the case where the cell names Sheet2 but the sheet
  // parameter says index 0.
  run_ok(engine, "home.insertSheet", json::object());
  struct Case {
    json params;
  } cases[] = {{{{"cell", "not a cell"}}}, {{{"cell", "Sheet2!A1"}, {"sheet", 0}}}, {{{"sheet", "Nope"}}}};
  for (const Case& c : cases) {
    json r = result_or_error(engine, "cell.toggleCheckbox", c.params);
    EXPECT_TRUE(r.contains("error")) << c.params;
  }
  // A new engine has no workbook open, so even a valid cell fails.
  Engine empty = engine_new();
  EXPECT_FALSE(engine_execute(empty, "cell.toggleCheckbox", {{"cell", "A1"}}).ok());
}

}  // namespace
}  // namespace engine

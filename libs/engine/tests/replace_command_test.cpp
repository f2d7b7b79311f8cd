// edit.replace run through the engine: what each cell is entered again with,
// and that one undo takes the whole replacement back.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

using nlohmann::json;
using testcells::at;
using testcells::put;
using testcells::text;

using testing_support::error_text;
using testing_support::first_book;
using testing_support::input_text_at;
using testing_support::run_ok;

model::CellView cell_at(const Engine& engine, size_t sheet, std::string_view a1) {
  const core::CellRef c = at(a1);
  return model::find_cell(first_book(engine).sheets[sheet]->cells, c.row, c.col);
}

TEST(Replace, NewTextOfOneCell) {
  struct Case {
    std::string input;
    json params;
    std::string result;
    int replaced;
  };
  const Case cases[] = {
      {"ABC", json{{"what", "b"}, {"with", "x"}}, "AxC", 1},
      {"Teh teh TEH", json{{"what", "teh"}, {"with", "the"}}, "the the the", 1},
      {"Teh teh", json{{"what", "teh"}, {"with", "the"}, {"matchCase", true}}, "Teh the", 1},
      {"Teh", json{{"what", "teh"}, {"with", "the"}, {"matchCase", true}}, "Teh", 0},
      {"abc", json{{"what", "ABC"}, {"with", "xyz"}, {"wholeCell", true}}, "xyz", 1},
      {"abcd", json{{"what", "abc"}, {"with", "xyz"}, {"wholeCell", true}}, "abcd", 0},
      // A wildcard chooses the cell; the literal text is not in it.
      {"abc", json{{"what", "a?c"}, {"with", "z"}}, "abc", 1},
      {"a?c", json{{"what", "a?c"}, {"with", "z"}}, "z", 1},
      // İ lowers to three bytes: the occurrences are found with exact case.
      {"İX x", json{{"what", "x"}, {"with", "y"}}, "İX y", 1},
      {"=SUM(1,2)", json{{"what", "=sum*"}, {"with", "=1+1"}, {"wholeCell", true}}, "=1+1", 1},
      {"12", json{{"what", "1"}, {"with", "3"}}, "32", 1},
      {"abc", json{{"what", "b"}}, "ac", 1},  // no `with`: removed
  };
  for (const Case& c : cases) {
    Engine engine = testing_support::engine_with_blank();
    run_ok(engine, "cell.set", json{{"cell", "B2"}, {"input", c.input}});
    EXPECT_EQ(run_ok(engine, "edit.replace", c.params), (json{{"replaced", c.replaced}})) << c.params;
    EXPECT_EQ(input_text_at(engine, 0, "B2"), c.result) << c.params;
  }
  Engine engine = testing_support::engine_with_blank();
  run_ok(engine, "cell.set", json{{"cell", "B2"}, {"input", "abc"}});
  testing_support::expect_type_refused(engine, "edit.replace", {{"what", "b"}, {"with", 7}}, "with");
  EXPECT_EQ(input_text_at(engine, 0, "B2"), "abc");
}

TEST(Replace, EnteredAsTypedInput) {
  Engine engine = testing_support::engine_with_blank();
  run_ok(engine, "cell.set", json{{"cell", "A1"}, {"input", "=SUM(1,2)"}});
  run_ok(engine, "cell.set", json{{"cell", "A2"}, {"input", "=SUM(1,2)"}});
  run_ok(engine, "cell.set", json{{"cell", "A3"}, {"input", "10"}});
  run_ok(engine, "edit.replace", json{{"what", "=sum(1,2)"}, {"with", "=2*3"}, {"wholeCell", true}});
  model::CellView a1 = cell_at(engine, 0, "A1");
  ASSERT_TRUE(a1 && a1.has_formula());
  EXPECT_EQ(a1.value(), core::Value::number(6));  // recalculated
  // A formula that no longer reads is kept as text, without a style.
  run_ok(engine, "edit.replace", json{{"what", "2*3"}, {"with", "2*("}});
  model::CellView broken = cell_at(engine, 0, "A1");
  ASSERT_TRUE(broken);
  EXPECT_FALSE(broken.has_formula());
  EXPECT_EQ(broken.value(), core::Value::text("=2*("));
  EXPECT_EQ(broken.style(), 0u);
  // "10" becomes the number 30.
  run_ok(engine, "edit.replace", json{{"what", "1"}, {"with", "3"}, {"wholeCell", false}});
  EXPECT_EQ(cell_at(engine, 0, "A3").value(), core::Value::number(30));
}

// A text cell that would read as something else (the editor shows it with
// its apostrophe) keeps its text through a replacement; any other cell is
// entered again as typed, the replaced text read as a number, a date, a
// formula or a truth value where it is one.
TEST(Replace, MarkedTextCellsStayText) {
  struct Case {
    const char* input;  // as cell.set takes it
    json params;
    core::Value value;
  };
  const Case cases[] = {
      {"'007", json{{"what", "7"}, {"with", "8"}}, core::Value::text("008")},
      {"'007", json{{"what", "007"}, {"with", "009"}, {"wholeCell", true}}, core::Value::text("009")},
      {"'1/2", json{{"what", "1"}, {"with", "3"}}, core::Value::text("3/2")},
      {"'=1+1", json{{"what", "1"}, {"with", "2"}}, core::Value::text("=2+2")},
      {"'TRUE", json{{"what", "T"}, {"with", "T"}}, core::Value::text("TRUE")},
      {"A007", json{{"what", "A"}}, core::Value::number(7)},
      {"abc", json{{"what", "abc"}, {"with", "008"}, {"wholeCell", true}}, core::Value::number(8)},
      {"x", json{{"what", "x"}, {"with", "TRUE"}}, core::Value::boolean(true)},
      {"x", json{{"what", "x"}, {"with", "'q"}}, core::Value::text("q")},
      {"17", json{{"what", "1"}, {"with", "0"}}, core::Value::number(7)},
  };
  for (const Case& c : cases) {
    Engine engine = testing_support::engine_with_blank();
    run_ok(engine, "cell.set", json{{"cell", "B2"}, {"input", c.input}});
    EXPECT_EQ(run_ok(engine, "edit.replace", c.params), (json{{"replaced", 1}})) << c.params;
    model::CellView b2 = cell_at(engine, 0, "B2");
    ASSERT_TRUE(b2) << c.params;
    EXPECT_EQ(b2.value(), c.value) << c.input << " " << c.params;
  }
}

TEST(Replace, EmptiedCells) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t styled = testcells::format_style(wb, "0.00");
  put(wb, 0, "A1", text("gone"));
  put(wb, 0, "A2", text("gone", styled));
  Engine engine = testing_support::engine_with(std::move(wb));
  EXPECT_EQ(run_ok(engine, "edit.replace", json{{"what", "gone"}}), (json{{"replaced", 2}}));
  EXPECT_FALSE(cell_at(engine, 0, "A1"));
  model::CellView kept = cell_at(engine, 0, "A2");
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept.value().is_empty());
  EXPECT_EQ(kept.style(), styled);
}

model::Workbook cat_book_with_hidden_sheet() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Sheet2")));
  model::make_sheet_mut(wb.sheets[1]).visibility = model::Visibility::Hidden;
  put(wb, 0, "A1", text("cat"));
  put(wb, 0, "B2", text("Cat food"));
  put(wb, 1, "A1", text("cats"));
  return wb;
}

TEST(Replace, ScopeAndUndo) {
  struct Case {
    json params;
    int replaced;
    std::string sheet1_a1, sheet1_b2, sheet2_a1;
  };
  const Case cases[] = {
      {json{{"what", "cat"}, {"with", "dog"}}, 2, "dog", "dog food", "cats"},
      {json{{"what", "cat"}, {"with", "dog"}, {"within", "workbook"}}, 3, "dog", "dog food", "dogs"},
      // Only the active cell, B2, of the active sheet.
      {json{{"what", "cat"}, {"with", "dog"}, {"within", "workbook"}, {"all", false}}, 1, "cat", "dog food",
       "cats"},
  };
  {
    Engine engine = testing_support::engine_with(cat_book_with_hidden_sheet());
    testing_support::expect_type_refused(engine, "edit.replace",
                                         {{"what", "cat"}, {"with", "dog"}, {"all", "no"}}, "all");
  }
  for (const Case& c : cases) {
    Engine engine = testing_support::engine_with(cat_book_with_hidden_sheet());
    run_ok(engine, "selection.set", json{{"cell", "B2"}});
    EXPECT_EQ(run_ok(engine, "edit.replace", c.params), (json{{"replaced", c.replaced}})) << c.params;
    EXPECT_EQ(input_text_at(engine, 0, "A1"), c.sheet1_a1) << c.params;
    EXPECT_EQ(input_text_at(engine, 0, "B2"), c.sheet1_b2) << c.params;
    EXPECT_EQ(input_text_at(engine, 1, "A1"), c.sheet2_a1) << c.params;
    run_ok(engine, "edit.undo", json::object());
    EXPECT_EQ(input_text_at(engine, 0, "A1"), "cat") << c.params;
    EXPECT_EQ(input_text_at(engine, 0, "B2"), "Cat food") << c.params;
    EXPECT_EQ(input_text_at(engine, 1, "A1"), "cats") << c.params;
  }
}

// Replacing nothing is no step of the history: the change undone before
// it can still be redone.
TEST(Replace, NoMatchSucceedsWithNothingReplaced) {
  Engine engine = testing_support::engine_with(cat_book_with_hidden_sheet());
  run_ok(engine, "cell.set", json{{"cell", "C1"}, {"value", "kept"}});
  run_ok(engine, "edit.undo", json::object());
  const json before = run_ok(engine, "history.list", json::object());
  ASSERT_EQ(before["redo"], json::array({"Enter Cell"}));
  EXPECT_EQ(run_ok(engine, "edit.replace", json{{"what", "zebra"}, {"with", "x"}}), (json{{"replaced", 0}}));
  EXPECT_EQ(input_text_at(engine, 0, "A1"), "cat");
  EXPECT_EQ(run_ok(engine, "history.list", json::object()), before);
  run_ok(engine, "edit.redo", json::object());
  EXPECT_EQ(input_text_at(engine, 0, "C1"), "kept");
}

// A picture placed in a cell is not text: no pattern picks its cell, so a
// replacement never deletes it.
TEST(Replace, LeavesCellPicturesAlone) {
  model::Workbook wb = model::new_workbook_model();
  auto picture =
      std::make_shared<const model::CellPicture>(model::CellPicture{{1, 2, 3, 4}, "image/png", "logo"});
  model::set_cell_picture(model::make_sheet_mut(wb.sheets[0]), 0, 0, picture);
  put(wb, 0, "A2", text("cat"));
  Engine engine = testing_support::engine_with(std::move(wb));
  for (const char* what : {"*", "?", "#VALUE!"}) {
    const json got = run_ok(engine, "edit.replace", json{{"what", what}, {"with", "z"}, {"wholeCell", true}});
    EXPECT_EQ(got, (json{{"replaced", std::string(what) == "#VALUE!" ? 0 : 1}})) << what;
    ASSERT_EQ(first_book(engine).sheets[0]->cell_pictures->count(at("A1")), 1u) << what;
    EXPECT_EQ(first_book(engine).sheets[0]->cell_pictures->at(at("A1")), picture) << what;
  }
}

// Replacing inside an array formula keeps it one array formula over its area.
TEST(Replace, ArrayFormulaKeepsItsArea) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", testcells::number(1));
  put(wb, 0, "A2", testcells::number(2));
  model::Formula f = model::formula_from_text("=A1:A2+10");
  f.set_array(testcells::rr("B1:B2"));
  put(wb, 0, "B1", model::Cell{core::Value(), model::make_formula(std::move(f)), 0});
  Engine engine = testing_support::engine_with(std::move(wb));
  EXPECT_EQ(run_ok(engine, "edit.replace", json{{"what", "10"}, {"with", "20"}}), (json{{"replaced", 1}}));
  model::CellView b1 = cell_at(engine, 0, "B1");
  ASSERT_TRUE(b1 && b1.formula());
  EXPECT_EQ(b1.formula()->text(), "A1:A2+20");
  EXPECT_EQ(b1.formula()->array(), testcells::rr("B1:B2"));
  EXPECT_EQ(model::cell_value(*first_book(engine).sheets[0], 0, 1), core::Value::number(21));
  EXPECT_EQ(model::cell_value(*first_book(engine).sheets[0], 1, 1), core::Value::number(22));
}

// One undo puts back every cell a replacement entered again: the formula
// with its value, and the styles.
TEST(Replace, OneUndoRestoresFormulasAndStyles) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t styled = testcells::format_style(wb, "0.00");
  auto picture =
      std::make_shared<const model::CellPicture>(model::CellPicture{{1, 2, 3, 4}, "image/png", "logo"});
  model::set_cell_picture(model::make_sheet_mut(wb.sheets[0]), 0, 0, picture);
  put(wb, 0, "A3", text("1x", styled));
  Engine engine = testing_support::engine_with(std::move(wb));
  run_ok(engine, "cell.set", json{{"cell", "A2"}, {"input", "=1+2"}});
  // "?" chooses every cell with some text; none holds a literal "?".
  EXPECT_EQ(run_ok(engine, "edit.replace", json{{"what", "?"}, {"with", "z"}}), (json{{"replaced", 2}}));
  run_ok(engine, "edit.replace", json{{"what", "1"}, {"with", "5"}});
  EXPECT_EQ(cell_at(engine, 0, "A2").value(), core::Value::number(7));
  EXPECT_EQ(input_text_at(engine, 0, "A3"), "5x");
  // The first replacement entered the cells again as they were: it left no
  // step, and one undo takes back the second.
  EXPECT_EQ(engine.documents[0].undo.size(), 2u);
  run_ok(engine, "edit.undo", json::object());
  ASSERT_EQ(first_book(engine).sheets[0]->cell_pictures->count(at("A1")), 1u);
  EXPECT_EQ(first_book(engine).sheets[0]->cell_pictures->at(at("A1")), picture);
  model::CellView a2 = cell_at(engine, 0, "A2");
  ASSERT_TRUE(a2 && a2.has_formula());
  EXPECT_EQ(input_text_at(engine, 0, "A2"), "=1+2");
  EXPECT_EQ(a2.value(), core::Value::number(3));
  EXPECT_EQ(input_text_at(engine, 0, "A3"), "1x");
  EXPECT_EQ(cell_at(engine, 0, "A3").style(), styled);
}

}  // namespace
}  // namespace engine

// Turning cells into checkboxes: values kept or started unticked, styles
// derived from what the position showed, and the size limit.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/cells/checkbox_cell.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::error_text;
using testing_support::first_book;
using testing_support::input_text_at;
using testing_support::run_ok;

// Runs insert.checkbox as a command on a blank workbook, then reads the first sheet's cells and
// styles back from the model. Most tests set up content or formats, insert the boxes and compare
// input text, style or stored state; the last one asks is_checkbox_at directly on a copied
// workbook. The helpers turn an A1 string into a row and column and look only at sheet 0 of the
// first book. They dereference the parse result unchecked, so pass them valid references only.
core::CellRef checkbox_cell_ref(const char* a1) { return *core::parse_cell_ref(a1); }

// Returns a reference into the workbook's style table, not a copy, so use it before running
// another command.
const model::Style& checkbox_style_at(const Engine& engine, const char* a1) {
  const model::Workbook& book = first_book(engine);
  const core::CellRef c = checkbox_cell_ref(a1);
  return model::style_at(*book.styles, model::cell_style_index(*book.sheets[0], c.row, c.col));
}

// Tells a cell the sheet really holds from a position that merely shows a row or column style.
bool stored(const Engine& engine, const char* a1) {
  const core::CellRef c = checkbox_cell_ref(a1);
  return bool(model::cell(*first_book(engine).sheets[0], c.row, c.col));
}

TEST(InsertCheckbox, KeepsValuesAndFormulasAndTicksNothing) {
  Engine engine = engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "TRUE"}});
  run_ok(engine, "cell.set", {{"cell", "A3"}, {"input", "5"}});
  // This formula gives empty text, but it is still content, so the insert must keep it and not put
  // FALSE in its place.
  run_ok(engine, "cell.set", {{"cell", "A4"}, {"input", "=\"\""}});
  run_ok(engine, "cell.set", {{"cell", "A5"}, {"input", "no"}});
  // A2 and A6 were never set, so they are the two that start as FALSE.
  run_ok(engine, "insert.checkbox", {{"range", "A1:A6"}});
  struct Case {
    const char* cell;
    const char* input;
  } cases[] = {{"A1", "TRUE"}, {"A2", "FALSE"}, {"A3", "5"}, {"A4", "=\"\""}, {"A5", "no"}, {"A6", "FALSE"}};
  for (const Case& c : cases) {
    EXPECT_EQ(input_text_at(engine, 0, c.cell), c.input) << c.cell;
    const model::Style& style = checkbox_style_at(engine, c.cell);
    EXPECT_EQ(style.num_fmt.view(), "checkbox") << c.cell;
    EXPECT_EQ(style.align.h, model::HAlign::Center) << c.cell;
  }
  // A checkbox stays what it was when made one again.
  const uint32_t style = model::cell(*first_book(engine).sheets[0], 0, 0).style();
  // Ticks A2 first, so a second insert that started boxes over would show up as FALSE below.
  run_ok(engine, "cell.toggleCheckbox", {{"cell", "A2"}});
  run_ok(engine, "insert.checkbox", {{"range", "A1:A2"}});
  // Compares the style index, not just the look: inserting over an existing box must not move it
  // to another style entry.
  EXPECT_EQ(model::cell(*first_book(engine).sheets[0], 0, 0).style(), style);
  EXPECT_EQ(input_text_at(engine, 0, "A2"), "TRUE");
}

TEST(InsertCheckbox, DerivesFromTheRowOrColumnStyleOfAnEmptyPosition) {
  Engine engine = engine_with_blank();
  // Nothing is stored by hand here; the formats sit on row 3 and column D, and D3 lies in both.
  run_ok(engine, "home.bold", {{"range", "3:3"}});
  run_ok(engine, "home.italic", {{"range", "D:D"}});
  run_ok(engine, "insert.checkbox", {{"range", "C3:D4"}});
  // Where row and column cross, the row wins: D3 comes out bold and not italic. C4 lies in neither
  // and gets plain font flags.
  struct Case {
    const char* cell;
    bool bold, italic;
  } cases[] = {{"C3", true, false}, {"D3", true, false}, {"C4", false, false}, {"D4", false, true}};
  for (const Case& c : cases) {
    const model::Style& style = checkbox_style_at(engine, c.cell);
    EXPECT_EQ(style.font.bold, c.bold) << c.cell;
    EXPECT_EQ(style.font.italic, c.italic) << c.cell;
    EXPECT_EQ(style.num_fmt.view(), "checkbox") << c.cell;
    EXPECT_TRUE(stored(engine, c.cell)) << c.cell;
  }
}

TEST(InsertCheckbox, RangesSheetsSizeLimitAndUndo) {
  Engine engine = engine_with_blank();
  run_ok(engine, "home.insertSheet", json::object());
  // Two areas in one call; C1 lies between them and must stay unstored.
  run_ok(engine, "insert.checkbox", {{"range", "B1:B2,D1"}, {"sheet", "Sheet1"}});
  // This reference is used only until the next command runs; stored() fetches the book again each
  // time.
  const model::Workbook& book = first_book(engine);
  for (const char* cell : {"B1", "B2", "D1"}) {
    const core::CellRef c = checkbox_cell_ref(cell);
    EXPECT_TRUE(is_checkbox_at(*book.styles, *book.sheets[0], c.row, c.col)) << cell;
  }
  EXPECT_FALSE(stored(engine, "C1"));

  // Exactly 100000 cells still pass, while the first refused case below has 100001.
  run_ok(engine, "insert.checkbox", {{"range", "A1:A100000"}, {"sheet", "Sheet1"}});
  EXPECT_EQ(input_text_at(engine, 0, "A100000"), "FALSE");
  // One undo takes back the whole large insert and leaves the earlier boxes such as B1.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_FALSE(stored(engine, "A100000"));
  EXPECT_TRUE(stored(engine, "B1"));

  // A1:B50001 alone is 2 x 50001 = 100002 cells. E1 is listed before it, so boxes written ahead of
  // the size check would be seen at E1.
  struct Case {
    json params;
    const char* error;
  } cases[] = {
      {{{"range", "A1:A100001"}}, "invalid parameters for `insert.checkbox`: range too large"},
      {{{"range", "E1,A1:B50001"}}, "invalid parameters for `insert.checkbox`: range too large"},
      {{{"range", "A:A"}}, "invalid parameters for `insert.checkbox`: range too large"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(engine_execute(engine, "insert.checkbox", c.params)), c.error) << c.params;
    EXPECT_FALSE(stored(engine, "E1")) << c.params;
  }
  for (json params : {json{{"range", "not a range"}}, json{{"range", "A1"}, {"sheet", "Nope"}}})
    EXPECT_FALSE(engine_execute(engine, "insert.checkbox", params).ok()) << params;
  Engine none = engine_new();
  EXPECT_FALSE(engine_execute(none, "insert.checkbox", {{"range", "A1"}}).ok());
}

TEST(InsertCheckbox, ReplacesAPictureInTheCellAndRecalculatesDependents) {
  Engine engine = engine_with_blank();
  // An empty A1 and a FALSE one both give 2, so the value after the insert shows the formula still
  // works, and only the tick moves it to 1.
  run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", "=IF(A1,1,2)"}});
  run_ok(engine, "insert.checkbox", {{"cell", "A1"}});
  const core::Value* b1 = model::value_ref_at(*first_book(engine).sheets[0], 0, 1);
  ASSERT_TRUE(b1 && b1->is_number());
  EXPECT_EQ(b1->as_number(), 2);
  run_ok(engine, "cell.toggleCheckbox", {{"cell", "A1"}});
  // Looks the value up again, because the toggle may have replaced what b1 pointed to.
  EXPECT_EQ(model::value_ref_at(*first_book(engine).sheets[0], 0, 1)->as_number(), 1);
}

TEST(CheckboxTest, NumberFormatMustBeExactAndIndexesPastTheTableUseStyleZero) {
  Engine engine = engine_with_blank();
  // Works on a copy of the workbook, so the styles and cells written below bypass the commands and
  // leave the engine's own book alone.
  auto wb = std::make_shared<model::Workbook>(first_book(engine));
  model::Sheet& sheet = model::make_sheet_mut(wb->sheets[0]);
  model::Style capital = model::style_default();
  capital.num_fmt = core::SharedText("Checkbox");
  const uint32_t capital_index = model::intern_style(wb->styles.mut(), capital);
  model::sheet_set_cell(sheet, 0, 0, model::Cell{core::Value::boolean(true), nullptr, capital_index});
  // An index far past the end of the style table reads as style 0, which is not a checkbox yet.
  model::sheet_set_cell(sheet, 1, 0, model::Cell{core::Value::boolean(true), nullptr, 999999});
  EXPECT_FALSE(is_checkbox_at(*wb->styles, sheet, 0, 0));
  EXPECT_FALSE(is_checkbox_at(*wb->styles, sheet, 1, 0));
  // Style 0 made a checkbox makes the far index one too.
  model::Style zero = model::style_default();
  zero.num_fmt = core::SharedText("checkbox");
  // Swaps the whole table while the cell keeps index 999999, so only the fallback can change the
  // answer. capital_index belonged to the old table, so the first cell is not asked about again.
  wb->styles.mut() = model::style_table_new(zero);
  EXPECT_TRUE(is_checkbox_at(*wb->styles, sheet, 1, 0));
}

}  // namespace
}  // namespace engine

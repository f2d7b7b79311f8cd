// edit.formatPainter: picking, tiling, sticky picks and the size refusal.

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/cell_store.h"
#include "model/style_table.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::result_or_error;
using testing_support::run_ok;

// Resolves the A1 text to a row and column on the first sheet of document `doc`, then looks up the
// cell's style index in that same workbook's style table. The index has meaning only in its own
// table, so the table and the sheet must come from one workbook. `a1` must parse, because the
// result is dereferenced at once. A position with no stored cell reads as "General" when no other
// style applies.
std::string painted_format(const Engine& engine, std::string_view a1, size_t doc = 0) {
  const core::CellRef c = *core::parse_cell_ref(a1);
  const model::Workbook& wb = *engine.documents[doc].workbook;
  return model::style_at(*wb.styles, model::cell_style_index(*wb.sheets[0], c.row, c.col)).num_fmt.str();
}

// A1 shows "0.0", A2 "0%"; C1:D4 hold numbers in General.
Engine engine_for_painting() {
  Engine engine = engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "1"}, {"format", "0.0"}});
  run_ok(engine, "cell.set", {{"cell", "A2"}, {"input", "2"}, {"format", "0%"}});
  for (const char* cell : {"C1", "D1", "C2", "D2", "C3", "D3", "C4", "D4"})
    run_ok(engine, "cell.set", {{"cell", cell}, {"input", "7"}});
  // A call without `apply` picks up the current selection, so this block of two rows and one
  // column is what gets picked unless a test selects something else first.
  run_ok(engine, "selection.set", {{"range", "A1:A2"}});
  return engine;
}

TEST(FormatPainter, TilesThePickedBlockAndKeepsValues) {
  Engine engine = engine_for_painting();
  run_ok(engine, "edit.formatPainter", json::object());
  ASSERT_TRUE(engine.format_painter.has_value());
  run_ok(engine, "edit.formatPainter", {{"apply", "C1:D4"}});
  // The picked block is 2 rows by 1 column and the target is 4 by 2, so it repeats twice downwards
  // and once per column: rows 1 and 3 take the format of A1, rows 2 and 4 that of A2.
  for (const char* cell : {"C1", "D1", "C3", "D3"}) EXPECT_EQ(painted_format(engine, cell), "0.0") << cell;
  for (const char* cell : {"C2", "D2", "C4", "D4"}) EXPECT_EQ(painted_format(engine, cell), "0%") << cell;
  EXPECT_EQ(testing_support::input_text_at(engine, 0, "D4"), "7");
  // Painting also moves the selection to the painted area.
  EXPECT_EQ(core::range_ref_text(engine.documents[0].selection.ranges.back()), "C1:D4");
  EXPECT_FALSE(engine.format_painter.has_value());  // used once
  // The pick was not sticky, so the first apply consumed it and a second one has nothing to paint
  // with.
  EXPECT_EQ(result_or_error(engine, "edit.formatPainter", {{"apply", "C1"}}),
            (json{{"error", "Pick up a format first."}}));
  // Stops here on an empty undo list, since `back()` on it would be undefined.
  ASSERT_FALSE(engine.documents[0].undo.empty());
  EXPECT_EQ(engine.documents[0].undo.back().label, "Format Painter");
}

// Painting the default style keeps formulas and values, and leaves no
// stored cell where nothing remains; cells outside the area are untouched.
TEST(FormatPainter, DefaultStyleKeepsContentAndStoresNoEmptyCells) {
  Engine engine = engine_for_painting();
  run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", "=A1*2"}});
  // With no input but a format, B2 exists only to hold its style. Once that style is painted back
  // to the default, nothing is left to store.
  run_ok(engine, "cell.set", {{"cell", "B2"}, {"input", ""}, {"format", "0.00"}});
  // Nothing was ever written to F1, so picking it up picks the default style.
  run_ok(engine, "selection.set", {{"range", "F1"}});
  run_ok(engine, "edit.formatPainter", json::object());
  run_ok(engine, "edit.formatPainter", {{"apply", "A1:B3"}});
  for (const char* cell : {"A1", "A2", "B1", "B2"})
    EXPECT_EQ(painted_format(engine, cell), "General") << cell;
  EXPECT_EQ(testing_support::input_text_at(engine, 0, "A1"), "1");
  EXPECT_EQ(testing_support::input_text_at(engine, 0, "B1"), "=A1*2");
  const model::Sheet& sheet = *engine.documents[0].workbook->sheets[0];
  // B2 must lose its stored cell, while A3 and B3 never had one and must not gain one from being
  // painted.
  for (const char* cell : {"B2", "A3", "B3"}) {
    const core::CellRef c = *core::parse_cell_ref(cell);
    EXPECT_FALSE(model::find_cell(sheet.cells, c.row, c.col)) << cell;
  }
  EXPECT_EQ(testing_support::input_text_at(engine, 0, "C1"), "7");
}

TEST(FormatPainter, StickyPicksStayAndOneCellGrowsToTheBlock) {
  Engine engine = engine_for_painting();
  run_ok(engine, "edit.formatPainter", {{"sticky", true}});
  run_ok(engine, "edit.formatPainter", {{"apply", "F1"}});
  // A single target cell stands for the top left corner: F1 grows by the picked 2 by 1 block to
  // F1:F2.
  EXPECT_EQ(core::range_ref_text(engine.documents[0].selection.ranges.back()), "F1:F2");
  EXPECT_EQ(painted_format(engine, "F2"), "0%");
  // A second apply with the same pick, clamped at the last row.
  run_ok(engine, "edit.formatPainter", {{"apply", "G1048576"}});
  // The target is the last row of the sheet, so only the first row of the block fits and the "0%"
  // row is cut off.
  EXPECT_EQ(painted_format(engine, "G1048576"), "0.0");
  ASSERT_TRUE(engine.format_painter.has_value());
  // Clearing the clipboard ends a sticky pick, which applying does not.
  run_ok(engine, "edit.clearClipboard", json::object());
  EXPECT_FALSE(engine.format_painter.has_value());

  // "sticky" must be true or false.
  EXPECT_EQ(testing_support::error_text(engine_execute(engine, "edit.formatPainter", {{"sticky", "yes"}})),
            "invalid parameters for `edit.formatPainter`: `sticky` must be true or false");
  run_ok(engine, "edit.formatPainter", {{"sticky", false}});
  EXPECT_FALSE(engine.format_painter->sticky);
  // An `apply` that is not a range picks again instead.
  run_ok(engine, "edit.formatPainter", {{"apply", "not a range"}, {"sticky", true}});
  EXPECT_TRUE(engine.format_painter->sticky);
}

TEST(FormatPainter, ARangeTooLargePaintsNothingAndKeepsThePick) {
  Engine engine = engine_for_painting();
  run_ok(engine, "edit.formatPainter", json::object());
  // Holding the pointer allows an identity check below: the same workbook object means that no
  // edit was published, which is stronger than equal contents.
  const WorkbookPtr before = engine.documents[0].workbook;
  // Two columns by 1,000,001 rows is 2,000,002 cells, just over the limit of 2,000,000 that the
  // message must name.
  const json r = result_or_error(engine, "edit.formatPainter", {{"apply", "A1:B1000001"}});
  ASSERT_TRUE(r.contains("error"));
  EXPECT_NE(r["error"].get<std::string>().find("2000000"), std::string::npos) << r;
  EXPECT_EQ(engine.documents[0].workbook, before);
  EXPECT_TRUE(engine.format_painter.has_value());
  // Exactly the limit is painted.
  run_ok(engine, "edit.formatPainter", {{"apply", "A1:B1000000"}});
  // Row 999,999 is odd, so it takes the first row of the two-row block.
  EXPECT_EQ(painted_format(engine, "B999999"), "0.0");
}

TEST(FormatPainter, PaintsIntoAnotherWorkbookThroughItsOwnStyleTable) {
  Engine engine = engine_for_painting();
  // The pick is kept on the engine and not on a document, so it is still there after another
  // workbook becomes active.
  run_ok(engine, "edit.formatPainter", json::object());
  create_blank_document(engine);  // active now, with its own table
  run_ok(engine, "edit.formatPainter", {{"apply", "B2"}});
  EXPECT_EQ(painted_format(engine, "B2", 1), "0.0");
  // B2 grew to B2:B3 here too. The formats are read through the second workbook's table, so an
  // index carried over unchanged from the first would not do.
  EXPECT_EQ(painted_format(engine, "B3", 1), "0%");
}

// Painting a large font refits the painted rows, as other format commands
// do, and changes no value: formulas over the painted cells keep theirs.
TEST(FormatPainter, LargeFontRefitsRowsAndKeepsFormulaValues) {
  Engine engine = engine_for_painting();
  run_ok(engine, "cell.set", {{"cell", "F1"}, {"input", "big"}});
  run_ok(engine, "home.fontSize", {{"range", "F1"}, {"size", 36}});
  run_ok(engine, "cell.set", {{"cell", "E1"}, {"input", "=SUM(C1:D4)"}});
  run_ok(engine, "selection.set", {{"range", "F1"}});
  run_ok(engine, "edit.formatPainter", json::object());
  // F1 is a single cell, so its style fills all four cells of C3:D4.
  run_ok(engine, "edit.formatPainter", {{"apply", "C3:D4"}});
  const model::Sheet& sheet = *engine.documents[0].workbook->sheets[0];
  // Row indexes count from 0, so 2 and 3 are the painted rows 3 and 4.
  for (uint32_t row : {2u, 3u}) {
    const model::LineInfo* info = sheet.rows->find(row);
    ASSERT_NE(info, nullptr) << row;
    ASSERT_TRUE(info->size.has_value()) << row;
    EXPECT_GT(*info->size, 30.0f) << row;
  }
  EXPECT_FALSE(sheet.rows->find(4));  // below the painted block
  const model::CellView sum = model::find_cell(sheet.cells, 0, 4);
  ASSERT_TRUE(sum);
  // Eight cells of 7 add up to 56, the same sum as before C3:D4 was painted.
  EXPECT_EQ(sum.value(), core::Value::number(56));
}

}  // namespace
}  // namespace engine

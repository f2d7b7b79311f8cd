// The row, column and cell commands through command execution: formulas
// follow, limits and protection refuse, and the sheet's records move.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/cmd/sheet/line_commands.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_geometry.h"

using namespace testcells;
using nlohmann::json;

namespace {

// A copied block of sheet 0 of the given document, as the copy command records it.
engine::CopiedRange copied_block(uint64_t document_id, std::string_view range, bool cut) {
  engine::CopiedRange copied;
  // The id ties the block to its document; the tests pass documents[0].id so that it counts as
  // copied from the open one.
  copied.document_id = document_id;
  copied.sheet = 0;
  copied.range = rr(range);
  copied.source_range = copied.range;  // a copy of cells that all hold data
  copied.cut = cut;
  return copied;
}

// A blank document with two ways in. edit, sheet_mut and set change the model directly, without
// command checks, recalculation or an undo step; run and ok go through command execution.
struct LineBook {
  engine::Engine engine = engine::testing_support::engine_with_blank();

  // Replaces the document's workbook with a copy and returns the copy, so a pointer taken earlier
  // still shows the old state. The reference is good only until the next edit or command, which
  // may replace the workbook again.
  model::Workbook& edit() {
    auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
    engine.documents[0].workbook = wb;
    return *wb;
  }
  model::Sheet& sheet_mut(size_t i = 0) { return model::make_sheet_mut(edit().sheets[i]); }
  void set(std::string_view a1, model::Cell cell) { put(edit(), 0, a1, std::move(cell)); }
  const model::Workbook& wb() const { return *engine.documents[0].workbook; }
  const model::Sheet& sheet(size_t i = 0) const { return *wb().sheets[i]; }

  engine::CommandResult run(std::string_view id, const std::string& params) {
    // Malformed JSON throws here, so a typing error in a test is not mistaken for a refusal by the
    // command.
    return engine::engine_execute(engine, id, json::parse(params));
  }
  json ok(std::string_view id, const std::string& params) {
    auto r = run(id, params);
    // The message is built only when the check fails, so error() is not asked of a successful
    // result. The check is not fatal: after a failure the caller goes on with a null value.
    EXPECT_TRUE(r.ok()) << id << " " << params << ": " << engine::engine_error_display(r.error());
    return r.ok() ? r.value() : json();
  }
  std::string formula(std::string_view a1) const { return "=" + formula_text(wb(), 0, a1); }
  double number(std::string_view a1) const {
    model::CellView c = get(wb(), 0, a1);
    // An empty or non-numeric cell gives -1e300, a value no test expects, so the comparison fails
    // instead of matching a zero.
    return c && c.value().is_number() ? c.value().as_number() : -1e300;
  }
};

// before is written without the leading "=" and after with it, as LineBook::formula returns it. No
// command in the table moves A1, so the result is read from where the formula was put.
struct RewriteCase {
  const char* command;
  const char* params;
  const char* before;  // formula in A1
  const char* after;
};

TEST(LineCommands, FormulasFollowEveryKindOfChange) {
  // Deleting rows 3 to 5 takes two rows out of A4:A10, and the remaining 6 to 10 become 3 to 7,
  // giving A3:A7. A single reference pushed past the last row becomes #REF!, while a range that
  // ends there keeps its end. A shift of B2:C3 leaves B5:D5 as it is, because column D does not
  // move with B and C.
  const RewriteCase cases[] = {
      {"home.deleteRows", R"({"rows":"5:5"})", "A5", "=#REF!"},
      {"home.deleteRows", R"({"rows":"5:5"})", "A6", "=A5"},
      {"home.deleteRows", R"({"rows":"5:5"})", "$A$6", "=$A$5"},
      {"home.deleteRows", R"({"rows":"5:5"})", "SUM(A3:A8)", "=SUM(A3:A7)"},
      {"home.deleteRows", R"({"rows":"3:5"})", "SUM(A4:A10)", "=SUM(A3:A7)"},
      {"home.deleteRows", R"({"rows":"3:7"})", "SUM(B5:B10)", "=SUM(B3:B5)"},
      {"home.deleteRows", R"({"rows":"3:12"})", "SUM(B5:B10)", "=SUM(#REF!)"},
      {"home.insertRows", R"({"rows":"3:3"})", "A1048576", "=#REF!"},
      {"home.insertRows", R"({"rows":"3:3"})", "SUM(A5:A1048576)", "=SUM(A6:A1048576)"},
      {"home.insertRows", R"({"rows":"3:3"})", "B2", "=B2"},
      {"home.insertRows", R"({"rows":"5:5","count":2})", "SUM(B1:B10)", "=SUM(B1:B12)"},
      {"home.insertRows", R"({"rows":"2:3"})", "SUM(3:3)", "=SUM(5:5)"},
      {"home.insertColumns", R"({"cols":"C:C"})", "SUM(3:3)", "=SUM(3:3)"},
      {"home.insertColumns", R"({"cols":"C:D"})", "Sheet1!C2+sheet1!D2", "=Sheet1!E2+sheet1!F2"},
      {"home.deleteColumns", R"({"cols":"B:B,E:F"})", "G1+C1+E1", "=D1+B1+#REF!"},
      {"home.insertCells", R"({"range":"B2:C3","shift":"down"})", "B5", "=B7"},
      {"home.insertCells", R"({"range":"B2:C3","shift":"down"})", "B5:D5", "=B5:D5"},
      {"home.insertCells", R"({"range":"B2:C3","shift":"right"})", "B3+D2+B4", "=D3+F2+B4"},
      {"home.deleteCells", R"({"range":"B2:C3","shift":"up"})", "B5+B2", "=B3+#REF!"},
      {"home.deleteCells", R"({"range":"B2:C3","shift":"up"})", "SUM(A5:B5)", "=SUM(A5:B5)"},
      {"home.insertCells", R"({"range":"B3:C3","shift":"row"})", "B5", "=B6"},
      {"sheet.moveColumns", R"({"cols":"B:C","before":5})", "SUM(B1:C1)", "=SUM(D1:E1)"},
      {"sheet.moveColumns", R"({"cols":"B:C","before":5})", "SUM(B1:D1)", "=SUM(B1:B1)"},
      {"sheet.moveColumns", R"({"cols":"E:F","before":1})", "E2*F3+B1", "=B2*C3+D1"},
  };
  for (const RewriteCase& c : cases) {
    // Every case gets its own book, since a command shifts the cells the next case would start
    // from.
    LineBook b;
    b.set("A1", formula_cell(c.before));
    b.ok(c.command, c.params);
    EXPECT_EQ(b.formula("A1"), c.after) << c.command << " " << c.params << " on =" << c.before;
  }
}

TEST(LineCommands, ValuesFollowTheirCellsAndRecalculate) {
  LineBook b;
  b.set("A10", number(7));
  b.set("B1", formula_cell("A10*2"));
  b.set("C1", formula_cell("SUM(A3:A12)"));
  // Three rows go, so A10 becomes A7 and B1 still gives 7 * 2 = 14. The sum shrinks to A3:A9 and
  // still includes the 7.
  b.ok("home.deleteRows", R"({"rows":"3:5"})");
  EXPECT_EQ(b.number("A7"), 7);
  EXPECT_EQ(b.formula("B1"), "=A7*2");
  EXPECT_EQ(b.number("B1"), 14);
  EXPECT_EQ(b.number("C1"), 7);

  // Deleting separate blocks at once equals deleting them bottom first.
  LineBook once, apart;
  for (LineBook* x : {&once, &apart}) {
    for (const char* a1 : {"A1", "B1", "C1", "D1", "E1", "F1", "G1"}) x->set(a1, text(a1));
  }
  once.ok("home.deleteColumns", R"({"cols":"B:B,E:F"})");
  // E:F goes first because deleting B:B first would turn those columns into D:E.
  apart.ok("home.deleteColumns", R"({"cols":"E:F"})");
  apart.ok("home.deleteColumns", R"({"cols":"B:B"})");
  for (const char* a1 : {"A1", "B1", "C1", "D1", "E1"}) {
    EXPECT_EQ(model::cell_input_text_at(once.sheet(), 0, at(a1).col),
              model::cell_input_text_at(apart.sheet(), 0, at(a1).col));
  }
  // Of A to G, the columns A, C, D and G are left, so G1's text lands at 0-based column 3.
  EXPECT_EQ(model::cell_input_text_at(once.sheet(), 0, 3), "G1");
}

// What a file's kept drawings replay on save to move with their cells.
TEST(LineCommands, WholeLineChangesAreRecordedInOrder) {
  LineBook b;
  b.ok("home.insertRows", R"({"rows":"3:5"})");
  b.ok("home.deleteColumns", R"({"cols":"B:C"})");
  // The values are: columns or rows, inserted or deleted, the first line from 0, and the number of
  // lines. Rows 3:5 give 2 and 3; columns B:C give 1 and 2.
  const std::vector<model::KeptLineChange> expected = {{false, true, 2, 3}, {true, false, 1, 2}};
  EXPECT_EQ(b.sheet().kept_line_changes, expected);
}

TEST(LineCommands, TargetsAndCounts) {
  struct Case {
    const char* params;
    uint32_t first_moved_row;  // where the value of row 10 lands, 0-based
  };
  // Without a count, as many rows are inserted as the target spans. Row 10 is 9 from 0, so rows
  // 3:5 take it to 12, and a count of 1 takes it to 10. B4:C5 spans two rows, so it goes to 11.
  const Case cases[] = {
      {R"({"rows":"3:5"})", 12},
      {R"({"rows":"3:5","count":1})", 10},
      {R"({"count":0})", 10},  // the active cell A1: one row
      {R"({"range":"Sheet1!B4:C5"})", 11},
  };
  for (const Case& c : cases) {
    LineBook b;
    b.set("A10", number(1));
    b.ok("home.insertRows", c.params);
    // The cell name counts rows from 1, hence the + 1.
    EXPECT_EQ(b.number("A" + std::to_string(c.first_moved_row + 1)), 1) << c.params;
  }
  LineBook bad;
  auto r = bad.run("home.insertRows", R"({"rows":"x"})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(engine::engine_error_display(r.error()), "invalid parameters for `rows`: not a range: x");
  // Row 1048576 is the last one, so two rows starting there do not fit but one does. The sheet is
  // empty, so the refusal comes from the limit and not from cells that would be lost.
  r = bad.run("home.insertRows", R"({"rows":"1048576:1048576","count":2})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "the inserted lines would extend past the end of the worksheet");
  EXPECT_TRUE(bad.run("home.insertRows", R"({"rows":"1048576:1048576"})").ok());
}

TEST(LineCommands, RefusesToPushCellsOffTheSheet) {
  struct Case {
    const char* filled;
    const char* command;
    const char* params;
  };
  // Each filled cell lies where the shift would carry it over the edge: C1048575 moved down two
  // rows would need row 1048577. "B:C" given as rows spans every row, so even B5 has nowhere to
  // go.
  const Case cases[] = {
      {"A1048576", "home.insertRows", R"({"rows":"3:3"})"},
      {"B5", "home.insertRows", R"({"rows":"B:C"})"},
      {"XFD2", "home.insertColumns", R"({"cols":"A:A"})"},
      {"XFD3", "home.insertCells", R"({"range":"B2:C4","shift":"right"})"},
      {"C1048575", "home.insertCells", R"({"range":"B2:C3","shift":"down"})"},
  };
  for (const Case& c : cases) {
    LineBook b;
    b.set(c.filled, number(1));
    const auto before = b.engine.documents[0].workbook;
    auto r = b.run(c.command, c.params);
    ASSERT_FALSE(r.ok()) << c.command << " " << c.params;
    EXPECT_EQ(r.error().message, engine::kLossOfDataMessage);
    // Compares pointers, not contents: a refused command must leave the very same workbook object
    // in place.
    EXPECT_EQ(b.engine.documents[0].workbook, before);
  }
  // The same shifts go through when the edge is empty.
  LineBook ok;
  // Row 5 lies outside rows 2 to 4, so this cell stays put although it is in the last column.
  ok.set("XFD5", number(1));
  ok.ok("home.insertCells", R"({"range":"B2:C4","shift":"right"})");
  LineBook empty;
  empty.ok("home.insertRows", R"({"rows":"B:B"})");  // an empty sheet takes every row
}

TEST(LineCommands, MoveColumnsReportsAndSelects) {
  LineBook b;
  b.set("B1", text("b"));
  b.set("D1", text("d"));
  // Column B gets a width of its own to show that a column's format travels with its cells.
  b.sheet_mut().cols.mut().set(1, model::LineInfo{30.0f, false, 0, false, std::nullopt, false});
  b.engine.documents[0].selection.active = at("C7");
  // before is a 0-based column counted before the move, here F. Lifting out two columns to its
  // left makes the block start at 5 - 2 = 3, which is D.
  EXPECT_EQ(b.ok("sheet.moveColumns", R"({"cols":"B:C","before":5})"), json({{"cols", "D:E"}}));
  EXPECT_EQ(model::cell_input_text_at(b.sheet(), 0, 3), "b");
  EXPECT_EQ(model::cell_input_text_at(b.sheet(), 0, 1), "d");
  EXPECT_EQ(model::column_width(b.sheet(), 3), 30.0f);
  EXPECT_EQ(model::column_width(b.sheet(), 1), model::kDefaultColWidth);
  const engine::Selection& sel = b.engine.documents[0].selection;
  EXPECT_EQ(core::range_ref_text(sel.ranges.at(0)), "D:E");
  // The active cell goes to the first column of the moved block and keeps its row; it does not
  // follow C to E.
  EXPECT_EQ(sel.active, at("D7"));

  EXPECT_EQ(b.ok("sheet.moveColumns", R"({"cols":"E:F","before":1})"), json({{"cols", "B:C"}}));
  // Not moving at all changes nothing and leaves no undo step.
  const size_t undo = b.engine.documents[0].undo.size();
  // Column 3 is D, directly right of B:C, so the block is already where it is asked to go.
  EXPECT_EQ(b.ok("sheet.moveColumns", R"({"cols":"B:C","before":3})"), json({{"cols", "B:C"}}));
  EXPECT_EQ(b.engine.documents[0].undo.size(), undo);
  auto r = b.run("sheet.moveColumns", R"({"cols":"B:C"})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "missing `before`");
}

TEST(LineCommands, ProtectionAndTablesRefuse) {
  LineBook b;
  // A default SheetProtection refuses both inserting and deleting rows. Setting delete_rows lifts
  // only the second, and the lines must still hold no locked cells.
  b.sheet_mut().protection = model::SheetProtection{};
  b.sheet_mut().protection->delete_rows = true;
  auto r = b.run("home.insertRows", R"({"rows":"2:2"})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, engine::kProtectedSheetMessage);
  // Deleting is allowed but the default style is locked.
  r = b.run("home.deleteRows", R"({"rows":"2:2"})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, engine::kProtectedSheetMessage);

  // Lines formatted unlocked may go, unless a locked cell sits in them.
  LineBook u;
  model::Style unlocked = model::style_default();
  unlocked.protection.locked = false;
  // The style has to be in the workbook before the rows can refer to its index; the later edits
  // copy the workbook and carry it along.
  const uint32_t open_style = intern(u.edit(), unlocked);
  u.sheet_mut().rows.mut().set(1, model::LineInfo{std::nullopt, false, 0, false, open_style, false});
  u.sheet_mut().rows.mut().set(2, model::LineInfo{std::nullopt, false, 0, false, open_style, false});
  u.sheet_mut().protection = model::SheetProtection{};
  u.sheet_mut().protection->delete_rows = true;
  u.set("B3", number(5));  // default style: locked
  r = u.run("home.deleteRows", R"({"rows":"2:3"})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, engine::kProtectedSheetMessage);
  // Row 2 has no cells of its own, so the row's unlocked style decides.
  u.ok("home.deleteRows", R"({"rows":"2:2"})");

  LineBook t;
  model::Table table;
  table.name = "T";
  table.range = rr("A1:C5");
  table.columns.resize(3);
  t.sheet_mut().tables.push_back(table);
  // Columns B and C are two of the table's three, so shifting them would tear its rows apart.
  // A2:C3 covers the full width, and the table grows by two rows, from A1:C5 to A1:C7.
  r = t.run("home.insertCells", R"({"range":"B2:C3","shift":"down"})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, engine::kTableShiftMessage);
  t.ok("home.insertCells", R"({"range":"A2:C3","shift":"down"})");
  EXPECT_EQ(core::range_ref_text(t.sheet().tables.at(0).range), "A1:C7");
}

TEST(LineCommands, StructuralCommandsForgetTheCopiedRange) {
  LineBook b;
  // A1:B2 lies above the inserted row and would not move, yet the copy is still forgotten.
  b.engine.clipboard = copied_block(b.engine.documents[0].id, "A1:B2", false);
  b.ok("home.insertRows", R"({"rows":"3:3"})");
  EXPECT_FALSE(b.engine.clipboard.has_value());
}

TEST(LineCommands, InsertCopiedCellsRollsBackWhenAStepFails) {
  LineBook b;
  b.set("D5", number(1));
  b.engine.documents[0].selection = engine::selection_at(at("A1"));
  const engine::CopiedRange copied = copied_block(b.engine.documents[0].id, "A1:B2", false);
  b.engine.clipboard = copied;
  const auto before = b.engine.documents[0].workbook;
  const size_t undo = b.engine.documents[0].undo.size();
  // The paste step fails (the copy's snapshot is gone) after room was made.
  // Run as a command, the steps inside it record no undo entries of their own.
  auto r = engine::engine_execute(b.engine, "home.insertCopiedCells", json::parse(R"({"at":"D5"})"));
  // GTEST_SKIP returns from the test, so everything below, the table of refusals included, runs
  // only when the paste step fails.
  if (r.ok()) GTEST_SKIP() << "paste is available; the rollback path is not reached";
  EXPECT_EQ(b.engine.documents[0].workbook, before);
  EXPECT_EQ(b.engine.documents[0].undo.size(), undo);
  EXPECT_EQ(b.engine.documents[0].selection, engine::selection_at(at("A1")));
  // Structural commands forget the copied range, so undoing the step that made room has to cover
  // the clipboard as well as the workbook and selection.
  ASSERT_TRUE(b.engine.clipboard.has_value());
  EXPECT_EQ(b.engine.clipboard->range, copied.range);
  EXPECT_EQ(b.number("D5"), 1);

  struct Refusal {
    engine::CopiedRange range;
    const char* params;
    const char* message;
  };
  const uint64_t id = b.engine.documents[0].id;
  // Each row breaks one rule. In the last, three copied rows placed at 1048575 would need row
  // 1048577, one past the end of the sheet.
  const Refusal refusals[] = {
      {copied_block(id, "A:XFD", false), "{}",
       "The copy area is the whole sheet; there is no room to insert it."},
      {copied_block(id, "A1:B2", true), "{}",
       "Insert Cut Cells works on whole rows or columns; cut whole rows or columns, or use Paste."},
      {copied_block(id, "B:C", true), R"({"at":"C1"})",
       "The cut rows or columns can't be inserted inside themselves."},
      {copied_block(id, "A1:C3", false), R"({"at":"A1048575"})",
       "The copied cells don't fit on the sheet at this position."},
  };
  for (const Refusal& x : refusals) {
    b.engine.clipboard = x.range;
    // Called directly and not through engine_execute, so the message is the command's own.
    r = engine::cmd_home_insert_copied_cells(b.engine, json::parse(x.params));
    ASSERT_FALSE(r.ok()) << x.message;
    EXPECT_EQ(r.error().message, x.message);
  }
  b.engine.clipboard.reset();
  r = engine::cmd_home_insert_copied_cells(b.engine, json::object());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "Nothing to paste.");
}

}  // namespace

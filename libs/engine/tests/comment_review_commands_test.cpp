/*
 * Exercises the review commands on small workbooks: moving between comments, turning notes into
 * comments, the display switches, the statistics and the accessibility check. Each test builds its
 * workbook or fills a blank one through commands, then compares the JSON reply and, where it
 * matters, the engine's state. A comment with threaded false is a note, which navigation passes
 * over. Navigation and the switches must leave the undo stack empty, while a conversion that
 * changes something can be undone.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine_test_support.h"
#include "sheet_fixture.h"

namespace engine {
namespace {

using nlohmann::json;
using sheetfix::book;
using testcells::at;
using testcells::rr;
using testing_support::result_or_error;
using testing_support::run_ok;

// Visible starts as true so that the conversion test can see it being cleared.
model::Comment comment(bool threaded) {
  model::Comment c;
  c.author = "Ann";
  c.text = "check";
  c.threaded = threaded;
  c.visible = true;
  return c;
}

// Sheet1!B2 and Sheet2!A1 threaded, a note at Sheet1!D4, a threaded comment
// on the hidden sheet, and a merged area C5:D6 holding a comment in D6.
Engine commented_engine() {
  model::Workbook wb = sheetfix::sheets_named({"Sheet1", "Sheet2", "Hidden"});
  model::Sheet& s1 = model::make_sheet_mut(wb.sheets[0]);
  s1.comments[at("B2")] = comment(true);
  s1.comments[at("D4")] = comment(false);
  model::make_sheet_mut(wb.sheets[1]).comments[at("A1")] = comment(true);
  // This sheet holds both kinds, so navigation that failed to skip hidden sheets would stop here
  // instead of wrapping.
  model::Sheet& hidden = model::make_sheet_mut(wb.sheets[2]);
  hidden.comments[at("A1")] = comment(true);
  hidden.comments[at("A2")] = comment(false);
  hidden.visibility = model::Visibility::Hidden;
  return sheetfix::open(std::move(wb));
}

// The reply shape of both navigation commands.
json at_cell(const char* sheet, const char* cell) { return json{{"sheet", sheet}, {"cell", cell}}; }

TEST(CommentNavigation, NextAndPreviousWrapAcrossVisibleSheets) {
  Engine engine = commented_engine();
  run_ok(engine, "selection.set", {{"range", "B2"}});
  // The note at D4 comes after B2 on the same sheet but is passed over.
  EXPECT_EQ(run_ok(engine, "review.nextComment", json::object()), at_cell("Sheet2", "A1"));
  // Moving to a comment on another sheet also activates that sheet, and the next step starts from
  // there.
  EXPECT_EQ(book(engine).active_sheet, 1u);
  EXPECT_EQ(engine.documents[0].selection.active, at("A1"));
  EXPECT_EQ(run_ok(engine, "review.nextComment", json::object()), at_cell("Sheet1", "B2"))
      << "wraps; hidden skipped";
  EXPECT_EQ(run_ok(engine, "review.previousComment", json::object()), at_cell("Sheet2", "A1"))
      << "wraps back";
  // Goes from Sheet2!A1 back to Sheet1!B2. This makes Sheet1 active again, which the selection of
  // a bare A1 below relies on.
  run_ok(engine, "review.previousComment", json::object());
  // From A1 of Sheet1, before every comment: previous wraps to the last.
  run_ok(engine, "selection.set", {{"range", "A1"}});
  EXPECT_EQ(run_ok(engine, "review.previousComment", json::object()), at_cell("Sheet2", "A1"));
  EXPECT_EQ(engine.documents[0].undo.size(), 0u) << "navigation is not an edit";
}

TEST(CommentNavigation, MergedAreaAndLoneComment) {
  model::Workbook wb = sheetfix::sheets_named({"Sheet1"});
  model::Sheet& s = model::make_sheet_mut(wb.sheets[0]);
  s.merges.push_back(rr("C5:D6"));
  // The comment sits in the top left cell of the merged area, which is the cell the reply names.
  s.comments[at("C5")] = comment(true);
  Engine engine = sheetfix::open(std::move(wb));
  run_ok(engine, "selection.set", {{"range", "A1"}});
  EXPECT_EQ(run_ok(engine, "review.nextComment", json::object()), at_cell("Sheet1", "C5"));
  // The selection grows to the whole merged area although the reply gives only C5.
  EXPECT_EQ(engine.documents[0].selection.ranges, std::vector<core::RangeRef>{rr("C5:D6")});
  // On the only comment, both directions select it again.
  EXPECT_EQ(run_ok(engine, "review.nextComment", json::object()), at_cell("Sheet1", "C5"));
  EXPECT_EQ(run_ok(engine, "review.previousComment", json::object()), at_cell("Sheet1", "C5"));
}

TEST(ConvertToComments, NotesBecomeHiddenThreadedComments) {
  model::Workbook wb = sheetfix::sheets_named({"Sheet1", "Hidden"});
  model::make_sheet_mut(wb.sheets[0]).comments[at("B2")] = comment(false);
  model::make_sheet_mut(wb.sheets[1]).comments[at("A1")] = comment(false);
  model::make_sheet_mut(wb.sheets[1]).visibility = model::Visibility::Hidden;
  Engine engine = sheetfix::open(std::move(wb));
  // Only notes, and a note on a hidden sheet: navigation is unavailable.
  EXPECT_EQ(result_or_error(engine, "review.nextComment", json::object()),
            (json{{"error",
                   "command `review.nextComment` is not available right now: there are no comments in this "
                   "workbook"}}));
  // Both notes are converted, the one on the hidden sheet included.
  EXPECT_EQ(run_ok(engine, "review.convertToComments", json::object()), (json{{"converted", 2}}));
  const model::Comment& c = book(engine).sheets[1]->comments.at(at("A1"));
  EXPECT_TRUE(c.threaded);
  EXPECT_FALSE(c.visible);
  EXPECT_EQ(c.text, "check");
  // The same command was refused before the conversion. Now B2 is the only comment on a visible
  // sheet.
  EXPECT_EQ(run_ok(engine, "review.nextComment", json::object()), at_cell("Sheet1", "B2"));
  // Holding the shared pointer allows an identity check below: a conversion that finds no notes
  // must not install a new workbook.
  const auto before = engine.documents[0].workbook;
  EXPECT_EQ(run_ok(engine, "review.convertToComments", json::object()), (json{{"converted", 0}}));
  EXPECT_EQ(engine.documents[0].workbook, before);
  // One undo is enough to bring the notes back, because the second conversion, having changed
  // nothing, left no entry of its own.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_FALSE(book(engine).sheets[0]->comments.at(at("B2")).threaded);
}

TEST(CommentDisplay, SwitchesToggleOrTakeTheirValue) {
  Engine engine = testing_support::engine_with_blank();
  EXPECT_EQ(run_ok(engine, "review.showAllNotes", {{"on", true}}), (json{{"on", true}}));
  // An explicit value sets the switch instead of toggling it, so a repeat stays on.
  EXPECT_EQ(run_ok(engine, "review.showAllNotes", {{"on", true}}), (json{{"on", true}}));
  EXPECT_EQ(result_or_error(engine, "review.showAllNotes", {{"on", "yes"}}),
            (json{{"error", "invalid parameters for `review.showAllNotes`: `on` must be true or false"}}));
  // Without a value the switch toggles. Getting false here also shows that the refused call above
  // left it on.
  EXPECT_EQ(run_ok(engine, "review.showAllNotes", json::object()), (json{{"on", false}}));
  EXPECT_EQ(run_ok(engine, "review.showAllNotes", json::object()), (json{{"on", true}}));
  EXPECT_EQ(run_ok(engine, "review.showComments", json::object()), (json{{"on", true}}));
  EXPECT_TRUE(engine.comments_pane_visible);
  EXPECT_EQ(run_ok(engine, "review.showComments", json::object()), (json{{"on", false}}));
  // The two switches are independent: toggling the comments pane twice did not touch the notes.
  EXPECT_TRUE(engine.all_notes_visible);
  EXPECT_EQ(engine.documents[0].undo.size(), 0u);
}

TEST(WorkbookStatistics, CountsSheetAndWorkbook) {
  Engine empty = testing_support::engine_with_blank();
  // On an empty sheet endOfSheet is null rather than A1.
  EXPECT_EQ(
      run_ok(empty, "review.workbookStatistics", json::object()),
      json::parse(R"({"sheet":{"name":"Sheet1","endOfSheet":null,"cellsWithData":0,"tables":0,"formulas":0,
                           "charts":0,"comments":0},
                           "workbook":{"sheets":1,"cellsWithData":0,"tables":0,"charts":0,"names":0}})"));
  Engine engine = testing_support::engine_with_blank();
  // Stores four cells: a number in A1, a formula in B3, a formula giving empty text in C1, and E9
  // with only a format. The first three are the sheet's cells with data, and C1 counts despite
  // showing nothing.
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "1"}});
  run_ok(engine, "cell.set", {{"cell", "B3"}, {"input", "=A1*2"}});
  run_ok(engine, "cell.set", {{"cell", "C1"}, {"input", "=\"\""}});
  run_ok(engine, "home.bold", {{"range", "E9"}});
  run_ok(engine, "review.newNote", {{"cell", "A1"}, {"text", "n"}});
  run_ok(engine, "formulas.defineName", {{"name", "X"}, {"refersTo", "=1"}});
  const json stats = run_ok(engine, "review.workbookStatistics", json::object());
  // The corner joins the last used row and column, and the bold cell alone pushes it out to row 9
  // and column E.
  EXPECT_EQ(stats["sheet"]["endOfSheet"], "E9");
  EXPECT_EQ(stats["sheet"]["formulas"], 2);
  EXPECT_EQ(stats["sheet"]["cellsWithData"], 3) << "the format-only cell is not data";
  EXPECT_EQ(stats["sheet"]["comments"], 1);
  EXPECT_EQ(stats["workbook"]["cellsWithData"], 4) << "every stored cell, the formatted one too";
  EXPECT_EQ(stats["workbook"]["names"], 1);
}

TEST(CheckAccessibility, Issues) {
  // The name check is a case-sensitive prefix test for Sheet: Sheets of data is reported, while
  // sheet1x and Shee are not.
  model::Workbook wb = sheetfix::sheets_named({"Sheet1", "Sheets of data", "sheet1x", "Shee", "Data"});
  model::Sheet& data = model::make_sheet_mut(wb.sheets[4]);
  for (uint32_t id : {7u, 9u}) {
    model::Image image;
    image.id = id;
    data.images.push_back(image);
  }
  model::Image described;
  described.id = 8;
  // A single space counts as a description, so picture 8 is not reported.
  described.alt = " ";
  data.images.push_back(described);
  // Merged areas are reported once per sheet with their number, here 3, whereas each picture gets
  // an issue of its own.
  data.merges = {rr("A1:B1"), rr("A3:A4"), rr("C5:D6")};
  Engine engine = sheetfix::open(std::move(wb));
  EXPECT_EQ(run_ok(engine, "review.checkAccessibility", json::object()), json::parse(R"([
    {"issue":"Default sheet name","sheet":"Sheet1"},
    {"issue":"Default sheet name","sheet":"Sheets of data"},
    {"issue":"Missing alternative text","object":"Picture 7","sheet":"Data"},
    {"issue":"Missing alternative text","object":"Picture 9","sheet":"Data"},
    {"count":3,"issue":"Merged cells","sheet":"Data"}])"));
}

}  // namespace
}  // namespace engine

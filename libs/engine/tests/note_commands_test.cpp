// Notes and threaded comments, run through the command layer, and their way
// through an XLSX file and back.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/comments.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

using namespace testcells;
using nlohmann::json;

namespace {

// Runs the review commands on a two-sheet workbook and reads the result from each sheet's comments
// map. Notes and threaded comments share one type and one map keyed by cell, so a cell has at most
// one of them and `threaded` tells them apart. A command answers with the cell, with null JSON or
// with an error, and result_or_error turns these into one value to compare. Steps within a test
// build on each other, so their order matters. The last test writes the workbook to bytes in
// memory and imports it again.
engine::Engine two_sheet_engine() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Sheet2")));
  engine::Engine engine = engine::engine_new();
  engine::add_document(engine, engine::document_new(std::move(wb), std::nullopt, "Book1"));
  return engine;
}

// Commands that change a note install a new workbook, so fetch the map again after each one
// instead of holding on to the reference.
const std::map<core::CellRef, model::Comment>& comments(const engine::Engine& engine, size_t sheet = 0) {
  return engine.documents[0].workbook->sheets[sheet]->comments;
}

// Null when the cell has no note; `sheet` counts from zero, so 1 is Sheet2.
const model::Comment* comment_at(const engine::Engine& engine, std::string_view a1, size_t sheet = 0) {
  auto it = comments(engine, sheet).find(at(a1));
  return it == comments(engine, sheet).end() ? nullptr : &it->second;
}

using engine::testing_support::result_or_error;

}  // namespace

TEST(NoteCommands, NewNotesAndCommentsReplaceWhatWasThere) {
  engine::Engine engine = two_sheet_engine();
  EXPECT_EQ(result_or_error(engine, "review.newNote", {{"cell", "H4"}, {"text", "Q4 vs Q1 growth for each region."}}),
            (json{{"cell", "H4"}}));
  const model::Comment* note = comment_at(engine, "H4");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->author, "Varnell User");
  EXPECT_EQ(note->text, "Q4 vs Q1 growth for each region.");
  EXPECT_FALSE(note->threaded || note->resolved || note->visible);

  // The name is read when a note is made: H4 keeps the default author while the later note in B1
  // gets Ada.
  engine.prefs.user_name = "Ada";
  engine.documents[0].selection = engine::selection_at(at("B1"));
  // A wrong type is refused even for a parameter that may be left out.
  EXPECT_EQ(result_or_error(engine, "review.newNote", {{"author", 12}}),
            (json{{"error", "invalid parameters for `review.newNote`: `author` must be a text"}}));
  EXPECT_EQ(result_or_error(engine, "review.newNote", {{"text", true}}),
            (json{{"error", "invalid parameters for `review.newNote`: `text` must be a text"}}));
  // With no parameters the cell is the selected B1, the text is empty and the author is the
  // preferred user name.
  EXPECT_EQ(result_or_error(engine, "review.newNote", json::object()), (json{{"cell", "B1"}}));
  EXPECT_EQ(comment_at(engine, "B1")->author, "Ada");
  EXPECT_EQ(comment_at(engine, "B1")->text, "");
  // An empty author that is given stays empty; only an absent one falls back to the user name.
  EXPECT_EQ(result_or_error(engine, "review.newNote", {{"cell", "B1"}, {"author", ""}}), (json{{"cell", "B1"}}));
  EXPECT_EQ(comment_at(engine, "B1")->author, "");

  // H4 holds a plain note here, and replies are accepted on it too.
  EXPECT_EQ(result_or_error(engine, "review.replyComment", {{"cell", "H4"}, {"text", "one"}}), json());
  EXPECT_EQ(result_or_error(engine, "review.replyComment", {{"cell", "H4"}, {"text", "two"}, {"author", "Bo"}}), json());
  EXPECT_EQ(comment_at(engine, "H4")->replies,
            (std::vector<std::pair<std::string, std::string>>{{"Ada", "one"}, {"Bo", "two"}}));
  // The comment takes the place of the note in H4, and the note's two replies go with it.
  EXPECT_EQ(result_or_error(engine, "review.newComment", {{"cell", "H4"}, {"text", "fresh"}}), (json{{"cell", "H4"}}));
  const model::Comment* thread = comment_at(engine, "H4");
  EXPECT_TRUE(thread->threaded);
  EXPECT_TRUE(thread->replies.empty());
  EXPECT_FALSE(thread->resolved || thread->visible);

  // A sheet prefix on the cell picks the sheet.
  EXPECT_EQ(result_or_error(engine, "review.newNote", {{"cell", "Sheet2!C3"}, {"text", "there"}}),
            (json{{"cell", "C3"}}));
  // The answer above is C3 without its sheet, so both sheets are checked to see where the note
  // went.
  EXPECT_EQ(comment_at(engine, "C3", 1)->text, "there");
  EXPECT_FALSE(comment_at(engine, "C3", 0));
  EXPECT_EQ(result_or_error(engine, "review.newNote", {{"cell", "Sheet3!C3"}}),
            (json{{"error", "invalid parameters for `range`: no sheet named `Sheet3`"}}));
}

TEST(NoteCommands, ReplyResolveShowAndDelete) {
  engine::Engine engine = two_sheet_engine();
  EXPECT_EQ(result_or_error(engine, "review.replyComment", {{"cell", "A1"}, {"text", "hi"}}),
            (json{{"error", "There's no comment in this cell."}}));
  ASSERT_EQ(result_or_error(engine, "review.newComment", {{"cell", "A1"}, {"text", "t"}}), (json{{"cell", "A1"}}));

  // `resolved` counts as true when left out; an explicit false opens the thread again.
  EXPECT_EQ(result_or_error(engine, "review.resolveComment", {{"cell", "A1"}}), json());
  EXPECT_TRUE(comment_at(engine, "A1")->resolved);
  EXPECT_EQ(result_or_error(engine, "review.resolveComment", {{"cell", "A1"}, {"resolved", false}}), json());
  EXPECT_FALSE(comment_at(engine, "A1")->resolved);
  EXPECT_EQ(result_or_error(engine, "review.resolveComment", {{"cell", "Z9"}}), json());  // nothing there
  // Resolving the empty Z9 is neither an error nor a way to create an entry.
  EXPECT_EQ(comments(engine).size(), 1u);

  // showNote takes no value and flips `visible`, so the second call hides the note again.
  EXPECT_EQ(result_or_error(engine, "review.showNote", {{"cell", "A1"}}), json());
  EXPECT_TRUE(comment_at(engine, "A1")->visible);
  EXPECT_EQ(result_or_error(engine, "review.showNote", {{"cell", "A1"}}), json());
  EXPECT_FALSE(comment_at(engine, "A1")->visible);
  EXPECT_EQ(result_or_error(engine, "review.showNote", {{"cell", "Q1"}}), json());
  EXPECT_EQ(comments(engine).size(), 1u);

  // With the thread in A1 there are now six entries. Deleting A1:B2,D4 takes A1, B2 and D4 and
  // leaves three.
  for (const char* a1 : {"B2", "D4", "D5", "C3", "E4"})
    ASSERT_EQ(result_or_error(engine, "review.newNote", {{"cell", a1}}), (json{{"cell", a1}}));
  EXPECT_EQ(result_or_error(engine, "review.deleteComment", {{"range", "A1:B2,D4"}}), json());
  std::vector<core::CellRef> left;
  for (const auto& [cell, c] : comments(engine)) left.push_back(cell);
  // The map sorts E4 (row 4) before D5 (row 5) although D is the earlier column.
  EXPECT_EQ(left, (std::vector<core::CellRef>{at("C3"), at("E4"), at("D5")}));  // row, then column
  // The whole sheet is selected, and the command works on the selection when it gets no range.
  engine.documents[0].selection.ranges = {rr("A1:XFD1048576")};
  EXPECT_EQ(result_or_error(engine, "review.deleteComment", json::object()), json());  // the selection
  EXPECT_TRUE(comments(engine).empty());

  engine::Engine none = engine::engine_new();
  EXPECT_EQ(result_or_error(none, "review.newNote", json::object()),
            (json{{"error", "command `review.newNote` is not available right now: no workbook open"}}));
}

TEST(NoteCommands, UndoRedoAndJournal) {
  engine::Engine engine = two_sheet_engine();
  // Holding the pointer lets the test check below that undo brings back this very workbook, not an
  // equal copy.
  const auto before = engine.documents[0].workbook;
  ASSERT_EQ(result_or_error(engine, "review.newNote", {{"cell", "C2"}, {"text", "n"}}), (json{{"cell", "C2"}}));
  ASSERT_EQ(result_or_error(engine, "review.showNote", {{"cell", "C2"}}), json());
  // Undo names the step it took back, so the two answers also prove the order: the last command
  // first.
  ASSERT_EQ(result_or_error(engine, "edit.undo", json::object()), (json{{"undone", "Show/Hide Note"}}));
  EXPECT_FALSE(comment_at(engine, "C2")->visible);
  ASSERT_EQ(result_or_error(engine, "edit.undo", json::object()), (json{{"undone", "New Note"}}));
  EXPECT_EQ(engine.documents[0].workbook, before);
  ASSERT_EQ(result_or_error(engine, "edit.redo", json::object()), (json{{"redone", "New Note"}}));
  EXPECT_EQ(comment_at(engine, "C2")->text, "n");
  // A failed reply changes nothing and leaves no undo step.
  const auto after = engine.documents[0].workbook;
  EXPECT_EQ(result_or_error(engine, "review.replyComment", {{"cell", "D2"}}),
            (json{{"error", "There's no comment in this cell."}}));
  EXPECT_EQ(engine.documents[0].workbook, after);
  ASSERT_EQ(result_or_error(engine, "edit.undo", json::object()), (json{{"undone", "New Note"}}));
}

TEST(NoteCommands, SurviveAnXlsxRoundTrip) {
  engine::Engine engine = two_sheet_engine();
  ASSERT_EQ(result_or_error(engine, "review.newNote", {{"cell", "H4"}, {"text", "plain note"}, {"author", "Ann"}}),
            (json{{"cell", "H4"}}));
  ASSERT_EQ(
      result_or_error(engine, "review.newComment", {{"cell", "Sheet2!B2"}, {"text", "a thread"}, {"author", "Ann"}}),
      (json{{"cell", "B2"}}));
  ASSERT_EQ(
      result_or_error(engine, "review.replyComment", {{"cell", "Sheet2!B2"}, {"text", "an answer"}, {"author", "Bob"}}),
      json());
  ASSERT_EQ(result_or_error(engine, "review.resolveComment", {{"cell", "Sheet2!B2"}}), json());
  // Made and deleted before saving, so the count of one on the first sheet proves that the file
  // carries no trace of it.
  ASSERT_EQ(result_or_error(engine, "review.newComment", {{"cell", "C5"}, {"text", "deleted"}}), (json{{"cell", "C5"}}));
  ASSERT_EQ(result_or_error(engine, "review.deleteComment", {{"cell", "C5"}}), json());

  auto saved = xlsx::write_xlsx_package(*engine.documents[0].workbook, xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved);
  auto read = xlsx::import_xlsx(saved.value().bytes);
  ASSERT_TRUE(read);
  // Refers into `read`, which has to outlive the checks below.
  const model::Workbook& wb = read.value().workbook;
  ASSERT_EQ(wb.sheets.size(), 2u);
  ASSERT_EQ(wb.sheets[0]->comments.size(), 1u);
  const model::Comment& note = wb.sheets[0]->comments.at(at("H4"));
  EXPECT_EQ(note.author, "Ann");
  EXPECT_EQ(note.text, "plain note");
  EXPECT_FALSE(note.threaded);
  ASSERT_EQ(wb.sheets[1]->comments.size(), 1u);
  const model::Comment& thread = wb.sheets[1]->comments.at(at("B2"));
  // H4 came back as a plain note, so the two kinds stay apart in the file; the thread also brings
  // back its resolved state and its reply with the reply's own author.
  EXPECT_TRUE(thread.threaded);
  EXPECT_TRUE(thread.resolved);
  EXPECT_EQ(thread.author, "Ann");
  EXPECT_EQ(thread.text, "a thread");
  EXPECT_EQ(thread.replies, (std::vector<std::pair<std::string, std::string>>{{"Bob", "an answer"}}));
}

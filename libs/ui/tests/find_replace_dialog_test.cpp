/*
 * Checks the Find and Replace dialog at two depths. The first tests work on a real engine
 * document, pass the dialog straight to the action function and read the outcome from the dialog's
 * result list, the document's selection and cells, and the state's toast, message box and scroll
 * request. The frame tests draw the dialog through a shell, so that keys, pages and stored values
 * take part. No frame runs in the first group, so a test resets a flag or box by hand before a
 * second step has to prove that it sets it again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "dialog_test_support.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "model/workbook.h"
#include "sysfonts/system_fonts.h"
#include "toolkit/context.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/catalogue.h"
#include "ui/dialogs/window.h"
#include "ui/frame_passes.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// The blank document is needed before anything else: the cell commands and the selection checks
// act on the active document.
GuiState find_state() {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  return state;
}

// Returns void because a fatal gtest assertion needs it. A failure leaves only this helper; the
// calling test goes on, with the command's id in the log.
void find_run_ok(GuiState& state, const char* id, Json params) {
  ASSERT_TRUE(engine::engine_execute_text(state.engine, id, std::move(params))) << id;
}

// Opens the dialog the normal way so that its values start as the program sets them, then lays the
// test's values over them. The dialog is moved out and the slot emptied, so the action gets it as
// a separate object beside the view of the state.
Dialog find_dialog(GuiState& state, Json values) {
  open_dialog(state, "find", Json::object());
  EXPECT_TRUE(state.dialog);
  Dialog dialog = std::move(*state.dialog);
  state.dialog.reset();
  for (auto& [key, value] : values.items()) dialog.values[key] = value;
  return dialog;
}

// An error comes back as text in angle brackets, so a failed read shows up in the comparison
// instead of ending the test.
std::string cell_text(GuiState& state, const char* sheet, const char* cell) {
  auto got = engine::engine_execute_text(state.engine, "cell.get", {{"sheet", sheet}, {"cell", cell}});
  if (!got) return "<" + got.error() + ">";
  // Prefers what was typed, then the shown text. With neither key the whole reply is returned,
  // which makes the mismatch readable.
  return got->value("input", got->value("text", got->dump()));
}

// Needs an active document: the pointer is used without a null check.
std::string active_sheet_name(GuiState& state) {
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  return doc->workbook->sheets[doc->workbook->active_sheet]->name;
}

// Sheet1: A1 "apple", B2 "Pineapple"; Sheet2: C3 "apple pie".
GuiState fruit_state() {
  GuiState state = find_state();
  find_run_ok(state, "cell.set", {{"cell", "A1"}, {"input", "apple"}});
  find_run_ok(state, "cell.set", {{"cell", "B2"}, {"input", "Pineapple"}});
  find_run_ok(state, "home.insertSheet", Json::object());
  find_run_ok(state, "cell.set", {{"cell", "C3"}, {"input", "apple pie"}});
  find_run_ok(state, "sheet.activate", {{"sheet", "Sheet1"}});
  find_run_ok(state, "selection.set", {{"cell", "A1"}});
  return state;
}

TEST(FindReplaceDialog, SearchParametersFromStoredValues) {
  struct Case {
    Json values;
    Json params;
  };
  const Case cases[] = {
      {Json::object(), {{"what", ""}, {"matchCase", false}, {"wholeCell", false}, {"within", "sheet"}}},
      {{{"what", "x"}, {"with", "y"}, {"lookIn", "formulas"}, {"within", "workbook"}, {"matchCase", true}},
       {{"what", "x"}, {"matchCase", true}, {"wholeCell", false}, {"within", "workbook"}}},
      // Wrong types read as empty text and false; any other scope is the sheet.
      {{{"what", 5}, {"matchCase", "yes"}, {"wholeCell", 1}, {"within", "Workbook"}},
       {{"what", ""}, {"matchCase", false}, {"wholeCell", false}, {"within", "sheet"}}},
      {{{"what", "a"}, {"wholeCell", true}, {"within", nullptr}},
       {{"what", "a"}, {"matchCase", false}, {"wholeCell", true}, {"within", "sheet"}}},
  };
  // Whole objects are compared, so a key that does not belong to a search, such as "with" or
  // "lookIn" in the second case, fails the test if it leaks through.
  for (const Case& c : cases) EXPECT_EQ(find_search_params(c.values), c.params) << c.values.dump();
}

// A label is sheet, cell and value joined by two spaces. A missing or non-text part is empty but
// keeps its separators: cell "A1" with the number 7 gives two spaces, A1, two spaces, and a row
// with nothing usable gives four spaces.
TEST(FindReplaceDialog, ResultLabels) {
  const std::pair<Json, std::string> cases[] = {
      {{{"sheet", "Sheet2"}, {"cell", "C3"}, {"value", "apple pie"}}, "Sheet2  C3  apple pie"},
      {{{"cell", "A1"}, {"value", 7}}, "  A1  "},
      {Json::object(), "    "},
      {Json("not a row"), "    "},
  };
  for (const auto& [row, label] : cases) EXPECT_EQ(find_result_label(row), label) << row.dump();
}

TEST(FindReplaceDialog, FindAllListsEveryMatchAndRowsActivateTheirSheet) {
  GuiState state = fruit_state();
  Dialog dialog = find_dialog(state, {{"what", "apple"}, {"within", "workbook"}});
  run_find_replace_action(dialog_view(state), dialog, FindReplaceAction::FindAll);
  ASSERT_TRUE(dialog.result);
  const Json& rows = (*dialog.result)["results"];
  // "apple" also matches inside "Pineapple", so Sheet1 gives A1 and B2 and Sheet2 gives C3. The
  // rows follow sheet order, which makes index 2 the C3 row. The reference points into the
  // dialog's result, so it must not be used once a later Find All has replaced that.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(find_result_label(rows[2]), "Sheet2  C3  apple pie");
  EXPECT_FALSE(state.message_box);

  go_to_find_result(dialog_view(state), rows[2]);
  EXPECT_EQ(active_sheet_name(state), "Sheet2");
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  // Both parts of a cell reference count from zero, so C3 is {2, 2}.
  EXPECT_EQ(doc->selection.active, (core::CellRef{2, 2}));
  EXPECT_TRUE(state.grid_requests.reveal_selection);

  // Only the active sheet when the box is unchecked; match case narrows further.
  find_run_ok(state, "sheet.activate", {{"sheet", "Sheet1"}});
  // Following the C3 row left Sheet2 active; without the switch back this search would see
  // Sheet2's single match instead of the two in Sheet1.
  dialog.values["within"] = "sheet";
  run_find_replace_action(dialog_view(state), dialog, FindReplaceAction::FindAll);
  ASSERT_TRUE(dialog.result);
  EXPECT_EQ((*dialog.result)["results"].size(), 2u);

  // A failed Find All drops the earlier list and says nothing.
  dialog.values["what"] = "no such fruit";
  run_find_replace_action(dialog_view(state), dialog, FindReplaceAction::FindAll);
  EXPECT_FALSE(dialog.result);
  EXPECT_FALSE(state.message_box);
}

// The search starts after the active cell: A1 itself matches, yet the selection moves on to B2,
// which is {1, 1}.
TEST(FindReplaceDialog, FindNextMovesOrSaysWhyNot) {
  GuiState state = fruit_state();
  Dialog dialog = find_dialog(state, {{"what", "apple"}});
  run_find_replace_action(dialog_view(state), dialog, FindReplaceAction::FindNext);
  EXPECT_EQ(engine::active_document_or_null(state.engine)->selection.active, (core::CellRef{1, 1}));
  EXPECT_TRUE(state.grid_requests.reveal_selection);
  EXPECT_FALSE(state.message_box);

  // Cleared so that the last check proves the failed search sets it again, rather than seeing what
  // the successful one left.
  state.grid_requests.reveal_selection = false;
  dialog.values["what"] = "kiwi";
  run_find_replace_action(dialog_view(state), dialog, FindReplaceAction::FindNext);
  ASSERT_TRUE(state.message_box);
  EXPECT_EQ(state.message_box->first, "Find and Replace");
  EXPECT_EQ(state.message_box->second, "We couldn't find what you were looking for: kiwi");
  EXPECT_TRUE(state.grid_requests.reveal_selection) << "scrolls back to the active cell either way";
}

// The count is of changed cells across both sheets. Only the matched part is replaced, so
// "Pineapple" keeps "Pine" and becomes "Pinepear".
TEST(FindReplaceDialog, ReplaceAllToastsTheCountAlsoForNone) {
  GuiState state = fruit_state();
  Dialog dialog = find_dialog(state, {{"what", "apple"}, {"with", "pear"}, {"within", "workbook"}});
  run_find_replace_action(dialog_view(state), dialog, FindReplaceAction::ReplaceAll);
  ASSERT_TRUE(state.toast);
  EXPECT_EQ(state.toast->first, "All done. We made 3 replacements.");
  EXPECT_GT(state.toast->second, 0);
  EXPECT_EQ(cell_text(state, "Sheet1", "B2"), "Pinepear");
  EXPECT_EQ(cell_text(state, "Sheet2", "C3"), "pear pie");

  // With the old toast gone, the next one must come from the second run. No "apple" is left by
  // then, so the count is 0, and that is still a toast and not a message box.
  state.toast.reset();
  run_find_replace_action(dialog_view(state), dialog, FindReplaceAction::ReplaceAll);
  ASSERT_TRUE(state.toast);
  EXPECT_EQ(state.toast->first, "All done. We made 0 replacements.");
  EXPECT_FALSE(state.message_box);
}

// One Replace does two things in order: it changes the active cell if that matches, then moves to
// the next match. A1 becomes "plum" and the selection lands on B2, whose text is still untouched,
// so a second Replace acts on B2.
TEST(FindReplaceDialog, ReplaceChangesTheActiveMatchThenFindsTheNext) {
  GuiState state = fruit_state();
  Dialog dialog = find_dialog(state, {{"what", "apple"}, {"with", "plum"}});
  run_find_replace_action(dialog_view(state), dialog, FindReplaceAction::Replace);
  EXPECT_EQ(cell_text(state, "Sheet1", "A1"), "plum");
  EXPECT_EQ(cell_text(state, "Sheet1", "B2"), "Pineapple") << "only the active cell";
  EXPECT_EQ(engine::active_document_or_null(state.engine)->selection.active, (core::CellRef{1, 1}));
  // The last match replaced, the find that follows has none: no message.
  run_find_replace_action(dialog_view(state), dialog, FindReplaceAction::Replace);
  EXPECT_EQ(cell_text(state, "Sheet1", "B2"), "Pineplum");
  EXPECT_FALSE(state.message_box);
  EXPECT_FALSE(state.toast);
}

TEST(FindReplaceDialog, RefusedReplaceIsShown) {
  GuiState state = find_state();
  Dialog dialog = find_dialog(state, {{"what", "apple"}, {"with", "plum"}});
  // Removing the documents after the dialog is open makes the replace commands fail, which is the
  // only way into the refusal path here. The message's wording is the engine's, so the test asks
  // only that there is some.
  state.engine.documents.clear();
  for (FindReplaceAction action : {FindReplaceAction::Replace, FindReplaceAction::ReplaceAll}) {
    // Each action has to raise its own box; one left by Replace would hide a silent ReplaceAll.
    state.message_box.reset();
    run_find_replace_action(dialog_view(state), dialog, action);
    ASSERT_TRUE(state.message_box);
    EXPECT_EQ(state.message_box->first, "Find and Replace");
    EXPECT_FALSE(state.message_box->second.empty());
    EXPECT_FALSE(state.toast);
  }
}

// The second call is made while the first dialog is still open and must replace it, with the page
// chosen afresh from the parameters: no "replace" key means the Find page.
TEST(FindReplaceDialog, OpensOnThePageAsked) {
  GuiState state = find_state();
  open_dialog(state, "find", Json{{"replace", true}});
  ASSERT_TRUE(state.dialog);
  EXPECT_EQ(state.dialog->tab, "Replace");
  EXPECT_FALSE(state.message_box);
  open_dialog(state, "find", Json::object());
  ASSERT_TRUE(state.dialog);
  EXPECT_EQ(state.dialog->tab, "Find");
}

using FindShell = testing::DialogShell;

TEST(FindReplaceDialogFrames, EnterFindsNextAndThePagesKeepTheirTexts) {
  FindShell shell;
  // D4 holds the only "x", so landing on {3, 3} later can only come from the search.
  ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "D4"}, {"input", "x"}}));
  open_dialog(shell.state, "find", Json{{"replace", true}});
  ASSERT_TRUE(shell.state.dialog);
  shell.state.dialog->values["what"] = "x";
  shell.state.dialog->values["with"] = "kept";
  // Leaves the page without a stored scope, so that drawing it has to write the default.
  shell.state.dialog->values.erase("within");
  shell.frame();
  ASSERT_TRUE(shell.state.dialog);
  EXPECT_EQ(shell.state.dialog->values["within"], "sheet") << "stored back even when absent";
  shell.state.dialog->tab = "Find";
  shell.frame();
  ASSERT_TRUE(shell.state.dialog);
  EXPECT_EQ(shell.state.dialog->values["with"], "kept") << "the hidden page keeps its text";

  // The key goes through a whole frame, so this covers the dialog's own handling of Enter as well
  // as the search.
  shell.frame({tk::KeyEvent{tk::Key::Enter, std::nullopt, true, false, {}}});
  ASSERT_TRUE(shell.state.dialog) << "Enter finds; it never closes this dialog";
  EXPECT_EQ(engine::active_document_or_null(shell.state.engine)->selection.active, (core::CellRef{3, 3}));
  EXPECT_FALSE(shell.state.message_box);
}

TEST(FindReplaceDialogFrames, DrawsAManyRowListAtOneAndTwoPixelsPerPoint) {
  for (float ppp : {1.0f, 2.0f}) {
    FindShell shell;
    open_dialog(shell.state, "find", Json{{"replace", true}});
    ASSERT_TRUE(shell.state.dialog);
    // The rows are made by hand and put straight into the result, so the test measures drawing a
    // long list and needs no document with 100,000 matches.
    Json rows = Json::array();
    for (int i = 0; i < 100000; ++i)
      rows.push_back(Json{{"sheet", "Sheet1"}, {"cell", "A" + std::to_string(i + 1)}, {"value", "v"}});
    // Braced lists are evaluated left to right, so the count is read before the rows are moved
    // away. The other order would store a count taken from an emptied array.
    shell.state.dialog->result = Json{{"count", rows.size()}, {"results", std::move(rows)}};
    tk::FullOutput out = shell.frame({}, ppp);
    ASSERT_TRUE(shell.state.dialog);
    EXPECT_FALSE(out.meshes.empty());
    EXPECT_FALSE(shell.state.message_box);
  }
}

}  // namespace
}  // namespace ui

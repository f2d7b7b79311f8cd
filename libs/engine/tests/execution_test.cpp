/*
 * Runs small handlers through execute_command, and built-in ids through engine_execute, to pin
 * down what happens around a handler. The handlers publish a workbook, fail, throw or touch
 * several documents, and the tests then read the results from the documents' undo and redo stacks,
 * their version counters and the engine's journal. A test usually keeps the workbook pointer from
 * before the run and compares it afterwards, because a changed pointer is what counts as an edit.
 * Later tests run commands inside commands, where the engine's running counters decide which level
 * records the undo step and which journal entries are nested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/command_lookup.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "engine_test_support.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::publish_number;

// A record run through execute_command with a handler of the test's own.
CommandSpec test_spec(Handler handler, bool journal, bool undo, Precondition pre = needs_workbook) {
  CommandSpec spec;
  spec.id = "test.command";
  // The two trailing ellipses are deliberate: the undo entry is expected to carry the label "Test
  // Command", so this also checks that they are stripped.
  spec.label = "Test Command\u2026\u2026";
  spec.params = "{}";
  spec.precondition = pre;
  spec.handler = handler;
  spec.journal = journal;
  spec.undo = undo;
  return spec;
}

void publish_edit(Engine& engine) {
  Document& doc = *active_document(engine).value();
  // The written number follows the document version, so repeated top-level runs write different
  // values: a fresh document is at version 1 and gets 1, the next run gets 2.
  publish_number(doc, 0, 0, double(doc.version));
  // Moves the selection as well, so a test that set another cell beforehand can tell a saved or
  // restored selection from the one left by the handler.
  doc.selection = selection_at(core::CellRef{4, 4});
}

CommandResult edit_a1(Engine& engine, const json&) {
  publish_edit(engine);
  return json("done");
}

// Succeeds with the workbook pointer untouched, which separates "the command succeeded" from "the
// command edited something".
CommandResult change_nothing(Engine&, const json&) { return json(nullptr); }

CommandResult move_selection(Engine& engine, const json&) {
  active_document(engine).value()->selection = selection_at(core::CellRef{9, 9});
  return json(nullptr);
}

// Reports failure by returning an error after the edit is already in place. Unlike a throw, this
// does not roll the workbook back.
CommandResult edit_then_fail(Engine& engine, const json&) {
  publish_edit(engine);
  return failed_error("refused after publishing");
}

CommandResult refuse(Engine&, const json&) { return invalid_params_error("test.command", "missing `x`"); }

// Changes both the document and a preference before throwing, so a test can see how far the
// rollback reaches.
CommandResult edit_then_throw(Engine& engine, const json&) {
  publish_edit(engine);
  engine.prefs.user_name = "changed before the failure";
  throw std::runtime_error("boom");
}

// An int does not derive from std::exception, so only a catch-all handler can stop it, and there
// is no what() text to report.
CommandResult throw_non_standard(Engine& engine, const json&) {
  publish_edit(engine);
  throw 42;
}

CommandResult edit_every_document(Engine& engine, const json&) {
  for (Document& doc : engine.documents) publish_number(doc, 1, 1, 1);
  return json(nullptr);
}

CommandResult add_a_document(Engine& engine, const json&) {
  create_blank_document(engine);
  return json(nullptr);
}

// Publishes to the document before removing it, so the changed document no longer exists when
// versions are counted. Removal shifts the later documents down by one index.
CommandResult close_first_document(Engine& engine, const json&) {
  publish_number(engine.documents[0], 1, 1, 1);
  remove_document(engine, 0);
  return json(nullptr);
}

using testing_support::error_or_empty;

TEST(EngineError, DisplayTexts) {
  struct Case {
    EngineError error;
    const char* text;
  };
  const Case cases[] = {
      {unknown_command_error("a.b"), "unknown command `a.b`"},
      {unavailable_error("edit.undo", "nothing to undo"),
       "command `edit.undo` is not available right now: nothing to undo"},
      {invalid_params_error("sheet", "no sheet named `X`"),
       "invalid parameters for `sheet`: no sheet named `X`"},
      {no_workbook_error(), "no workbook open"},
      {failed_error("You can't change part of an array."), "You can't change part of an array."},
      {internal_error("x", "boom"), "internal error in `x` (the workbook was kept as it was): boom"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine_error_display(c.error), c.text);
}

TEST(Execute, UnknownIdsAndUnavailableCommands) {
  Engine engine = engine_with_blank();
  // Ids are matched exactly: a capital letter here, or a leading space in the next call, is enough
  // to make the id unknown.
  EXPECT_EQ(error_or_empty(engine_execute(engine, "Home.bold", json::object())),
            "unknown command `Home.bold`");
  EXPECT_EQ(error_or_empty(engine_execute(engine, " edit.undo", json::object())),
            "unknown command ` edit.undo`");
  EXPECT_EQ(error_or_empty(engine_execute(engine, "edit.undo", json::object())),
            "command `edit.undo` is not available right now: nothing to undo");
  // Null parameters do not get in the way of the availability check, which still gives its own
  // reason.
  EXPECT_EQ(error_or_empty(engine_execute(engine, "edit.redo", nullptr)),
            "command `edit.redo` is not available right now: nothing to redo");
  EXPECT_TRUE(engine.journal.empty());

  // The text variant hands back the finished display string as its error, with the same wording as
  // the structured error above.
  auto text = engine_execute_text(engine, "edit.undo", json::object());
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "command `edit.undo` is not available right now: nothing to undo");
}

TEST(Execute, WithoutDocumentWorkbookCommandsNameThemselves) {
  // A new engine starts without a document, so the workbook precondition fails before any handler
  // runs.
  Engine engine = engine_new();
  EXPECT_EQ(error_or_empty(engine_execute(engine, "edit.undo", json::object())),
            "command `edit.undo` is not available right now: no workbook open");
  CommandSpec spec = test_spec(change_nothing, true, true);
  EXPECT_EQ(error_or_empty(execute_command(engine, spec, json::object())),
            "command `test.command` is not available right now: no workbook open");
  EXPECT_TRUE(engine.journal.empty());

  // This command works with no document open, so the refusal above belongs to the precondition of
  // each command and not to the engine as a whole.
  auto addins = engine_execute(engine, "home.addIns", json::object());
  ASSERT_TRUE(addins);
  EXPECT_EQ(addins.value()["addIns"], json::array());
}

TEST(Execute, ACommandWithoutHandlerChangesNothing) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  WorkbookPtr before = doc.workbook;
  // Both flags are set, so an empty journal and undo stack can only come from the missing handler.
  CommandSpec spec = test_spec(nullptr, true, true);
  EXPECT_EQ(error_or_empty(execute_command(engine, spec, json::object())),
            "command `test.command` is not available right now: not available in this build");
  EXPECT_TRUE(engine.journal.empty());
  EXPECT_TRUE(doc.undo.empty());
  EXPECT_EQ(doc.version, 1u);
  EXPECT_EQ(doc.workbook, before);
}

TEST(Execute, NullParametersAreJournalledAsAnEmptyObject) {
  Engine engine = engine_with_blank();
  CommandSpec spec = test_spec(change_nothing, true, false);
  ASSERT_TRUE(execute_command(engine, spec, nullptr));
  ASSERT_EQ(engine.journal.size(), 1u);
  EXPECT_EQ(engine.journal[0].id, "test.command");
  EXPECT_EQ(engine.journal[0].params, json::object());

  // Only null is replaced by an empty object; other JSON, even an array, is journalled as given.
  ASSERT_TRUE(execute_command(engine, spec, json::array({1, 2})));
  EXPECT_EQ(engine.journal[1].params, json::array({1, 2}));
}

TEST(Execute, JournalsOnlySuccessfulJournalledCommands) {
  Engine engine = engine_with_blank();
  // Each run misses one of the two conditions: the first has the journal flag but fails, the
  // second succeeds without the flag.
  EXPECT_FALSE(execute_command(engine, test_spec(refuse, true, true), json::object()));
  ASSERT_TRUE(execute_command(engine, test_spec(change_nothing, false, true), json::object()));
  EXPECT_TRUE(engine.journal.empty());
}

TEST(Execute, UndoEntryHoldsThePreviousWorkbookAndSelection) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  doc.selection = selection_at(core::CellRef{2, 3});
  WorkbookPtr before = doc.workbook;
  // Seeds the redo stack so that its clearing by a new edit can be observed.
  doc.redo.push_back(UndoEntry{"old", doc.selection, doc.workbook});

  ASSERT_TRUE(execute_command(engine, test_spec(edit_a1, true, true), json{{"x", 1}}));
  ASSERT_EQ(doc.undo.size(), 1u);
  EXPECT_EQ(doc.undo[0].workbook, before);  // the very pointer, not a copy
  EXPECT_EQ(doc.undo[0].selection, selection_at(core::CellRef{2, 3}));
  EXPECT_EQ(doc.undo[0].label, "Test Command");
  EXPECT_TRUE(doc.redo.empty());
  EXPECT_NE(doc.workbook, before);
  EXPECT_EQ(doc.version, 2u);
}

TEST(Execute, NoUndoEntryWhenTheWorkbookStaysTheSame) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  // The redo entry must survive all three runs below, since none of them replaces the workbook.
  doc.redo.push_back(UndoEntry{"kept", doc.selection, doc.workbook});
  ASSERT_TRUE(execute_command(engine, test_spec(change_nothing, true, true), json::object()));
  EXPECT_FALSE(execute_command(engine, test_spec(refuse, true, true), json::object()));
  // A command with the journal flag only never pushes, even when the
  // selection moves.
  ASSERT_TRUE(execute_command(engine, test_spec(move_selection, true, false), json::object()));
  EXPECT_TRUE(doc.undo.empty());
  EXPECT_EQ(doc.redo.size(), 1u);
  EXPECT_EQ(doc.version, 1u);
}

TEST(Execute, AHandlerThatPublishesThenFailsStillLeavesUndoAndVersion) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  auto r = execute_command(engine, test_spec(edit_then_fail, true, true), json::object());
  EXPECT_EQ(error_or_empty(r), "refused after publishing");
  EXPECT_TRUE(engine.journal.empty());
  // The edit stays in the document although the command failed, so it needs an undo step and a new
  // version even without a journal entry.
  EXPECT_EQ(doc.undo.size(), 1u);
  EXPECT_EQ(doc.version, 2u);
}

TEST(Execute, UndoStackKeepsTheNewestHundred) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  CommandSpec spec = test_spec(edit_a1, false, true);
  // Index i holds the workbook after i runs, with index 0 the starting one, so 101 runs fill
  // indexes 0 to 101.
  std::vector<WorkbookPtr> workbooks{doc.workbook};
  for (int i = 0; i < 101; ++i) {
    ASSERT_TRUE(execute_command(engine, spec, json::object()));
    workbooks.push_back(doc.workbook);
  }
  ASSERT_EQ(doc.undo.size(), 100u);
  // The first change can no longer be undone: the oldest entry is the
  // workbook after it.
  EXPECT_EQ(doc.undo.front().workbook, workbooks[1]);
  // Each entry holds the workbook from before its run, so 101 runs push workbooks 0 to 100.
  // Dropping the oldest leaves 1 to 100, and the version goes from 1 to 1 + 101 = 102.
  EXPECT_EQ(doc.undo.back().workbook, workbooks[100]);
  EXPECT_EQ(doc.version, 102u);
}

TEST(Execute, InternalFailureRestoresWorkbookAndSelectionOnly) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  doc.selection = selection_at(core::CellRef{1, 1});
  WorkbookPtr before = doc.workbook;

  auto r = execute_command(engine, test_spec(edit_then_throw, true, true), json::object());
  EXPECT_EQ(error_or_empty(r), "internal error in `test.command` (the workbook was kept as it was): boom");
  EXPECT_EQ(doc.workbook, before);
  EXPECT_EQ(doc.selection, selection_at(core::CellRef{1, 1}));
  EXPECT_TRUE(engine.journal.empty());
  EXPECT_TRUE(doc.undo.empty());
  EXPECT_EQ(doc.version, 1u);
  // Other engine state keeps what the handler did to it.
  EXPECT_EQ(engine.prefs.user_name, "changed before the failure");

  // The first failure put the old workbook back, so the same pointer is still the right one to
  // compare with. The fixed word "panic" stands in for the missing message.
  r = execute_command(engine, test_spec(throw_non_standard, true, true), json::object());
  EXPECT_EQ(error_or_empty(r), "internal error in `test.command` (the workbook was kept as it was): panic");
  EXPECT_EQ(doc.workbook, before);
}

TEST(Execute, EveryChangedDocumentCountsOneVersion) {
  Engine engine = engine_with_blank();
  create_blank_document(engine);
  create_blank_document(engine);
  // Sets the active document explicitly, because the undo expectations below depend on which one
  // it is.
  engine.active = 0;
  ASSERT_TRUE(execute_command(engine, test_spec(edit_every_document, true, true), json::object()));
  for (const Document& doc : engine.documents) EXPECT_EQ(doc.version, 2u);
  // Only the active document records the undo entry.
  EXPECT_EQ(engine.documents[0].undo.size(), 1u);
  EXPECT_TRUE(engine.documents[1].undo.empty());
}

TEST(Execute, DocumentsCreatedOrClosedDuringACommandAreNotCounted) {
  Engine engine = engine_with_blank();
  ASSERT_TRUE(execute_command(engine, test_spec(add_a_document, true, false), json::object()));
  ASSERT_EQ(engine.documents.size(), 2u);
  EXPECT_EQ(engine.documents[0].version, 1u);
  // The added document keeps its starting version of 1: it has no earlier workbook to be compared
  // with.
  EXPECT_EQ(engine.documents[1].version, 1u);

  engine.active = 1;
  ASSERT_TRUE(execute_command(engine, test_spec(close_first_document, true, true), json::object()));
  ASSERT_EQ(engine.documents.size(), 1u);
  // This is the former second document, now at index 0. It was active but not edited, so the
  // change to the closed one must not be credited to it.
  EXPECT_EQ(engine.documents[0].version, 1u);
}

TEST(Execute, AnInnerCommandRecordsBeforeTheOuterOne) {
  Engine engine = engine_with_blank();
  auto outer = [](Engine& e, const json&) -> CommandResult {
    return engine_execute(e, "review.addToDictionary", json{{"word", "Varnell"}});
  };
  ASSERT_TRUE(execute_command(engine, test_spec(outer, true, false), json{{"outer", true}}));
  // Entries are appended when a command finishes, so the inner one comes first although the outer
  // one started earlier.
  ASSERT_EQ(engine.journal.size(), 2u);
  EXPECT_EQ(engine.journal[0].id, "review.addToDictionary");
  EXPECT_EQ(engine.journal[1].id, "test.command");
  EXPECT_EQ(engine.prefs.user_dictionary, std::vector<std::string>{"Varnell"});
}

// Runs edit_a1 as a command with the undo flag from inside the outer one.
CommandResult run_inner_edit(Engine& engine, const json&) {
  // Built once on the first call and reused by both inner runs and by later calls.
  static const CommandSpec inner = [] {
    CommandSpec spec = test_spec(edit_a1, true, true);
    spec.id = "test.inner";
    spec.label = "Inner";
    return spec;
  }();
  CommandResult first = execute_command(engine, inner, json{{"step", 1}});
  // Stops at the first failure and passes it on, so the outer command fails with the inner error.
  if (!first) return first;
  return execute_command(engine, inner, json{{"step", 2}});
}

TEST(Execute, ACommandRunByAnotherIsOneUndoStepAndANestedJournalEntry) {
  struct Case {
    bool outer_undo;
    size_t undo_entries;
    const char* newest_label;
  };
  // An outer command with the undo flag owns the one step; one without it
  // leaves each inner run its own.
  const Case cases[] = {{true, 1, "Test Command"}, {false, 2, "Inner"}};
  for (const Case& c : cases) {
    // A fresh engine for each case keeps the journal indexes and undo counts below independent of
    // the previous case.
    Engine engine = engine_with_blank();
    Document& doc = engine.documents[0];
    WorkbookPtr before = doc.workbook;
    ASSERT_TRUE(execute_command(engine, test_spec(run_inner_edit, true, c.outer_undo), json::object()));
    ASSERT_EQ(doc.undo.size(), c.undo_entries) << c.outer_undo;
    EXPECT_EQ(doc.undo.back().label, c.newest_label);
    // Holds in both cases: the single outer step and the first of two inner steps each start from
    // the original workbook.
    EXPECT_EQ(doc.undo.front().workbook, before);

    ASSERT_EQ(engine.journal.size(), 3u);
    EXPECT_TRUE(engine.journal[0].nested);
    EXPECT_TRUE(engine.journal[1].nested);
    EXPECT_EQ(engine.journal[2].id, "test.command");
    EXPECT_FALSE(engine.journal[2].nested);
    // Both counters must be back at zero, or the next top-level command would be treated as
    // nested.
    EXPECT_EQ(engine.running_commands, 0u);
    EXPECT_EQ(engine.running_undoable_commands, 0u);

    // The next command the user runs is not nested.
    ASSERT_TRUE(execute_command(engine, test_spec(edit_a1, true, true), json::object()));
    EXPECT_FALSE(engine.journal[3].nested);
    EXPECT_EQ(doc.undo.size(), c.undo_entries + 1);
  }
}

TEST(Execute, AThrowingInnerCommandLeavesTheRunningCountsBalanced) {
  Engine engine = engine_with_blank();
  auto outer = [](Engine& e, const json&) -> CommandResult {
    // The inner exception arrives here as an error result, so the outer handler goes on and then
    // throws itself. The counters have to unwind on both levels.
    CommandResult inner = execute_command(e, test_spec(edit_then_throw, true, true), json::object());
    EXPECT_FALSE(inner);
    throw std::runtime_error("outer failed too");
  };
  EXPECT_FALSE(execute_command(engine, test_spec(outer, true, true), json::object()));
  EXPECT_EQ(engine.running_commands, 0u);
  EXPECT_EQ(engine.running_undoable_commands, 0u);
  ASSERT_TRUE(execute_command(engine, test_spec(edit_a1, true, true), json::object()));
  // A leftover undoable count would make this edit look like part of an outer command and cost it
  // its own step. It is also journal entry 0, since neither failed command was journalled.
  EXPECT_EQ(engine.documents[0].undo.size(), 1u);
  EXPECT_FALSE(engine.journal[0].nested);
}

TEST(Execute, ThePasswordsOfAJournalledCommandAreNotKept) {
  Engine engine = engine_with_blank();
  // Puts one password at the top level and one inside a nested object, to show that the removal
  // goes below the first level.
  json params = {{"password", "s3cret"}, {"sheet", "Sheet1"}, {"options", {{"newPassword", "x"}}}};
  ASSERT_TRUE(execute_command(engine, test_spec(change_nothing, true, false), params));
  // The emptied "options" object stays; only the password keys go. The extra parentheses keep the
  // macro from splitting its argument at the commas inside the braces.
  EXPECT_EQ(engine.journal[0].params, (json{{"sheet", "Sheet1"}, {"options", json::object()}}));
}

}  // namespace
}  // namespace engine

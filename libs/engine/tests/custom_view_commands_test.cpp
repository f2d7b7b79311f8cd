// Custom views and the watch window: named views kept in the workbook, and
// cells followed whatever sheet is shown.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/stores/hidden_store.h"
#include "engine_test_support.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::error_text;
using testing_support::run_ok;

// Drives custom views and the watch window through the command layer and compares the returned
// JSON with exact values. A test starts from a blank workbook, changes it by commands, then runs
// the command under test and reads the state back from the first open document. Views live in a
// hidden store inside the workbook, so some tests write that store directly to give it content the
// save command would not produce. Undo depth is measured around several calls, because saving a
// view or watching a cell must not add an undo step.
const model::Sheet& active_sheet(const Engine& engine) {
  const model::Workbook& wb = *engine.documents[0].workbook;
  return *wb.sheets[wb.active_sheet];
}

TEST(CustomViews, SaveRecordsSheetSelectionZoomAndFreeze) {
  Engine engine = engine_with_blank();
  run_ok(engine, "home.insertSheet", {});  // now the active sheet, index 1
  run_ok(engine, "selection.set", {{"range", "A1:B2,D4"}});
  run_ok(engine, "view.zoom", {{"percent", 150}});
  const json saved = run_ok(engine, "view.customViews", {{"save", "plain"}});
  // A json object keeps its keys sorted, so the dump is a stable text to compare. The sheet is
  // stored as a zero-based index, and a view saved without frozen panes records null instead of
  // leaving the key out.
  EXPECT_EQ(saved.dump(), R"({"plain":{"freeze":null,"selection":"A1:B2,D4","sheet":1,"zoom":150}})");

  run_ok(engine, "view.freezePanes", {{"cell", "C3"}});
  // One call may save and show. The save has to run first: "plain" has no frozen panes, so showing
  // it before the save would clear them and "frozen" would record null instead of 2 and 2, the
  // rows above and columns left of C3.
  const json both = run_ok(engine, "view.customViews", {{"save", "frozen"}, {"show", "plain"}});
  EXPECT_EQ(both["frozen"]["freeze"], json::array({2, 2}));
  EXPECT_EQ(both.size(), 2u);
  // Saving leaves no undo entry.
  EXPECT_EQ(run_ok(engine, "view.customViews", {}), both);
}

// The view is saved at zoom 100 with no frozen panes. Its sheet is then frozen and zoomed to 50
// and another sheet made active, so showing the view has to undo all three.
TEST(CustomViews, ShowReplaysTheViewAndClearsFrozenPanes) {
  Engine engine = engine_with_blank();
  run_ok(engine, "selection.set", {{"range", "B2:C3"}});
  run_ok(engine, "view.customViews", {{"save", "v"}});
  run_ok(engine, "home.insertSheet", {});
  run_ok(engine, "sheet.activate", {{"sheet", 0}});
  run_ok(engine, "view.freezePanes", {{"cell", "B2"}});
  run_ok(engine, "view.zoom", {{"percent", 50}});
  run_ok(engine, "sheet.activate", {{"sheet", 1}});
  // Taken after the set-up commands, so the later difference counts just what showing the view
  // adds.
  const size_t undo_before = engine.documents[0].undo.size();

  run_ok(engine, "view.customViews", {{"show", "v"}});
  EXPECT_EQ(engine.documents[0].workbook->active_sheet, 0u);
  EXPECT_EQ(active_sheet(engine).zoom, 100);
  EXPECT_FALSE(active_sheet(engine).freeze.has_value());
  EXPECT_EQ(engine.documents[0].selection.ranges.size(), 1u);
  // Only the zoom, a command with its own undo entry, leaves one.
  EXPECT_EQ(engine.documents[0].undo.size(), undo_before + 1);

  run_ok(engine, "view.freezePanes", {{"cell", "B2"}});
  // The document's workbook is replaced as a whole: the test edits a copy and then points the
  // document at it, which bypasses the commands and their undo entries.
  auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
  // This view holds nothing but a null freeze. With no zoom to replay, showing it clears the panes
  // and the undo depth stays as it was.
  write_hidden_store(*wb, kCustomViewStoreKey, json{{"f", {{"freeze", nullptr}}}});
  engine.documents[0].workbook = wb;
  const size_t undo_now = engine.documents[0].undo.size();
  run_ok(engine, "view.customViews", {{"show", "f"}});
  EXPECT_FALSE(active_sheet(engine).freeze.has_value());
  EXPECT_EQ(engine.documents[0].undo.size(), undo_now);
}

TEST(CustomViews, ErrorsAndDeletion) {
  Engine engine = engine_with_blank();
  EXPECT_EQ(error_text(engine_execute(engine, "view.customViews", {{"show", "nope"}})),
            "invalid parameters for `view.customViews`: no such view");
  // Deleting a name that was not saved is no error; the call returns the views that remain, here
  // an empty object.
  EXPECT_EQ(run_ok(engine, "view.customViews", {{"delete", "missing"}}), json::object());
  // The store is a defined name whose formula is the JSON as a quoted string, so even an empty set
  // of views leaves "{}" there.
  EXPECT_EQ((*engine.documents[0].workbook->names).back().formula, "\"{}\"");
  run_ok(engine, "view.customViews", {{"save", "a"}});
  EXPECT_EQ(run_ok(engine, "view.customViews", {{"delete", "a"}}), json::object());

  // The helper gives "(ok)" for a call that succeeds. The same call fails once no document is
  // open, so listing views needs a workbook even though it takes no parameters.
  EXPECT_EQ(error_text(engine_execute(engine, "view.customViews", {})), "(ok)");
  engine.documents.clear();
  EXPECT_EQ(error_text(engine_execute(engine, "view.customViews", {})),
            "command `view.customViews` is not available right now: no workbook open");
}

TEST(CustomViews, ViewsFollowTheirSheetThroughInsertMoveAndDelete) {
  Engine engine = engine_with_blank();  // Sheet1
  run_ok(engine, "home.insertSheet", {{"name", "Two"}});
  run_ok(engine, "view.customViews", {{"save", "on-two"}});  // sheet 1
  run_ok(engine, "sheet.activate", {{"sheet", 0}});
  run_ok(engine, "view.customViews", {{"save", "on-one"}});  // sheet 0

  // Front goes in at index 0 and pushes Sheet1 from 0 to 1 and Two from 1 to 2; the stored indices
  // have to shift with them.
  run_ok(engine, "home.insertSheet", {{"name", "Front"}, {"before", 0}});
  json views = run_ok(engine, "view.customViews", {});
  EXPECT_EQ(views["on-one"]["sheet"], 1);
  EXPECT_EQ(views["on-two"]["sheet"], 2);

  run_ok(engine, "sheet.move", {{"sheet", 2}, {"to", 0}});  // Two, Front, Sheet1
  views = run_ok(engine, "view.customViews", {});
  EXPECT_EQ(views["on-one"]["sheet"], 2);
  EXPECT_EQ(views["on-two"]["sheet"], 0);

  // Two is now at index 0, so its view goes with it, and Sheet1 moves down from 2 to 1.
  run_ok(engine, "home.deleteSheet", {{"sheet", 0}});
  views = run_ok(engine, "view.customViews", {});
  EXPECT_FALSE(views.contains("on-two"));
  EXPECT_EQ(views["on-one"]["sheet"], 1);
  // Showing the view confirms that the adjusted index still leads to the sheet it was saved on, by
  // name and not just by number.
  run_ok(engine, "view.customViews", {{"show", "on-one"}});
  EXPECT_EQ(active_sheet(engine).name, "Sheet1");
}

TEST(CustomViews, ViewOfAMissingSheetFailsWithTheActivationError) {
  Engine engine = engine_with_blank();
  auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
  write_hidden_store(
      *wb, kCustomViewStoreKey,
      json{{"far", {{"sheet", 1'000'000'000'000ull}}}, {"odd", {{"freeze", "x"}, {"zoom", -3}}}});
  engine.documents[0].workbook = wb;
  // The stored index does not fit in 32 bits. It must make the call fail, not be cut down to the
  // index of some real sheet.
  EXPECT_FALSE(engine_execute(engine, "view.customViews", {{"show", "far"}}).ok());
  // Panes are frozen first so that the clearing by "odd" can be seen.
  run_ok(engine, "view.freezePanes", {{"cell", "B2"}});
  run_ok(engine, "view.customViews", {{"show", "odd"}});  // wrong kinds: zoom skipped, freeze cleared
  EXPECT_FALSE(active_sheet(engine).freeze.has_value());
}

TEST(WatchWindow, AddRemoveAndEntries) {
  Engine engine = engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "B5"}, {"input", "=1/0"}});
  // Gives the first cell a value of its own: an unreadable address that fell back to A1 would show
  // 7 where #REF! is expected.
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "7"}});
  run_ok(engine, "home.insertSheet", {{"name", "Other"}});
  run_ok(engine, "cell.set", {{"cell", "B5"}, {"input", "other"}});

  struct Case {
    json params;
    json expected;
  };
  // The cases share one engine and run in order, each starting from the list the one before it
  // left. Adding a listed text again makes no second row. When one call adds and removes the same
  // text, the entry ends up gone, so the add is applied before the remove. A plain B5 is read on
  // the active sheet, Other.
  const Case cases[] = {
      {{{"add", "sheet1!B5"}},
       json::parse(R"([{"cell": "sheet1!B5", "formula": "=1/0", "value": "#DIV/0!"}])")},
      {{{"add", "sheet1!B5"}},
       json::parse(R"([{"cell": "sheet1!B5", "formula": "=1/0", "value": "#DIV/0!"}])")},
      {{{"add", "B5"}}, json::parse(R"([{"cell": "sheet1!B5", "formula": "=1/0", "value": "#DIV/0!"},
                      {"cell": "B5", "formula": null, "value": "other"}])")},
      {{{"add", "Gone!B5"}, {"remove", "B5"}},
       json::parse(R"([{"cell": "sheet1!B5", "formula": "=1/0", "value": "#DIV/0!"},
                      {"cell": "Gone!B5", "formula": null, "value": "#REF!"}])")},
      {{{"add", "Sheet1!nonsense"}, {"remove", "Sheet1!nonsense"}},
       json::parse(R"([{"cell": "sheet1!B5", "formula": "=1/0", "value": "#DIV/0!"},
                      {"cell": "Gone!B5", "formula": null, "value": "#REF!"}])")},
      // An entry goes only by its exact text, letter case included.
      {{{"remove", "SHEET1!b5"}},
       json::parse(R"([{"cell": "sheet1!B5", "formula": "=1/0", "value": "#DIV/0!"},
                      {"cell": "Gone!B5", "formula": null, "value": "#REF!"}])")},
      {{{"remove", "sheet1!B5"}}, json::parse(R"([{"cell": "Gone!B5", "formula": null, "value": "#REF!"}])")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run_ok(engine, "formulas.watchWindow", c.params), c.expected) << c.params;

  run_ok(engine, "formulas.watchWindow", {{"add", "Sheet1!nonsense"}});
  EXPECT_EQ(run_ok(engine, "formulas.watchWindow", {}).back()["value"], "#REF!");  // not the sheet's first cell
}

// Each entry as the window shows it: the value as text, the formula as
// entered, a sheet named in any case, and text that is not one address or a
// sheet that no longer exists as #REF!.
TEST(WatchWindow, EntriesShowValueTextAndFormula) {
  Engine engine = engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "=1+1"}});
  run_ok(engine, "cell.set", {{"cell", "B5"}, {"input", "#N/A"}});
  run_ok(engine, "home.insertSheet", {{"name", "Q1 Sales"}});
  run_ok(engine, "cell.set", {{"cell", "B5"}, {"input", "0.1"}});
  // Back to the first sheet, so that entries without a sheet name read its cells: B5 is then #N/A
  // and not 0.1.
  run_ok(engine, "sheet.activate", {{"sheet", 0}});
  struct Case {
    const char* entry;
    json row;
  };
  // A typed constant, even an error such as #N/A, has a null formula. An empty cell shows empty
  // text, which sets it apart from an address that cannot be resolved.
  const Case cases[] = {
      {"'q1 sales'!b5", {{"cell", "'q1 sales'!b5"}, {"formula", nullptr}, {"value", "0.1"}}},
      {"B5", {{"cell", "B5"}, {"formula", nullptr}, {"value", "#N/A"}}},
      {"B5x", {{"cell", "B5x"}, {"formula", nullptr}, {"value", "#REF!"}}},
      {"Sheet1!", {{"cell", "Sheet1!"}, {"formula", nullptr}, {"value", "#REF!"}}},
      {"$A$1", {{"cell", "$A$1"}, {"formula", "=1+1"}, {"value", "2"}}},
      {"C9", {{"cell", "C9"}, {"formula", nullptr}, {"value", ""}}},
      {"Nowhere!B5", {{"cell", "Nowhere!B5"}, {"formula", nullptr}, {"value", "#REF!"}}},
  };
  for (const Case& c : cases) {
    // Entries pile up over the loop and a new one goes to the end, so the last row belongs to this
    // case.
    const json list = run_ok(engine, "formulas.watchWindow", {{"add", c.entry}});
    // Stops here on an empty list, since back() needs at least one element.
    ASSERT_TRUE(list.is_array() && !list.empty()) << c.entry;
    EXPECT_EQ(list.back(), c.row) << c.entry;
  }
}

TEST(WatchWindow, ListSurvivesUndoAndLeavesNoUndoEntry) {
  Engine engine = engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "1"}});
  const size_t undo_before = engine.documents[0].undo.size();
  // Holding the pointer lets the next check compare identity: a call without parameters must leave
  // the very same workbook in place, not an equal copy.
  const WorkbookPtr before = engine.documents[0].workbook;
  run_ok(engine, "formulas.watchWindow", {});
  EXPECT_EQ(engine.documents[0].workbook, before);  // no parameters: untouched
  run_ok(engine, "formulas.watchWindow", {{"add", "A1"}});
  EXPECT_EQ(engine.documents[0].undo.size(), undo_before);
  // The step undone is the cell entry, made before A1 was watched. The list must outlive the
  // return to that earlier state, and its row then shows A1 as empty.
  run_ok(engine, "edit.undo", {});
  EXPECT_EQ(run_ok(engine, "formulas.watchWindow", {}),
            json::parse(R"([{"cell": "A1", "formula": null, "value": ""}])"));
}

}  // namespace
}  // namespace engine

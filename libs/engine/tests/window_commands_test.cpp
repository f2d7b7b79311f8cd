// Windows (the engine's open documents), split, rulers and sheet view modes.

#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::error_text;
using testing_support::input_text_at;
using testing_support::run_ok;

// Reads the flags through the command's own answer, not from the documents, so element i is the
// window listed at place i and the listing is tested along with hiding.
std::vector<bool> hidden_flags(Engine& engine) {
  std::vector<bool> flags;
  for (const json& w : run_ok(engine, "view.switchWindows", {})) flags.push_back(w["hidden"].get<bool>());
  return flags;
}

TEST(Windows, NewWindowIsAnIndependentCopyWithTheSelection) {
  Engine engine = engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "1"}});
  run_ok(engine, "selection.set", {{"range", "B2:C3"}});
  // The answer is the index of the new window. The new window also becomes the active one, which
  // is why active is 2 after the second call.
  EXPECT_EQ(run_ok(engine, "view.newWindow", {}), json({{"index", 1}}));
  run_ok(engine, "view.newWindow", {});
  EXPECT_EQ(engine.active, 2u);
  // Each window is numbered after the workbook; the document keeps its name.
  EXPECT_EQ(document_window_title(engine.documents[0]), "Book1:1");
  EXPECT_EQ(document_window_title(engine.documents[1]), "Book1:2");
  EXPECT_EQ(document_window_title(engine.documents[2]), "Book1:3");
  EXPECT_EQ(engine.documents[2].title, "Book1");
  EXPECT_EQ(engine.documents[2].selection, engine.documents[0].selection);
  // A copy of unsaved work is unsaved too: closing it asks.
  EXPECT_TRUE(engine.documents[0].dirty());
  EXPECT_TRUE(engine.documents[2].dirty());
  // The copy takes over the content, the selection and the unsaved state but not the history, so
  // nothing done before the window was opened can be undone in it.
  EXPECT_TRUE(engine.documents[2].undo.empty());

  // This edit goes to the active window, the third, so the first must still show 1.
  run_ok(engine, "cell.set", {{"cell", "A1"}, {"input", "2"}});
  EXPECT_EQ(input_text_at(engine, 0, "A1"), "1");  // the first window is untouched

  // Both sides are compared as parsed JSON, so key order and spacing do not matter, but the order
  // of the windows does. The titles are the numbered window titles, not the document's own
  // "Book1".
  EXPECT_EQ(run_ok(engine, "view.switchWindows", {}), json::parse(R"([
    {"active": false, "hidden": false, "index": 0, "title": "Book1:1"},
    {"active": false, "hidden": false, "index": 1, "title": "Book1:2"},
    {"active": true, "hidden": false, "index": 2, "title": "Book1:3"}])"));
}

TEST(Windows, HideAndUnhide) {
  Engine engine = engine_with_blank();
  run_ok(engine, "view.hideWindow", {});
  // With a single window there is no other to turn to, so it stays active although it is hidden.
  EXPECT_EQ(engine.active, 0u);
  EXPECT_EQ(hidden_flags(engine), std::vector<bool>{true});
  run_ok(engine, "view.unhideWindow", {});
  EXPECT_EQ(hidden_flags(engine), std::vector<bool>{false});

  run_ok(engine, "view.newWindow", {});
  run_ok(engine, "view.newWindow", {});
  // No index is given, yet three calls leave all three windows hidden, so each call must have
  // hidden a different one.
  for (int i = 0; i < 3; ++i) run_ok(engine, "view.hideWindow", {});
  EXPECT_EQ(engine.active, 0u);  // every window hidden: the first is active
  EXPECT_EQ(hidden_flags(engine), (std::vector<bool>{true, true, true}));

  // Unhiding a window also makes it the active one, here moving active from 0 to 2.
  run_ok(engine, "view.unhideWindow", {{"index", 2}});
  EXPECT_EQ(engine.active, 2u);
  // An index past the end is accepted and does nothing, while 1e30 is refused as a wrong type. The
  // flags checked after both show that neither unhid a window.
  run_ok(engine, "view.unhideWindow", {{"index", 99}});
  EXPECT_EQ(engine.active, 2u);
  testing_support::expect_type_refused(engine, "view.unhideWindow", {{"index", 1e30}}, "index");
  EXPECT_EQ(hidden_flags(engine), (std::vector<bool>{true, true, false}));
  // Windows 0 and 1 are still hidden at this point, and the later one, 1, comes back.
  run_ok(engine, "view.unhideWindow", {});  // none given: the last hidden
  EXPECT_EQ(hidden_flags(engine), (std::vector<bool>{true, false, false}));

  // With no documents the listing still succeeds with an empty array, whereas hiding needs a
  // workbook and is refused.
  engine.documents.clear();
  EXPECT_EQ(run_ok(engine, "view.switchWindows", {}), json::array());
  EXPECT_EQ(error_text(engine_execute(engine, "view.hideWindow", {})),
            "command `view.hideWindow` is not available right now: no workbook open");
}

TEST(Windows, RulerAnswersTheNewState) {
  Engine engine = engine_with_blank();
  struct Case {
    json params;
    bool on;
  };
  // The cases share one engine and depend on their order. The ruler starts on, so three calls
  // without `on` give false, true, false. An explicit value sets the state instead of flipping it,
  // which is why true twice in a row stays true.
  const Case cases[] = {
      {json::object(), false}, {json::object(), true}, {json::object(), false},
      {{{"on", true}}, true},  {{{"on", true}}, true}, {{{"on", false}}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run_ok(engine, "view.ruler", c.params), json({{"on", c.on}})) << c.params;
  EXPECT_EQ(error_text(engine_execute(engine, "view.ruler", {{"on", "yes"}})),
            "invalid parameters for `view.ruler`: `on` must be true or false");
}

TEST(Windows, SplitTogglesFrozenPanesAtTheActiveCell) {
  Engine engine = engine_with_blank();
  run_ok(engine, "selection.set", {{"range", "C4"}});
  run_ok(engine, "view.split", {});
  // The lambda looks the sheet up anew on each call, because an edit can put another workbook in
  // the document and a reference kept from before would not show it.
  const auto& freeze = [&] { return engine.documents[0].workbook->sheets[0]->freeze; };
  // The pair counts rows, then columns, before the active cell: C4 has rows 1 to 3 above it and
  // columns A and B to its left, giving 3 and 2.
  EXPECT_EQ(freeze(), (std::optional<std::pair<uint32_t, uint32_t>>{{3, 2}}));
  run_ok(engine, "view.split", {});
  EXPECT_FALSE(freeze().has_value());
}

TEST(SheetViewMode, SetsTheModeAndKeepsACleanDocumentClean) {
  Engine engine = engine_with_blank();
  // The inserted sheet becomes the active one, so the first case below, which names no sheet, must
  // land on index 1.
  run_ok(engine, "home.insertSheet", {{"name", "Two"}});
  engine.documents[0].saved = engine.documents[0].workbook;  // as if just saved
  const size_t undo_before = engine.documents[0].undo.size();
  struct Case {
    const char* id;
    json params;
    const char* view;
    size_t sheet;
    model::SheetView mode;
  };
  // The three cases choose the sheet in three ways: the active sheet by default, the name in
  // `sheet`, and the sheet part of `range`. The last one also takes "Two" back from page layout to
  // normal.
  const Case cases[] = {
      {"view.pageLayout", json::object(), "pageLayout", 1, model::SheetView::PageLayout},
      {"view.pageBreakPreview",
       {{"sheet", "Sheet1"}},
       "pageBreakPreview",
       0,
       model::SheetView::PageBreakPreview},
      {"view.normal", {{"range", "Two!A1"}}, "normal", 1, model::SheetView::Normal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_ok(engine, c.id, c.params), json({{"view", c.view}})) << c.id;
    EXPECT_EQ(engine.documents[0].workbook->sheets[c.sheet]->view, c.mode) << c.id;
    // The mode is kept in the workbook's sheet, yet changing it must neither mark the document
    // unsaved nor, as checked after the loop, add an undo step. The saved workbook is set just
    // once, so the state has to hold across all three changes.
    EXPECT_FALSE(engine.documents[0].dirty()) << c.id;
  }
  EXPECT_EQ(engine.documents[0].undo.size(), undo_before);
  // The workbook has two sheets, so 9 matches none and the command must fail, not fall back to the
  // active sheet.
  EXPECT_FALSE(engine_execute(engine, "view.normal", {{"sheet", 9}}).ok());
}

}  // namespace
}  // namespace engine

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/cmd/edit/undo_redo.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/undo.h"
#include "engine_test_support.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::error_text;
using testing_support::publish_number;
using testing_support::run_ok;

// Three recorded edits: workbooks w[0] (original) to w[3], selections at
// (i, i) before edit i+1.
struct History {
  Engine engine = engine_with_blank();
  std::vector<WorkbookPtr> w;
  Document& doc() { return engine.documents[0]; }

  History() {
    w.push_back(doc().workbook);
    for (uint32_t i = 0; i < 3; ++i) {
      doc().selection = selection_at(core::CellRef{i, i});
      WorkbookPtr before = doc().workbook;
      publish_number(doc(), 0, 0, i + 1);
      record_undo(doc(), UndoEntry{"Edit " + std::to_string(i + 1), doc().selection, before});
      w.push_back(doc().workbook);
    }
    doc().selection = selection_at(core::CellRef{9, 9});
  }
};

TEST(UndoLabel, DropsEveryTrailingEllipsis) {
  struct Case {
    const char* label;
    const char* expected;
  };
  const Case cases[] = {
      {"Paste Special\u2026", "Paste Special"}, {"Sort", "Sort"},       {"\u2026\u2026", ""},
      {"A\u2026b\u2026\u2026", "A\u2026b"},     {"Dots...", "Dots..."},
  };
  for (const Case& c : cases) EXPECT_EQ(undo_label(c.label), c.expected);
}

TEST(Undo, StepsCountOnlyAsNonNegativeIntegers) {
  struct Case {
    json params;
    size_t undone;
    const char* label;
  };
  const Case cases[] = {
      {json::object(), 1, "Edit 3"},
      {{{"steps", 0}}, 1, "Edit 3"},
      {{{"steps", 2}}, 2, "Edit 2"},
      {{{"steps", 5}}, 3, "Edit 1"},
      {{{"steps", 18446744073709551615ull}}, 3, "Edit 1"},
  };
  // A count that is not a whole number is refused, not read as one step.
  for (const json& steps : {json(-2), json(2.5), json("2")}) {
    History h;
    EXPECT_EQ(error_text(engine_execute(h.engine, "edit.undo", {{"steps", steps}})),
              "invalid parameters for `edit.undo`: `steps` must be a whole number (0 or more)")
        << steps;
    EXPECT_EQ(h.doc().undo.size(), 3u);
  }
  for (const Case& c : cases) {
    History h;
    auto r = engine_execute(h.engine, "edit.undo", c.params);
    ASSERT_TRUE(r) << c.params.dump();
    EXPECT_EQ(r.value(), (json{{"undone", c.label}})) << c.params.dump();
    EXPECT_EQ(h.doc().undo.size(), 3 - c.undone);
    EXPECT_EQ(h.doc().redo.size(), c.undone);
    EXPECT_EQ(h.doc().workbook, h.w[3 - c.undone]);
    EXPECT_GT(h.doc().version, 1u);
  }
}

TEST(Undo, RestoresTheSelectionAndRedoGivesBackTheSamePointer) {
  History h;
  ASSERT_TRUE(engine_execute(h.engine, "edit.undo", json::object()));
  EXPECT_EQ(h.doc().workbook, h.w[2]);
  EXPECT_EQ(h.doc().selection, selection_at(core::CellRef{2, 2}));
  EXPECT_EQ(h.doc().redo.back().selection, selection_at(core::CellRef{9, 9}));

  auto r = engine_execute(h.engine, "edit.redo", json::object());
  ASSERT_TRUE(r);
  EXPECT_EQ(r.value(), (json{{"redone", "Edit 3"}}));
  EXPECT_EQ(h.doc().workbook, h.w[3]);
  EXPECT_EQ(h.doc().selection, selection_at(core::CellRef{9, 9}));
  EXPECT_TRUE(h.doc().redo.empty());
  EXPECT_EQ(h.doc().undo.size(), 3u);
  // Both are journalled and neither is itself undoable.
  ASSERT_EQ(h.engine.journal.size(), 2u);
  EXPECT_EQ(h.engine.journal[0].id, "edit.undo");
}

TEST(Undo, CountsOneVersionPerCommandNotPerStep) {
  History h;
  auto r = cmd_undo(h.engine, json{{"steps", 3}});
  ASSERT_TRUE(r);
  EXPECT_EQ(h.doc().version, 2u);
  ASSERT_TRUE(cmd_redo(h.engine, json{{"steps", 2}}));
  EXPECT_EQ(h.doc().version, 3u);
  EXPECT_EQ(h.doc().workbook, h.w[2]);
}

TEST(Undo, BackToTheSavedWorkbookIsCleanAgain) {
  History h;
  h.doc().saved = h.w[2];
  ASSERT_TRUE(h.doc().dirty());
  ASSERT_TRUE(engine_execute(h.engine, "edit.undo", json::object()));
  EXPECT_FALSE(h.doc().dirty());
}

TEST(Undo, TheWatchListSurvivesUndoAndRedo) {
  History h;
  auto wb = std::make_shared<model::Workbook>(*h.doc().workbook);
  wb->names.mut().push_back(
      model::DefinedName{"_qv_watch", std::nullopt, "\"[\"\"Sheet1!B5\"\"]\"", "", true});
  wb->names.mut().push_back(model::DefinedName{"_QV_WATCH", std::nullopt, "1", "", false});
  h.doc().workbook = wb;

  ASSERT_TRUE(engine_execute(h.engine, "edit.undo", json::object()));
  const auto& names = *h.doc().workbook->names;
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].name, "_qv_watch");
  EXPECT_EQ(names[0].formula, "\"[\"\"Sheet1!B5\"\"]\"");
  // The snapshot itself is not changed; the document holds a changed copy.
  EXPECT_NE(h.doc().workbook, h.w[2]);
  EXPECT_TRUE(h.w[2]->names->empty());

  // Without a difference the restored pointer is taken as it is.
  History plain;
  ASSERT_TRUE(engine_execute(plain.engine, "edit.undo", json::object()));
  EXPECT_EQ(plain.doc().workbook, plain.w[2]);
}

TEST(Undo, RedoIsNotCutAtAHundred) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  for (int i = 0; i < 100; ++i) {
    WorkbookPtr before = doc.workbook;
    publish_number(doc, 0, 0, i);
    record_undo(doc, UndoEntry{"E", doc.selection, before});
  }
  ASSERT_TRUE(engine_execute(engine, "edit.undo", json{{"steps", 100}}));
  EXPECT_EQ(doc.redo.size(), 100u);
  ASSERT_TRUE(engine_execute(engine, "edit.redo", json{{"steps", 100}}));
  EXPECT_EQ(doc.undo.size(), 100u);
}

TEST(Undo, EachSheetKeepsItsSelectionAcrossADeletedSheetComingBack) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  run_ok(engine, "home.insertSheet", {{"name", "Middle"}, {"before", 1}});
  run_ok(engine, "home.insertSheet", {{"name", "Last"}, {"before", 2}});
  const std::pair<const char*, core::CellRef> picks[] = {
      {"Last", core::CellRef{2, 2}}, {"Middle", core::CellRef{1, 1}}, {"Sheet1", core::CellRef{5, 0}}};
  for (const auto& [sheet, cell] : picks) {
    run_ok(engine, "sheet.activate", {{"sheet", sheet}});
    doc.selection = selection_at(cell);
  }

  run_ok(engine, "home.deleteSheet", {{"sheet", "Middle"}});
  run_ok(engine, "sheet.activate", {{"sheet", "Sheet1"}});
  run_ok(engine, "edit.undo", json::object());  // the deletion (activating is not undone)
  ASSERT_EQ(doc.workbook->sheets.size(), 3u);
  for (const auto& [sheet, cell] : picks) {
    run_ok(engine, "sheet.activate", {{"sheet", sheet}});
    EXPECT_EQ(doc.selection, selection_at(cell)) << sheet;
  }

  // Redo deletes the sheet again, and the sheets after it keep theirs.
  run_ok(engine, "edit.redo", json::object());
  run_ok(engine, "sheet.activate", {{"sheet", "Last"}});
  EXPECT_EQ(doc.selection, selection_at(core::CellRef{2, 2}));
}

// Pushes one recorded change labelled `label`, as a command would.
void push_change(Document& doc, const std::string& label, double value) {
  WorkbookPtr before = doc.workbook;
  publish_number(doc, 0, 0, value);
  record_undo(doc, UndoEntry{label, doc.selection, before});
}

TEST(LiveUndo, AGestureLeavesOneEntryHoldingTheWorkbookFromBeforeIt) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  push_change(doc, "Column Width", 1);  // an earlier resize with the same label stays apart
  const WorkbookPtr before_gesture = doc.workbook;
  LiveUndoRun run = live_undo_run(doc);
  coalesce_live_undo(doc, run);  // a frame whose command changed nothing
  for (int frame = 0; frame < 5; ++frame) {
    push_change(doc, "Column Width", 10 + frame);
    coalesce_live_undo(doc, run);
  }
  ASSERT_EQ(doc.undo.size(), 2u);
  EXPECT_EQ(doc.undo.back().workbook, before_gesture);
  ASSERT_TRUE(engine_execute(engine, "edit.undo", json::object()));
  EXPECT_EQ(doc.workbook, before_gesture);
}

TEST(LiveUndo, OnlyTheSameCommandDirectlyAfterTheFirstFolds) {
  struct Case {
    const char* name;
    std::vector<std::string> labels;  // the run's commands in order
    size_t entries;
  } cases[] = {
      {"same label", {"Zoom", "Zoom", "Zoom"}, 1},
      {"another command", {"Zoom", "Row Height"}, 2},
      {"folding stops after another command", {"Zoom", "Row Height", "Zoom"}, 3},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_blank();
    Document& doc = engine.documents[0];
    LiveUndoRun run = live_undo_run(doc);
    double v = 0;
    for (const std::string& label : c.labels) {
      push_change(doc, label, ++v);
      coalesce_live_undo(doc, run);
    }
    EXPECT_EQ(doc.undo.size(), c.entries) << c.name;
  }
}

TEST(LiveUndo, AnUndoInTheMiddleEndsTheFolding) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  LiveUndoRun run = live_undo_run(doc);
  push_change(doc, "Zoom", 1);
  coalesce_live_undo(doc, run);
  ASSERT_TRUE(engine_execute(engine, "edit.undo", json::object()));
  const WorkbookPtr after_undo = doc.workbook;
  push_change(doc, "Zoom", 2);
  coalesce_live_undo(doc, run);
  ASSERT_EQ(doc.undo.size(), 1u);
  EXPECT_EQ(doc.undo.back().workbook, after_undo);
}

// The one entry a gesture leaves takes back all its changes: undoing it is
// held to the cells every one of them moved. While a person types into B5,
// a folded pair whose second change shifted cells of B5's row is refused,
// though the first alone moved nothing near it.
TEST(LiveUndo, AFoldedEntryMovesTheCellsOfEveryChangeItTakesBack) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  // Something below A9 for the first shift to move: a shift that moves
  // nothing is no change and leaves no step to fold.
  run_ok(engine, "cell.set", {{"cell", "A12"}, {"input", "1"}});
  LiveUndoRun run = live_undo_run(doc);
  for (const char* at : {"A9", "A1"}) {
    run_ok(engine, "home.insertCells", {{"range", at}, {"shift", "down"}});
    coalesce_live_undo(doc, run);
  }
  ASSERT_EQ(doc.undo.size(), 2u);
  engine.edit_view_held = true;
  engine.mode = CellMode::Enter;
  engine.cell_being_edited = CellBeingEdited{doc.id, 0, {4, 1}};
  const WorkbookPtr before = doc.workbook;
  const std::string error = error_text(engine_execute(engine, "edit.undo", json::object()));
  EXPECT_NE(error.find("Sheet1!B5 is being edited by a person in the window"), std::string::npos) << error;
  EXPECT_EQ(doc.workbook, before);
  EXPECT_EQ(doc.undo.size(), 2u);
}

// With a full stack every push drops the oldest entry; folding the push away
// must give it back, or a long drag would wipe the history.
TEST(LiveUndo, AFullStackKeepsItsHistory) {
  Engine engine = engine_with_blank();
  Document& doc = engine.documents[0];
  for (int i = 0; i < int(kMaxUndoEntries); ++i) push_change(doc, "Edit", i);
  const WorkbookPtr second_oldest = doc.undo[1].workbook;
  LiveUndoRun run = live_undo_run(doc);
  for (int frame = 0; frame < 300; ++frame) {
    push_change(doc, "Column Width", 1000 + frame);
    coalesce_live_undo(doc, run);
  }
  ASSERT_EQ(doc.undo.size(), kMaxUndoEntries);
  EXPECT_EQ(doc.undo.front().workbook, second_oldest);  // only the gesture's one entry pushed one out
  EXPECT_EQ(doc.undo.back().label, "Column Width");
  EXPECT_EQ(doc.undo[doc.undo.size() - 2].label, "Edit");
}

}  // namespace
}  // namespace engine

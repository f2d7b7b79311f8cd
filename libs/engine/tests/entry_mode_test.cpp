#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"

using namespace engine;
using namespace engine::testing_support;
using Json = nlohmann::json;

namespace {

// A blank book whose Sheet1!B2 holds 5, its last change, and is being typed
// into by a person.
Engine engine_editing_b2() {
  Engine engine = engine_with_blank();
  run_ok(engine, "cell.set", {{"cell", "D4"}, {"input", "1"}});
  run_ok(engine, "cell.set", {{"cell", "B2"}, {"input", "5"}});
  engine.mode = CellMode::Enter;
  engine.cell_being_edited = CellBeingEdited{engine.documents[0].id, 0, {1, 1}};
  return engine;
}

}  // namespace

TEST(EntryMode, InspectReportsTheModeTheWindowSet) {
  Engine engine = engine_editing_b2();
  for (auto [mode, name] : {std::pair{CellMode::Enter, "Enter"}, std::pair{CellMode::Edit, "Edit"},
                            std::pair{CellMode::Point, "Point"}, std::pair{CellMode::Ready, "Ready"}}) {
    engine.mode = mode;
    EXPECT_EQ(run_ok(engine, "document.inspect", Json::object())["mode"], name);
  }
}

// Every road that would change the cell under the person's hands is turned
// away whole, and the cell keeps its value.
TEST(EntryMode, AWriteToTheCellBeingEditedIsRefused) {
  struct Case {
    const char* command;
    Json params;
  };
  const Case cases[] = {
      {"cell.set", {{"cell", "B2"}, {"input", "agent"}}},
      {"cell.set", {{"cell", "Sheet1!B2"}, {"input", "=1+1"}}},
      {"range.setValues", {{"range", "A1"}, {"values", {{1, 2}, {3, 4}}}}},
      {"range.fill", {{"range", "A1:C3"}, {"input", "x"}}},
      {"edit.clearContents", {{"range", "B2"}}},
      {"edit.undo", Json::object()},
  };
  for (const Case& c : cases) {
    Engine engine = engine_editing_b2();
    const WorkbookPtr before = engine.documents[0].workbook;
    const std::string error = error_text(engine_execute(engine, c.command, c.params));
    EXPECT_NE(error.find("Sheet1!B2 is being edited by a person in the window"), std::string::npos)
        << c.command << " " << c.params << ": " << error;
    EXPECT_NE(error.find("Wait until the mode is Ready"), std::string::npos) << error;
    EXPECT_EQ(engine.documents[0].workbook, before) << c.command;
    EXPECT_EQ(input_text_at(engine, 0, "B2"), "5") << c.command;
  }
}

// Opening again a workbook whose file changed on disk reads it anew in
// place of the open copy: that replaces the edited cell too, so it is held to
// the same rule, and a reload that may stand keeps the cell guarded.
TEST(EntryMode, AReloadFromDiskLeavesTheEditedCellAlone) {
  struct Case {
    const char* cell;  // written in the copy on disk
    bool refused;
  };
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("entry_mode_reload_" + std::to_string(::getpid()) + ".xlsx");
  for (const Case c : {Case{"B2", true}, Case{"C3", false}}) {
    Engine engine = engine_editing_b2();
    const auto edited = engine.cell_being_edited;
    engine.cell_being_edited.reset();
    run_ok(engine, "file.save", {{"path", path.string()}});
    engine.cell_being_edited = edited;
    {
      Engine elsewhere = engine_with_blank();
      run_ok(elsewhere, "file.open", {{"path", path.string()}});
      run_ok(elsewhere, "cell.set", {{"cell", c.cell}, {"input", "from disk"}});
      run_ok(elsewhere, "file.save", {{"path", path.string()}, {"overwrite", true}});
    }
    const WorkbookPtr before = engine.documents[0].workbook;
    // Read again by an agent: the same workbook stays in view, so only the
    // cell decides.
    engine.edit_view_held = true;
    CommandResult reopened = engine_execute(engine, "file.open", {{"path", path.string()}});
    if (c.refused) {
      EXPECT_NE(error_text(reopened).find("Sheet1!B2 is being edited by a person in the window"),
                std::string::npos)
          << error_text(reopened);
      EXPECT_EQ(engine.documents[0].workbook, before);
    } else {
      ASSERT_TRUE(reopened) << error_text(reopened);
      EXPECT_EQ(reopened.value()["reloaded"], true) << reopened.value();
      EXPECT_EQ(input_text_at(engine, 0, "C3"), "from disk");
      const std::string error =
          error_text(engine_execute(engine, "cell.set", {{"cell", "B2"}, {"input", "agent"}}));
      EXPECT_NE(error.find("Sheet1!B2 is being edited by a person in the window"), std::string::npos)
          << error;
    }
    EXPECT_EQ(engine.documents.size(), 1u) << c.cell;
    EXPECT_EQ(input_text_at(engine, 0, "B2"), "5") << c.cell;
  }
  std::filesystem::remove(path);
}

TEST(EntryMode, OtherCellsFormatsAndOtherBooksStayWritable) {
  Engine engine = engine_editing_b2();
  run_ok(engine, "cell.set", {{"cell", "C3"}, {"input", "7"}});
  run_ok(engine, "range.setValues", {{"range", "C1"}, {"values", {{1}, {2}}}});
  run_ok(engine, "home.bold", {{"range", "B2"}, {"on", true}});
  // Writing what the cell already holds changes nothing under the person.
  run_ok(engine, "cell.set", {{"cell", "B2"}, {"input", "5"}});
  EXPECT_EQ(input_text_at(engine, 0, "C3"), "7");
  // The person's own entry: stored once the editor says nothing is edited.
  engine.mode = CellMode::Ready;
  engine.cell_being_edited.reset();
  run_ok(engine, "cell.set", {{"cell", "B2"}, {"input", "person"}});
  EXPECT_EQ(input_text_at(engine, 0, "B2"), "person");

  Engine other = engine_editing_b2();
  other.cell_being_edited->document += 1000;
  run_ok(other, "cell.set", {{"cell", "B2"}, {"input", "8"}});
}

// While another caller's command runs, the workbook and sheet of the cell a
// person types into stay in view: a command that would show another is
// turned away whole, with the text of a write to the edited cell, and leaves
// the documents, the window list and the sheet as they were. The person's
// own commands (nothing held) still switch.
TEST(EntryMode, ACommandThatWouldTakeTheEditedCellOutOfViewIsRefused) {
  const std::filesystem::path other_file =
      std::filesystem::temp_directory_path() / ("entry_mode_other_" + std::to_string(::getpid()) + ".xlsx");
  {
    Engine elsewhere = engine_with_blank();
    run_ok(elsewhere, "cell.set", {{"cell", "A3"}, {"input", "PRECIOUS"}});
    run_ok(elsewhere, "file.save", {{"path", other_file.string()}});
  }
  struct Case {
    const char* command;
    Json params;
  };
  const Case cases[] = {
      {"file.new", Json::object()},
      {"file.new", {{"sample", "budget"}}},
      {"file.open", {{"path", other_file.string()}}},
      {"file.close", {{"force", true}}},
      {"window.activate", {{"index", 1}}},
      {"view.newWindow", Json::object()},
      {"view.hideWindow", Json::object()},
      {"sheet.activate", {{"sheet", 1}}},
      {"sheet.next", Json::object()},
      {"selection.set", {{"range", "Sheet2!A1"}}},
      {"home.insertSheet", Json::object()},
  };
  auto editing_with_two_books = [] {
    Engine engine = engine_editing_b2();
    const auto edited = engine.cell_being_edited;
    engine.cell_being_edited.reset();
    run_ok(engine, "home.insertSheet", Json::object());
    run_ok(engine, "sheet.activate", {{"sheet", 0}});
    run_ok(engine, "file.new", Json::object());
    run_ok(engine, "window.activate", {{"index", 0}});
    engine.cell_being_edited = edited;
    return engine;
  };
  for (const Case& c : cases) {
    Engine engine = editing_with_two_books();
    ASSERT_GE(engine.documents[0].workbook->sheets.size(), 2u);
    const WorkbookPtr before = engine.documents[0].workbook;
    const size_t journal = engine.journal.size();
    engine.edit_view_held = true;
    const std::string error = error_text(engine_execute(engine, c.command, c.params));
    EXPECT_NE(error.find("Sheet1!B2 is being edited by a person in the window"), std::string::npos)
        << c.command << " " << c.params << ": " << error;
    EXPECT_NE(error.find("Wait until the mode is Ready"), std::string::npos) << error;
    EXPECT_EQ(engine.documents.size(), 2u) << c.command;
    EXPECT_EQ(engine.active, 0u) << c.command;
    EXPECT_TRUE(engine.hidden_windows.empty()) << c.command;
    EXPECT_EQ(engine.documents[0].workbook, before) << c.command;
    EXPECT_EQ(engine.documents[0].workbook->active_sheet, 0u) << c.command;
    EXPECT_EQ(engine.journal.size(), journal) << c.command;
    // What the caller may still do: read, and write elsewhere in view.
    run_ok(engine, "cell.set", {{"cell", "C3"}, {"input", "agent"}});
    EXPECT_EQ(input_text_at(engine, 0, "C3"), "agent");

    engine.edit_view_held = false;
    EXPECT_TRUE(engine_execute(engine, c.command, c.params)) << c.command;
  }
  std::filesystem::remove(other_file);
}

// Rows or columns inserted or deleted, cells shifted or a block sorted
// around an entry would put the person's Enter beside other data, or leave
// their formula naming other cells than they pointed at: such a change of
// another caller is refused whole. One that moves neither goes through.
TEST(EntryMode, AChangeThatMovesTheEditedCellOrWhatItPointsAtIsRefused) {
  struct Case {
    const char* command;
    Json params;
    bool refused;
  };
  const Case cases[] = {
      {"home.insertRows", {{"rows", "1:1"}}, true},
      {"home.insertRows", {{"rows", "5:6"}}, true},                             // the pointed-at D5 moves
      {"home.insertCells", {{"range", "Sheet2!C1"}, {"shift", "down"}}, true},  // Sheet2!C3 moves
      {"home.insertRows", {{"rows", "9:10"}}, false},
      {"home.deleteRows", {{"rows", "2:2"}}, true},
      {"home.deleteColumns", {{"cols", "A:A"}}, true},
      {"home.insertColumns", {{"cols", "D:D"}}, true},
      {"home.insertColumns", {{"cols", "H:H"}}, false},
      {"home.insertCells", {{"range", "B1"}, {"shift", "down"}}, true},
      // Cells beside the entry shift in its row (down or up) or its column
      // (right or left): it would stand beside other data.
      {"home.insertCells", {{"range", "A1"}, {"shift", "down"}}, true},
      {"home.insertCells", {{"range", "F1"}, {"shift", "down"}}, true},
      {"home.deleteCells", {{"range", "A1:A1"}, {"shift", "up"}}, true},
      {"home.insertCells", {{"range", "A1"}, {"shift", "right"}}, true},
      {"home.deleteCells", {{"range", "A3"}, {"shift", "left"}}, true},
      {"home.insertCells", {{"range", "F3"}, {"shift", "down"}}, false},
      {"home.deleteCells", {{"range", "A3:A4"}, {"shift", "up"}}, false},
      {"home.insertCells", {{"range", "C2"}, {"shift", "right"}}, false},
      {"data.sort", {{"range", "A1:C4"}, {"keys", {{{"column", "A"}}}}}, true},
      {"data.sort", {{"range", "D4:D6"}, {"keys", {{{"column", "D"}}}}}, true},
      {"data.sort", {{"range", "F1:G4"}, {"keys", {{{"column", "F"}}}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + std::string(" ") + c.params.dump());
    Engine engine = engine_editing_b2();
    engine.cell_being_edited.reset();
    run_ok(engine, "home.insertSheet", Json::object());
    run_ok(engine, "sheet.activate", {{"sheet", 0}});
    run_ok(engine, "range.setValues", {{"range", "A1"}, {"values", {{3, 1}, {2, nullptr}, {1, 0}}}});
    run_ok(engine, "range.setValues", {{"range", "F1"}, {"values", {{3}, {2}, {1}}}});
    run_ok(engine, "selection.set", {{"cell", "B2"}});
    engine.mode = CellMode::Point;
    engine.cell_being_edited = CellBeingEdited{
        engine.documents[0].id, 0, {1, 1}, {{"", {{4, 3}, {4, 3}}}, {"Sheet2", {{2, 2}, {2, 2}}}}};
    const WorkbookPtr before = engine.documents[0].workbook;
    engine.edit_view_held = true;
    CommandResult result = engine_execute(engine, c.command, c.params);
    if (c.refused) {
      EXPECT_NE(error_text(result).find("Sheet1!B2 is being edited by a person in the window"),
                std::string::npos)
          << error_text(result);
      EXPECT_EQ(engine.documents[0].workbook, before);
    } else {
      EXPECT_TRUE(result) << error_text(result);
      EXPECT_NE(engine.documents[0].workbook, before);
    }
  }
}

// A file is read off the frame, so it may land while a person types: the
// workbook read joins behind the cell being typed in, which stays shown,
// even in a blank book the open would otherwise replace.
TEST(EntryMode, AWorkbookThatLandsDuringAnEntryJoinsBehindIt) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("landed-" + std::to_string(::getpid()) + ".csv");
  { std::ofstream(file) << "7,8\n"; }
  for (const bool blank : {true, false}) {
    SCOPED_TRACE(blank ? "blank book" : "book with data");
    Engine engine = blank ? engine_with_blank() : engine_editing_b2();
    engine.mode = CellMode::Enter;
    engine.cell_being_edited = CellBeingEdited{engine.documents[0].id, 0, {1, 1}};
    const uint64_t typed_in = engine.documents[0].id;
    const Json opened = run_ok(engine, "file.open", {{"path", file.string()}});
    ASSERT_EQ(engine.documents.size(), 2u);
    EXPECT_EQ(engine.documents[engine.active].id, typed_in);
    EXPECT_EQ(engine.cell_being_edited->document, typed_in);
    EXPECT_NE(engine.documents[opened["index"].get<size_t>()].id, typed_in);
  }
  // With nobody typing, the open replaces the untouched blank book and is shown.
  Engine engine = engine_with_blank();
  run_ok(engine, "file.open", {{"path", file.string()}});
  EXPECT_EQ(engine.documents.size(), 1u);
  std::filesystem::remove(file);
}

// The active cell and the selection are the person's while they type: the
// next Enter moves on from them. Another caller's command that would move
// them, declared so or not, is refused and leaves them where they were.
TEST(EntryMode, AnotherCallerCannotMoveTheSelectionDuringAnEntry) {
  struct Case {
    const char* command;
    Json params;
  };
  const Case cases[] = {
      {"selection.set", {{"range", "D4"}}},       {"selection.set", {{"range", "B2:C3"}}},
      {"selection.move", {{"dr", 1}, {"dc", 0}}}, {"edit.goTo", {{"reference", "A9"}}},
      {"edit.selectAll", Json::object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + std::string(" ") + c.params.dump());
    Engine engine = engine_editing_b2();
    engine.cell_being_edited.reset();
    run_ok(engine, "selection.set", {{"cell", "B2"}});
    engine.cell_being_edited = CellBeingEdited{engine.documents[0].id, 0, {1, 1}};
    const Selection before = engine.documents[0].selection;
    engine.edit_view_held = true;
    const std::string error = error_text(engine_execute(engine, c.command, c.params));
    EXPECT_NE(error.find("Sheet1!B2 is being edited by a person in the window"), std::string::npos) << error;
    EXPECT_EQ(engine.documents[0].selection, before);
    engine.edit_view_held = false;
    EXPECT_TRUE(engine_execute(engine, c.command, c.params));
  }
}

// A dialog or menu open on the sheet shown keeps its cells in place:
// another caller's inserted or deleted lines or cells, or its sort, on that
// sheet are refused and change nothing; the same on another sheet, a cell
// edit, or anything under the recovery panel goes through.
TEST(EntryMode, CellsOfTheSheetUnderAnOpenDialogDoNotMove) {
  const std::pair<const char*, Json> moves[] = {
      {"home.insertRows", {{"rows", "1:2"}}},
      {"home.deleteColumns", {{"cols", "A:A"}}},
      {"home.insertCells", {{"range", "A1"}, {"shift", "down"}}},
      {"data.sort", {{"range", "A1:A3"}, {"keys", Json::array({{{"column", "A"}, {"order", "desc"}}})}}},
  };
  const OpenInWindow format_cells{"dialog", "formatCells", "Format Cells", true};
  const OpenInWindow panel{"panel", "documentRecovery", "Document Recovery", false};
  for (const auto& [command, params] : moves) {
    SCOPED_TRACE(command);
    Engine engine = engine_with_blank();
    run_ok(engine, "home.insertSheet", {{"before", 1}});
    run_ok(engine, "sheet.activate", {{"sheet", 0}});
    run_ok(engine, "range.setValues", {{"range", "A1"}, {"values", Json::array({{1}, {3}, {2}})}});
    engine.edit_view_held = true;
    engine.open_in_window = format_cells;
    const WorkbookPtr before = engine.documents[0].workbook;
    const std::string error = error_text(engine_execute(engine, command, params));
    EXPECT_NE(error.find("Format Cells is open in the window; nothing was changed"), std::string::npos)
        << error;
    EXPECT_EQ(engine.documents[0].workbook, before) << "the refused change was kept";
    run_ok(engine, "cell.set", {{"cell", "B1"}, {"input", "agent"}});
    run_ok(engine, "home.insertRows", {{"rows", "1:2"}, {"sheet", 1}});
    engine.open_in_window = panel;
    run_ok(engine, command, params);
  }
}

// A dialog, menu or panel the person has open is reported, and holds the
// view as an entry does: another caller may not switch, open, close or
// select under it, and is told what is open. Writes still go through.
TEST(EntryMode, WhatThePersonHasOpenIsReportedAndHoldsTheView) {
  const std::pair<OpenInWindow, const char*> opens[] = {
      {{"dialog", "formatCells", "Format Cells"}, "Format Cells is open in the window"},
      {{"panel", "recovery", "Document Recovery"}, "Document Recovery is open in the window"},
      {{"menu", "", ""}, "A menu is open in the window"},
  };
  const std::pair<const char*, Json> view_changes[] = {
      {"selection.set", {{"range", "D4"}}}, {"window.activate", {{"index", 1}}}, {"file.new", Json::object()},
      {"home.insertSheet", Json::object()}, {"file.close", {{"force", true}}},
  };
  for (const auto& [open, text] : opens) {
    SCOPED_TRACE(text);
    Engine engine = engine_with_blank();
    run_ok(engine, "file.new", Json::object());
    run_ok(engine, "window.activate", {{"index", 0}});
    engine.open_in_window = open;
    const Json inspected = run_ok(engine, "document.inspect", Json::object());
    EXPECT_EQ(inspected["mode"], "Ready");
    EXPECT_EQ(inspected["open"], (Json{{"kind", open.kind}, {"name", open.name}, {"title", open.title}}));
    engine.edit_view_held = true;
    for (const auto& [command, params] : view_changes) {
      const std::string error = error_text(engine_execute(engine, command, params));
      EXPECT_NE(error.find(text), std::string::npos) << command << ": " << error;
      EXPECT_EQ(engine.documents.size(), 2u) << command;
      EXPECT_EQ(engine.active, 0u) << command;
      EXPECT_EQ(engine.documents[0].workbook->sheets.size(), 1u) << command;
      EXPECT_EQ(engine.documents[0].selection.active, (core::CellRef{0, 0})) << command;
    }
    run_ok(engine, "cell.set", {{"cell", "C3"}, {"input", "agent"}});
    engine.open_in_window.reset();
    run_ok(engine, "selection.set", {{"range", "D4"}});
  }
}

// While a person types into Sheet1 or has a dialog open over it, a change of
// the sheet list that puts another sheet in its place (a move, copy or
// insertion there, the shown sheet deleted) or moves it elsewhere is a
// switch, and is refused as one: the person's Enter or OK would land on
// another sheet. The copied range keeps its sheet. A change that leaves the
// shown sheet where it stands goes ahead.
TEST(EntryMode, ASheetListChangeThatShowsAnotherSheetIsRefusedAsASwitch) {
  struct Case {
    const char* command;
    Json params;
    bool refused;
  };
  const Case cases[] = {
      {"sheet.move", {{"sheet", "Other"}, {"to", 0}}, true},
      {"sheet.move", {{"sheet", "Third"}, {"to", 1}}, true},
      {"sheet.move", {{"sheet", 0}, {"to", 2}}, true},
      {"sheet.move", {{"sheet", "Other"}, {"to", 0}, {"copy", true}}, true},
      {"home.insertSheet", {{"before", 0}}, true},
      {"home.deleteSheet", {{"sheet", 0}}, true},
      {"sheet.hide", {{"sheet", 0}}, true},
      {"home.deleteSheet", {{"sheet", "Third"}}, false},
      {"sheet.rename", {{"sheet", 0}, {"name", "Renamed"}}, false},
  };
  const std::optional<OpenInWindow> holders[] = {OpenInWindow{"dialog", "sort", "Sort", true}, std::nullopt};
  for (const std::optional<OpenInWindow>& open : holders) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.command) + " " + c.params.dump() + (open ? " under Sort" : " while typing"));
      Engine engine = engine_with_blank();
      run_ok(engine, "home.insertSheet", {{"name", "Other"}});
      run_ok(engine, "home.insertSheet", {{"name", "Third"}});
      run_ok(engine, "cell.set", {{"cell", "Other!A1"}, {"input", "copied"}});
      run_ok(engine, "edit.copy", {{"range", "Other!A1"}});
      run_ok(engine, "sheet.activate", {{"sheet", 0}});
      ASSERT_EQ(engine.clipboard->sheet, 1u);
      engine.edit_view_held = true;
      if (open)
        engine.open_in_window = *open;
      else
        engine.cell_being_edited = CellBeingEdited{engine.documents[0].id, 0, {4, 1}};
      const WorkbookPtr before = engine.documents[0].workbook;
      const CommandResult result = engine_execute(engine, c.command, c.params);
      if (!c.refused) {
        EXPECT_TRUE(result) << error_text(result);
        EXPECT_EQ(engine.documents[0].workbook->active_sheet, 0u);
        continue;
      }
      const std::string error = error_text(result);
      EXPECT_NE(error.find(open ? "Sort is open in the window; nothing was changed"
                                : "Sheet1!B5 is being edited by a person in the window"),
                std::string::npos)
          << "[" << error << "]";
      EXPECT_EQ(engine.documents[0].workbook, before) << "the refused change was kept";
      EXPECT_EQ(engine.documents[0].workbook->active_sheet, 0u);
      EXPECT_EQ(engine.clipboard->sheet, 1u) << "the copied range follows a sheet move that was undone";
    }
  }
}

// A dialog whose fields name a sheet ("=Other!$A$1", a scope "Other",
// "'My Data'!B2"), or an entry pointing at one, would name a sheet that is
// gone if another caller renamed or deleted it meanwhile: that rename or
// deletion is refused. Sheets they do not name may be renamed or deleted.
TEST(EntryMode, ASheetTheOpenDialogOrTheEntryNamesIsNotRenamedOrDeleted) {
  struct Case {
    const char* command;
    Json params;
    bool refused;
  };
  const Case cases[] = {
      {"sheet.rename", {{"sheet", "Other"}, {"name", "Renamed"}}, true},
      {"sheet.rename", {{"sheet", "other"}, {"name", "Renamed"}}, true},
      {"home.deleteSheet", {{"sheet", "Other"}}, true},
      {"sheet.rename", {{"sheet", "My Data"}, {"name", "Renamed"}}, true},
      {"sheet.rename", {{"sheet", "Third"}, {"name", "Renamed"}}, false},
      {"home.deleteSheet", {{"sheet", "Third"}}, false},
      // A rename to the same name changes nothing.
      {"sheet.rename", {{"sheet", "Other"}, {"name", "Other"}}, false},
  };
  const OpenInWindow new_name{
      "dialog", "defineName", "New Name", true, {"Total", "=Other!$A$1+'My Data'!B2"}};
  const OpenInWindow scoped{"dialog", "defineName", "New Name", true, {"Other", "=$A$1", "'my data'!C3"}};
  for (const std::optional<OpenInWindow>& open :
       {std::optional(new_name), std::optional(scoped), std::optional<OpenInWindow>()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.command) + " " + c.params.dump() +
                   (open ? " under " + open->texts[0] : " typing"));
      Engine engine = engine_with_blank();
      for (const char* name : {"Other", "Third", "My Data"})
        run_ok(engine, "home.insertSheet", {{"name", name}});
      run_ok(engine, "sheet.activate", {{"sheet", 0}});
      engine.edit_view_held = true;
      if (open) {
        engine.open_in_window = *open;
      } else {
        engine.cell_being_edited =
            CellBeingEdited{engine.documents[0].id,
                            0,
                            {1, 1},
                            {{"Other", {{0, 0}, {0, 0}}}, {"'My Data'", {{1, 1}, {1, 1}}}}};
      }
      const WorkbookPtr before = engine.documents[0].workbook;
      const CommandResult result = engine_execute(engine, c.command, c.params);
      if (!c.refused) {
        EXPECT_TRUE(result) << error_text(result);
        continue;
      }
      EXPECT_NE(error_text(result).find(open ? "New Name is open in the window"
                                             : "Sheet1!B2 is being edited by a person in the window"),
                std::string::npos)
          << error_text(result);
      EXPECT_EQ(engine.documents[0].workbook, before);
    }
  }
}

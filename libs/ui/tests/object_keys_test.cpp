// Which keys act on the cells behind a selected object, and so do nothing
// while one is selected.

#include <gtest/gtest.h>

#include <string_view>

#include "ui/keymap/key_to_command.h"
#include "ui/keymap/object_keys.h"

namespace {

TEST(ObjectKeys, CommandsThatChangeTheSelectedCells) {
  struct Case {
    std::string_view id;
    bool cells;
  } cases[] = {
      {"home.bold", true},          {"edit.fillDown", true},     {"edit.flashFill", true},
      {"edit.clearContents", true}, {"home.numberFormat", true}, {"home.borders", true},
      {"home.hideRows", true},      {"data.group", true},        {"data.filter", true},
      {"insert.table", true},       {"formulas.autoSum", true},  {"edit.undo", false},
      {"edit.redo", false},         {"file.save", false},        {"edit.selectAll", false},
      {"view.zoom", false},         {"home.insertSheet", false}, {"insert.chart", false},
      {"object.delete", false},     {"no.suchCommand", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::command_acts_on_cells(c.id), c.cells) << c.id;
}

TEST(ObjectKeys, KeyActionsOnTheActiveCell) {
  using Kind = ui::KeyAction::Kind;
  struct Case {
    ui::KeyAction action;
    bool cells;
  } cases[] = {
      {{Kind::Command, "home.italic"}, true},
      {{Kind::Command, "edit.undo"}, false},
      {{Kind::Dialog, "insertCells"}, true},
      {{Kind::Dialog, "pasteSpecial"}, true},
      {{Kind::Dialog, "find"}, false},
      {{Kind::Dialog, "goTo"}, false},
      {{Kind::EditCell}, true},
      {{Kind::InsertDate}, true},
      {{Kind::ValueFromAbove}, true},
      {{Kind::ContextMenu}, true},
      {{Kind::CellDropdown}, true},
      {{Kind::Zoom}, false},
      {{Kind::NextWindow}, false},
      {{Kind::ExtendToLastCell}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::key_action_acts_on_cells(c.action), c.cells) << int(c.action.kind) << " " << c.action.id;
}

}  // namespace

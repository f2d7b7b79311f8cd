// Which keys act on the cells behind a selected object, and so do nothing
// while one is selected.

#include <gtest/gtest.h>

#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "ui/keymap/key_to_command.h"
#include "ui/keymap/object_keys.h"

namespace {

TEST(ObjectKeys, CommandsThatChangeTheSelectedCells) {
  struct Case {
    std::string_view id;
    bool cells;
  } cases[] = {
      {"home.bold", true},
      {"edit.fillDown", true},
      {"edit.flashFill", true},
      {"edit.clearContents", true},
      {"home.numberFormat", true},
      {"home.borders", true},
      {"home.hideRows", true},
      {"data.group", true},
      {"data.filter", true},
      {"insert.table", true},
      {"formulas.autoSum", true},
      {"edit.undo", false},
      {"edit.redo", false},
      {"file.save", false},
      {"edit.selectAll", false},
      {"view.zoom", false},
      {"home.insertSheet", false},
      {"insert.chart", false},
      {"object.delete", false},
      {"no.suchCommand", false},
      // Pasted at the selection or cut from it.
      {"edit.paste", true},
      {"edit.pasteSpecial", true},
      {"edit.cut", true},
      {"home.insertCopiedCells", true},
      {"insert.symbol", true},
      // A whole sheet, named by a range's sheet at most, or the view.
      {"sheet.rename", false},
      {"sheet.tabColor", false},
      {"home.deleteSheet", false},
      {"sheet.hide", false},
      {"view.freezePanes", false},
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
      {{Kind::Dialog, "sort"}, true},
      {{Kind::Dialog, "formatCells"}, true},
      {{Kind::Dialog, "series"}, true},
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

// What a ribbon button does while a chart or shape is selected: Fill Color
// fills a shape that has a fill, Format Cells is the object's format pane,
// every other button on cells is refused, and a target on no cells, or an
// id no longer on the sheet, leaves the cells theirs.
TEST(ObjectKeys, ButtonsOnTheCellsBehindAnObject) {
  using Json = nlohmann::json;
  using Kind = ui::ObjectAnswer::Kind;
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  auto made = [&](std::string_view id, Json params, const char* key) {
    engine::CommandResult r = engine::engine_execute(engine, id, std::move(params));
    EXPECT_TRUE(r.ok()) << id;
    return r.ok() ? r.value()[key].get<uint32_t>() : 0u;
  };
  const uint32_t box = made("insert.textBox", {{"at", "B2"}, {"text", "hi"}}, "shape");
  const uint32_t line = made("insert.shape", {{"kind", "line"}, {"at", "B8"}}, "shape");
  const uint32_t chart = made("insert.chart", {{"range", "A1:A2"}, {"at", "H2"}}, "chart");
  const Json yellow = {{"color", "#FFFF00"}};
  struct Case {
    uint32_t object;
    const char* target;
    std::optional<Kind> answer;  // none: the cells are the target's
  } cases[] = {
      {box, "home.fillColor", Kind::Command},      {box, "home.bold", Kind::Refused},
      {box, "home.numberFormat", Kind::Refused},   {box, "dialog:formatCells", Kind::Format},
      {box, "home.formatCells", Kind::Format},     {box, "dialog:sort", Kind::Refused},
      {box, "edit.paste", Kind::Refused},          {line, "home.fillColor", Kind::Refused},
      {chart, "home.fillColor", Kind::Refused},    {chart, "home.deleteRows", Kind::Refused},
      {chart, "dialog:formatCells", Kind::Format}, {chart, "sheet.rename", std::nullopt},
      {chart, "edit.undo", std::nullopt},          {chart, "dialog:find", std::nullopt},
      {9999, "home.bold", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.object) + " " + c.target);
    std::optional<ui::ObjectAnswer> answer = ui::answer_behind_object(engine, c.object, c.target, yellow);
    ASSERT_EQ(answer.has_value(), c.answer.has_value());
    if (!answer) continue;
    EXPECT_EQ(answer->kind, *c.answer);
    if (answer->kind == Kind::Command) {
      EXPECT_EQ(answer->command, "chart.shapeFill");
      EXPECT_EQ(answer->params, (Json{{"kind", "shape"}, {"id", c.object}, {"color", "#FFFF00"}}));
    }
  }
  EXPECT_FALSE(ui::answer_behind_object(engine, std::nullopt, "home.bold", yellow)) << "nothing selected";
}

}  // namespace

#include "ui/keymap/object_keys.h"

#include <algorithm>
#include <array>

#include "engine/command_lookup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "model/workbook.h"
#include "ui/gui_state.h"
#include "ui/grid/object_handles.h"

namespace ui {

bool command_acts_on_cells(std::string_view id) {
  const engine::CommandSpec* spec = engine::find_command(id);
  if (!spec || !spec->undo || !spec->definition || spec->definition->edits_objects) return false;
  return std::ranges::any_of(spec->definition->params, [](const engine::ParamDef& p) {
    return p.name == "range" || p.name == "cell" || p.name == "rows" || p.name == "cols";
  });
}

bool dialog_acts_on_cells(std::string_view id) {
  static constexpr std::array<std::string_view, 6> kCellDialogs = {
      "insertCells", "deleteCells", "insertLink", "comment", "insertFunction", "pasteSpecial"};
  return std::ranges::find(kCellDialogs, id) != kCellDialogs.end();
}

bool key_action_acts_on_cells(const KeyAction& action) {
  using Kind = KeyAction::Kind;
  switch (action.kind) {
    case Kind::Command:
      return command_acts_on_cells(action.id);
    case Kind::Dialog:
      return dialog_acts_on_cells(action.id);
    case Kind::InsertDate:
    case Kind::InsertTime:
    case Kind::FormulaFromAbove:
    case Kind::ValueFromAbove:
    case Kind::EditCell:
    case Kind::ContextMenu:
    case Kind::CellDropdown:
      return true;
    default:
      return false;
  }
}

bool open_selected_object_format(GuiState& state) {
  if (!state.grid.selected_object) return false;
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  const model::Sheet* sheet = doc ? model::sheet_at(*doc->workbook, doc->workbook->active_sheet) : nullptr;
  if (!sheet || !grid::sheet_has_object(*sheet, *state.grid.selected_object)) return false;
  if (auto pane = grid::object_format_pane(*sheet, *state.grid.selected_object))
    state.task_pane = std::string(*pane);
  return true;
}

}  // namespace ui

/*
 * Sorts a key's action by whether it touches the cells: commands and dialogs by id, other kinds by
 * a fixed list.
 */
#include "ui/keymap/object_keys.h"

namespace ui {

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
    // Extending the selection, moving by screens, zooming and switching windows count as not
    // acting on cells.
    default:
      return false;
  }
}

}  // namespace ui

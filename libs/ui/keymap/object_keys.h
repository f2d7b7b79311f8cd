#pragma once

// While a chart, shape, picture or slicer is selected the person points at
// it, not at the cells hidden behind it: a key that would act on the cell
// selection does nothing then.

#include <string_view>

#include "ui/keymap/key_action.h"

namespace ui {

struct GuiState;

// Whether a command acts on the cells of the selection: it changes the
// workbook (it is undoable), edits no object, and takes the cells, rows or
// columns it changes from the selection.
bool command_acts_on_cells(std::string_view id);

// Whether a dialog opened by a key works on the active cell or the cell
// selection (Insert and Delete Cells, a link, a note, a function, Paste
// Special).
bool dialog_acts_on_cells(std::string_view id);

// Whether a key's action acts on the cells: such a command or dialog, or an
// editor, menu or list opened on the active cell.
bool key_action_acts_on_cells(const KeyAction& action);

// Opens the format pane of the selected object in place of Format Cells;
// false when no object is selected on the active sheet.
bool open_selected_object_format(GuiState& state);

}  // namespace ui

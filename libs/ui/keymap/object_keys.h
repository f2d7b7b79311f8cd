#pragma once

// While a chart, shape, picture or slicer is selected the person points at
// it, not at the cells hidden behind it: a key that would act on the cell
// selection does nothing then.

#include <string_view>

#include "ui/cells_behind_object.h"
#include "ui/keymap/key_action.h"

namespace ui {

// Whether a key's action acts on the cells: such a command or dialog, or an
// editor, menu or list opened on the active cell.
bool key_action_acts_on_cells(const KeyAction& action);

}  // namespace ui

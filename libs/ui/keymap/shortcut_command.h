#pragma once

// Carries out the Ctrl shortcut table for a pressed key with Ctrl held that
// the chord table and the grid left alone; a key it does not know is
// ignored.

#include "toolkit/keys.h"
#include "ui/gui_state.h"

namespace ui {

void shortcut_command(GuiState& state, tk::Key logical, tk::Modifiers mods);

}  // namespace ui

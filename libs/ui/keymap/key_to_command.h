#pragma once

// The grid's chord table: every chord that acts on the sheet before the
// grid's own keys and the Ctrl shortcut table. On Linux the command
// modifier is Ctrl.

#include <optional>

#include "toolkit/keys.h"
#include "ui/keymap/key_action.h"

namespace ui {

// The key chords are matched on: the logical key for the arrows, Insert,
// Delete, Home, End, PageUp and PageDown, otherwise the physical key when
// the event has one, so letter, digit and punctuation chords keep their
// places on every layout.
tk::Key chord_key(tk::Key logical, std::optional<tk::Key> physical);

std::optional<KeyAction> key_to_command(tk::Key logical, std::optional<tk::Key> physical, tk::Modifiers mods);

}  // namespace ui

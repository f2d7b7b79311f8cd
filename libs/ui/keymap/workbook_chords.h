#pragma once

// The chords that act on the workbook as a whole (its undo history, its
// file, its printing, its search, the window it is in) rather than on the
// cells under the selection. A pane beside the grid keeps the keys it
// edits with, but these still reach the workbook from it.

#include <optional>

#include "toolkit/keys.h"

namespace ui {

bool is_workbook_chord(tk::Key logical, std::optional<tk::Key> physical, tk::Modifiers mods);

// Undo and redo, which a focused text field takes for its own text.
bool is_history_chord(tk::Key logical, std::optional<tk::Key> physical, tk::Modifiers mods);

}  // namespace ui

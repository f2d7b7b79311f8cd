#pragma once

// What the window has open that waits on the person, as outside callers are
// told of it and held to it (engine/edit_in_view.h).

#include <optional>

#include "desktop_state.h"
#include "engine/entry_mode.h"

namespace tessary {

// The dialog shown (unless the channel opened it), the system's file chooser
// or the File screen, else a menu or drop-down of the grid or another menu
// the last frame left open, else the PivotTable field pane or the Document
// Recovery panel; none when the person has nothing open.
std::optional<engine::OpenInWindow> open_in_window(const DesktopState& state);

// Where the active cell stands; none without an open workbook.
std::optional<CursorPlace> cursor_place(const engine::Engine& engine);

}  // namespace tessary

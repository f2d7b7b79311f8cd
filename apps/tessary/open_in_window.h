#pragma once

// What the window has open that waits on the person, as outside callers are
// told of it and held to it (engine/edit_in_view.h).

#include <optional>

#include "desktop_state.h"
#include "engine/entry_mode.h"

namespace tessary {

// The dialog shown (unless the channel opened it), else a menu or drop-down of the grid or another menu
// the last frame left open, else the Document Recovery panel; none when the
// person has nothing open.
std::optional<engine::OpenInWindow> open_in_window(const DesktopState& state);

}  // namespace tessary

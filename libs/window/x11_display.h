#pragma once

// Whether there is an X display to open the window on, asked before
// anything else starts: without one the program has nothing to show and
// ends at once instead of running on unseen.

#include <optional>
#include <string>

namespace window {

// Why no window can be opened ("DISPLAY is not set", "cannot open display
// :99"); none when the display named by DISPLAY answers.
std::optional<std::string> display_unavailable();

}  // namespace window

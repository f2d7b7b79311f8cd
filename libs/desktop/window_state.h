#pragma once

// window.json in the configuration folder remembers whether the main window
// was maximized when the user last changed it. A missing or damaged file
// opens the window maximized.

#include <optional>
#include <string>

namespace desktop {

inline constexpr const char* kConfigFolderName = "varnell";

bool load_window_state(const std::string& folder_name = kConfigFolderName);

// Reading of the file's text: true unless it is an object whose "maximized"
// holds a Boolean.
bool window_state_from_text(const std::string& text);

struct WindowStateTracker {
  std::string folder_name = kConfigFolderName;
  std::optional<bool> last_saved;  // unknown until the first frame reports the flag
};

// Called once per frame with the window's flags as the toolkit reports them
// (none when not reported). Writes the file only when the maximized flag
// changes while the window is not minimized.
void save_window_state(WindowStateTracker& tracker, std::optional<bool> maximized,
                       std::optional<bool> minimized);

}  // namespace desktop

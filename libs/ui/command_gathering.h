#pragma once

// What the window opens when a person starts a command without giving it
// anything (a Search Commands result, a key tip, a quick-access button):
// the dialog, pane, menu or tab where its parameters are chosen, the
// command itself when it needs none, or nothing, for the commands that
// answer a program and have no place in the window.

#include <cstdint>
#include <string_view>

namespace ui {

struct GuiState;

struct Gathering {
  enum class Kind : uint8_t {
    Run,         // the command runs as it is
    Dialog,      // `target` opens with `params` (a JSON object's text, empty for none)
    Pane,        // the task pane `target` opens
    Dropdown,    // ribbon tab `tab` shows, its menu for `target` drops down
    Tab,         // ribbon tab `tab` shows the controls that set it
    FileScreen,  // the File screen's page `target`
    Command,     // command `target` runs instead, with nothing (it leads there)
    Nowhere,     // a program's command: the window does not offer it
  };
  Kind kind = Kind::Run;
  std::string_view target;
  std::string_view tab;
  std::string_view params;
  // The dialog is about the chart selected on the grid (its "chart").
  bool of_selected_chart = false;
};

// How the window starts command `id` given no parameters.
Gathering window_gathering(std::string_view id);

// Whether a person can start `id` from the window (Search Commands lists
// only these).
inline bool offered_in_window(std::string_view id) {
  return window_gathering(id).kind != Gathering::Kind::Nowhere;
}

// Opens what gathers `id`'s parameters; false (nothing done) when the
// command runs as it is or has no place in the window.
bool open_gathering(GuiState& state, std::string_view id);

}  // namespace ui

#pragma once

// Real input for the program's window: keys, clicks, drags and wheel notches
// through the X server's test extension (xdotool), and the clipboard of
// another X client (xclip). The pointer is moved into the window first: with
// no window manager the keyboard goes to the window under the pointer.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "painter/geometry.h"

namespace tessary::testing {

bool tool_present(const std::string& name);
// Runs a tool on `display`; its exit status, or -1 when it could not run.
int run_tool(const std::string& display, const std::vector<std::string>& args);
// The same, with what it wrote to its standard output; none on a failure.
std::optional<std::string> tool_output(const std::string& display, const std::vector<std::string>& args);

// Puts the display's keyboard back on the US layout when the test that
// switched it ends, however it ends.
struct UsLayoutOnExit {
  std::string display;
  ~UsLayoutOnExit() { run_tool(display, {"setxkbmap", "us"}); }
};

// A point in the window, in its own pixels from its top-left corner; a
// point of the program's own layout converts to it.
struct WindowPoint {
  WindowPoint() = default;
  WindowPoint(int x, int y) : x(x), y(y) {}
  WindowPoint(painter::Vec2 at) : x(int(at.x)), y(int(at.y)) {}
  int x = 0, y = 0;
};

// A window manager of its own on a display of its own, with `home` as its
// home, for as long as the test runs; not ready when none is installed.
class WindowManager {
 public:
  WindowManager(const std::string& display, const std::filesystem::path& home);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool ready() const { return ready_; }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

class XInput {
 public:
  XInput(std::string display, pid_t pid) : display_(std::move(display)), pid_(pid) {}
  // xdotool is there and the program's window was found.
  bool ready();
  // The window's X id, as xdotool prints it.
  const std::string& window_id() const { return window_; }

  bool move(WindowPoint at);
  // `button` 1 primary, 3 secondary; `count` clicks in a row (a double click is 2).
  bool click(WindowPoint at, int button = 1, int count = 1, const std::string& held = {});
  bool drag(WindowPoint from, WindowPoint to, const std::string& held = {});
  // xdotool key chords, pressed one after the other when several are given
  // apart by spaces: "ctrl+c", "shift+Tab", "F2", "alt h".
  bool key(const std::string& chords);
  // A character the layout has no key for is first put on a free key of its
  // own (bind_missing_characters), so a window that reads its keys late
  // still reads it; `delay_ms` apart from one key to the next.
  bool type(const std::string& text, int delay_ms = 30);
  // Wheel notches over `at`: button 4 up, 5 down, 6 left, 7 right; `held`
  // a modifier key held meanwhile ("ctrl", "shift").
  bool wheel(WindowPoint at, int button, int notches, const std::string& held = {});

 private:
  bool xdotool(std::vector<std::string> args);
  // Keys go to the window under the pointer when no window manager gives
  // the focus, so the pointer goes back where it last was in the window.
  bool pointer_inside() { return move(last_); }
  std::string display_;
  pid_t pid_;
  std::string window_;
  WindowPoint last_{400, 400};
};

// Another program's clipboard: xclip takes the CLIPBOARD selection with
// `text` and serves it until another owner takes it.
bool offer_clipboard_text(const std::string& display, const std::string& text,
                          const std::string& scratch_file);
// What the CLIPBOARD holds as UTF-8 text, read by xclip.
std::optional<std::string> clipboard_text(const std::string& display);

}  // namespace tessary::testing

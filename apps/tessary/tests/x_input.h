#pragma once

// Real input through the X server: XTest events sent by xdotool to the
// program's window, as a person's pointer and keyboard make them. Without a
// window manager the keyboard goes to the window under the pointer, so every
// key first puts the pointer over the window.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "painter/geometry.h"

namespace tessary::testing {

bool xdotool_present();

// What a shell command prints, run against `display`; empty when it fails.
std::string output_on_display(const std::string& display, const std::string& command);

// A window manager of its own on a display of its own, for as long as the
// test runs; absent when none is installed.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display);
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
  // The visible window of `pid` on `display`; none when it does not show
  // within a few seconds.
  static std::optional<XInput> find(const std::string& display, pid_t pid);

  // Points are the window's own, as the program lays it out.
  bool move(painter::Vec2 at);
  // `button` 1 is the primary, 3 the secondary; the clicks of a double
  // click come 80 ms apart.
  bool click(painter::Vec2 at, int button = 1, int count = 1);
  // Key names as xdotool takes them, pressed one after the other when
  // several are given apart by spaces: "Return", "ctrl+s", "alt h".
  bool key(const std::string& keys);
  bool type(const std::string& text);
  // A press, a move and a release of the primary button.
  bool drag(painter::Vec2 from, painter::Vec2 to);
  const std::string& window() const { return window_; }

 private:
  XInput(std::string display, std::string window)
      : display_(std::move(display)), window_(std::move(window)) {}
  bool run(std::vector<std::string> args) const;
  bool pointer_inside();

  std::string display_;
  std::string window_;
  painter::Vec2 inside_{400, 400};
};

}  // namespace tessary::testing

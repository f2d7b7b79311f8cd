#include "window/x11_display.h"

#include <X11/Xlib.h>

#include <cstdlib>

#include <fmt/format.h>

namespace window {

std::optional<std::string> display_unavailable() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return std::string("DISPLAY is not set");
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return fmt::format("cannot open display {}", name);
  XCloseDisplay(display);
  return std::nullopt;
}

}  // namespace window

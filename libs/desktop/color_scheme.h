#pragma once

// The desktop's light or dark preference, read from the XDG desktop portal's
// "org.freedesktop.appearance" "color-scheme" setting over the session bus
// and followed as the user changes it. Without a portal it stays unknown.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace desktop {

// The portal's values: 1 prefers dark, 2 prefers light, 0 (and anything
// else) states no preference.
std::optional<bool> dark_from_color_scheme(uint32_t value);

class ColorSchemeWatch {
 public:
  // Starts a detached thread (it never holds up the exit) on the session bus,
  // or on `bus_address` when given; `changed` runs on that thread after the
  // preference changed.
  static std::shared_ptr<ColorSchemeWatch> start(std::function<void()> changed,
                                                 std::optional<std::string> bus_address = std::nullopt);
  // None while unknown or when the desktop states no preference.
  std::optional<bool> dark() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace desktop

#pragma once

// When the X server saw each mouse button go down or up. SDL stamps its
// events when it reads them, which on a busy machine can be long after the
// click; the server's own time is when it happened.

#include <cstdint>
#include <optional>

struct SDL_SysWMmsg;

namespace window {

// A button event as the X server reports it: its button number and its
// time in milliseconds (32 bits, wrapping every 49 days).
struct X11ButtonTime {
  unsigned button = 0;
  bool pressed = true;
  uint32_t ms = 0;
};

// The button event an SDL system event carries; none for any other event.
std::optional<X11ButtonTime> x11_button_time(const SDL_SysWMmsg* msg);

// Pairs SDL's button events with the server's times. SDL queues the system
// event of each X event just before the events it makes of it, so a button
// event's time is that of the system event right before it, when that was
// the same button going the same way.
class ButtonTimes {
 public:
  // Every system event, in queue order.
  void system_event(std::optional<X11ButtonTime> event);
  // Seconds on the server's clock for SDL's `sdl_button` (SDL_BUTTON_LEFT
  // and on) going down or up; none when the last system event was another.
  std::optional<double> take(uint8_t sdl_button, bool pressed);

 private:
  std::optional<X11ButtonTime> last_;
  // The server's clock unwrapped: milliseconds since the first time taken.
  std::optional<uint32_t> clock_last_;
  int64_t clock_ms_ = 0;
};

}  // namespace window

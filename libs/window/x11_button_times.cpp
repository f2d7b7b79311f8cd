#include "window/x11_button_times.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace window {

std::optional<X11ButtonTime> x11_button_time(const SDL_SysWMmsg* msg) {
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& e = msg->msg.x11.event;
  if (e.type != ButtonPress && e.type != ButtonRelease) return std::nullopt;
  return X11ButtonTime{e.xbutton.button, e.type == ButtonPress, uint32_t(e.xbutton.time)};
}

namespace {

// SDL's number for an X button: 4 to 7 are the wheel, which SDL reports
// as scrolling; the side buttons 8 and 9 become SDL's X1 and X2.
unsigned sdl_button_of(unsigned x_button) {
  if (x_button >= 4 && x_button <= 7) return 0;
  return x_button > 7 ? x_button - (8 - SDL_BUTTON_X1) : x_button;
}

}  // namespace

void ButtonTimes::system_event(std::optional<X11ButtonTime> event) { last_ = event; }

std::optional<double> ButtonTimes::take(uint8_t sdl_button, bool pressed) {
  std::optional<X11ButtonTime> e = last_;
  last_.reset();
  if (!e || e->pressed != pressed || sdl_button_of(e->button) != sdl_button) return std::nullopt;
  // Time 0 is X's "current time": an event sent by another client carries it,
  // and taken as a time every such click would follow the last at once.
  if (e->ms == 0) return std::nullopt;
  // The signed difference carries the count across the 32-bit wrap.
  if (clock_last_) clock_ms_ += int32_t(e->ms - *clock_last_);
  clock_last_ = e->ms;
  return double(clock_ms_) / 1000;
}

}  // namespace window

#include "window/x11_button_times.h"

#include <gtest/gtest.h>

#include <vector>

namespace window {
namespace {

// A button event of SDL's takes the server time of the system event right
// before it, only when that was the same button going the same way; the
// side buttons are numbered differently and the wheel is no button.
TEST(ButtonTimesTest, AButtonEventTakesTheTimeOfTheXEventBeforeIt) {
  struct Case {
    const char* what;
    std::optional<X11ButtonTime> before;
    uint8_t sdl_button;
    bool pressed;
    bool timed;
  };
  const std::vector<Case> cases = {
      {"left press", X11ButtonTime{1, true, 5000}, 1, true, true},
      {"right release", X11ButtonTime{3, false, 5000}, 3, false, true},
      {"side button", X11ButtonTime{8, true, 5000}, 4, true, true},
      {"a release before a press", X11ButtonTime{1, false, 5000}, 1, true, false},
      {"another button", X11ButtonTime{3, true, 5000}, 1, true, false},
      {"the wheel", X11ButtonTime{4, true, 5000}, 4, true, false},
      {"another X event in between", std::nullopt, 1, true, false},
      {"sent by a client, without a time", X11ButtonTime{1, true, 0}, 1, true, false},
  };
  for (const Case& c : cases) {
    ButtonTimes times;
    times.system_event(c.before);
    EXPECT_EQ(times.take(c.sdl_button, c.pressed).has_value(), c.timed) << c.what;
    EXPECT_FALSE(times.take(c.sdl_button, c.pressed)) << c.what << ": taken once";
  }
}

// Only differences count, and they stay right across the 32-bit wrap of
// the server's milliseconds.
TEST(ButtonTimesTest, TimesGoOnAcrossTheServerClocksWrap) {
  ButtonTimes times;
  auto at = [&](uint32_t ms, bool pressed) {
    times.system_event(X11ButtonTime{1, pressed, ms});
    return *times.take(1, pressed);
  };
  const double first = at(0xFFFFFFD0u, true);
  EXPECT_NEAR(at(0xFFFFFFF0u, false) - first, 0.032, 1e-9);
  EXPECT_NEAR(at(0x00000010u, true) - first, 0.064, 1e-9);
  EXPECT_NEAR(at(0x00000030u, false) - first, 0.096, 1e-9);
}

}  // namespace
}  // namespace window

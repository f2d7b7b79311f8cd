/*
 * Each frame call steps a fake clock, packs the events into one RawInput and runs the context
 * once, with a root Ui that the test's closure fills. The context outlives the call, so focus,
 * held buttons and open menus carry over to the next frame.
 */
#pragma once

// Drives a toolkit context headless: events and the clock are injected,
// one frame per call.

#include <functional>
#include <vector>

#include "toolkit/context.h"
#include "toolkit/ui.h"

namespace tk::testing {

class Harness {
 public:
  Harness() = default;
  Context ctx;
  double now = 0;
  Rect screen{{0, 0}, {400, 300}};

  FullOutput frame(std::vector<Event> events, const std::function<void(Ui&)>& build,
                   double advance = 1.0 / 60) {
    // Moves the clock before stamping the input, so `advance` is the time since the previous
    // frame: a first call with 0.02 runs at 0.02, not at 0.
    now += advance;
    RawInput in;
    in.screen_rect = screen;
    in.native_pixels_per_point = 1;
    in.time = now;
    in.events = std::move(events);
    return ctx.run(std::move(in), [&](Context& c) {
      Ui ui(c, LayerId::background(), Id::make("root"), c.available_rect(), c.screen_rect());
      build(ui);
    });
  }

  static Event move(Vec2 p) { return PointerMovedEvent{p}; }
  static Event press(Vec2 p, PointerButton b = PointerButton::Primary) {
    return PointerButtonEvent{p, b, true, {}};
  }
  static Event release(Vec2 p, PointerButton b = PointerButton::Primary) {
    return PointerButtonEvent{p, b, false, {}};
  }
  static Event key(Key k, Modifiers m = {}) { return KeyEvent{k, std::nullopt, true, false, m}; }
  static Event text(std::string s) { return TextEvent{std::move(s)}; }
};

}  // namespace tk::testing

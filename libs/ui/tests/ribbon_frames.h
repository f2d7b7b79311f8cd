#pragma once

// The headless frames the ribbon and pane tests draw: a GUI state over a
// blank document whose commands are recorded instead of reaching the
// engine alone, a context with the interface fonts, and clicks by position.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "interface_fonts.h"
#include "toolkit/context.h"
#include "toolkit/ui.h"
#include "ui/gui_state.h"
#include "ui/theme/palette.h"

namespace ui::testing {

struct RibbonTestFrames {
  GuiState state = new_ui_state(engine::engine_new(), {});
  // Each command run, with its parameters, in order.
  std::vector<std::pair<std::string, nlohmann::json>> sent;
  tk::Context ctx{interface_test_fonts()};
  double now = 0;
  // How the root of `frame` lays out what it is given.
  tk::Direction direction = tk::Direction::LeftToRight;

  explicit RibbonTestFrames(bool with_document = true, tk::Direction root_direction = tk::Direction::LeftToRight)
      : direction(root_direction) {
    install_visuals(ctx, false);
    if (with_document) engine::create_blank_document(state.engine);
    state.command_observer = [this](std::string_view id, const nlohmann::json& p) {
      sent.emplace_back(std::string(id), p);
    };
  }
  RibbonTestFrames(const RibbonTestFrames&) = delete;
  RibbonTestFrames& operator=(const RibbonTestFrames&) = delete;

  // One frame on a `width` x 700 screen.
  tk::FullOutput frame(std::vector<tk::Event> events, const std::function<void(tk::Ui&)>& build,
                       float width = 2000) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {width, 700}};
    in.time = now += 0.5;  // apart enough that two clicks never make a double click
    in.events = std::move(events);
    return ctx.run(in, [&](tk::Context& c) {
      tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("root"), c.available_rect(), c.screen_rect(), direction);
      build(ui);
    });
  }
  static std::vector<tk::Event> click(tk::Vec2 p) {
    return {tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
            tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}};
  }
  // The enabled clickable controls of the last frame, in drawing order.
  std::vector<painter::Rect> clickable() const {
    std::vector<painter::Rect> rects;
    for (const tk::WidgetRect& w : ctx.frame_widgets())
      if (w.sense.click && w.enabled) rects.push_back(w.rect);
    return rects;
  }
};

}  // namespace ui::testing

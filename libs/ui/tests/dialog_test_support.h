#pragma once

// The real interface frame for dialog tests: the window draws each dialog,
// Enter confirms, Escape closes.

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/document.h"
#include "engine/engine.h"
#include "interface_fonts.h"
#include "sysfonts/system_fonts.h"
#include "toolkit/context.h"
#include "ui/frame_passes.h"
#include "ui/gui_state.h"

namespace ui::testing {

struct DialogShell {
  GuiState state = new_ui_state(engine::engine_new(), {});
  tk::Context ctx{testing::interface_test_fonts()};
  double clock = 0;
  DialogShell() {
    sysfonts::build_font_list_now_for_testing({});
    state.install_fonts = [](bool, const std::vector<std::string>&) {
      return testing::interface_test_fonts();
    };
    engine::create_blank_document(state.engine);
    for (int i = 0; i < 4; ++i) frame();
  }
  tk::FullOutput frame(std::vector<tk::Event> events = {}, float ppp = 1,
                       const std::function<void(tk::Context&)>& before_end = {}) {
    before_frame(state, ctx, {});
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {1000, 700}};
    in.native_pixels_per_point = ppp;
    in.time = clock += 0.1;
    in.events = std::move(events);
    ctx.begin_frame(std::move(in));
    update_frame(state, ctx);
    if (before_end) before_end(ctx);
    return ctx.end_frame();
  }
  // The texts the dialog window paints in one frame, in painting order.
  struct PaintedText {
    std::string text;
    tk::Rect rect;
  };
  std::vector<PaintedText> dialog_texts() {
    std::vector<PaintedText> texts;
    // A frame that sets up fonts a new workbook asked for draws nothing.
    for (int tries = 0; tries < 4 && texts.empty(); ++tries)
      frame({}, 1, [&](tk::Context& c) {
        for (const painter::ShapeWithClip& s :
             c.layers().list({tk::Order::Foreground, tk::Id::make("dialog")}))
          if (auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job)
            texts.push_back({t->galley->job->text, tk::Rect::from_min_size(t->pos, t->galley->size())});
      });
    return texts;
  }
  // A click on the painted text, after a frame that finds where it is.
  bool click_text(std::string_view text) {
    for (const PaintedText& t : dialog_texts()) {
      if (t.text != text) continue;
      tk::Vec2 at = t.rect.center();
      frame({tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
             tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
      return true;
    }
    return false;
  }
  // The pointer pressed at `from`, moved to `to` over a few frames, released.
  void drag(tk::Vec2 from, tk::Vec2 to) {
    frame({tk::PointerMovedEvent{from}, tk::PointerButtonEvent{from, tk::PointerButton::Primary, true, {}}});
    for (float t : {0.25f, 0.5f, 1.f}) frame({tk::PointerMovedEvent{from + (to - from) * t}});
    frame({tk::PointerButtonEvent{to, tk::PointerButton::Primary, false, {}}});
  }
};

}  // namespace ui::testing

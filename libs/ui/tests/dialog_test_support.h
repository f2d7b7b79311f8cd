#pragma once

// The real interface frame for dialog tests: the window draws each dialog,
// Enter confirms, Escape closes.

#include <vector>

#include "engine/document.h"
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
    sysfonts::build_font_list_now({});
    state.install_fonts = [](bool, const std::vector<std::string>&) {
      return testing::interface_test_fonts();
    };
    engine::create_blank_document(state.engine);
    for (int i = 0; i < 4; ++i) frame();
  }
  tk::FullOutput frame(std::vector<tk::Event> events = {}, float ppp = 1) {
    before_frame(state, ctx, {});
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {1000, 700}};
    in.native_pixels_per_point = ppp;
    in.time = clock += 0.1;
    in.events = std::move(events);
    ctx.begin_frame(std::move(in));
    update_frame(state, ctx);
    return ctx.end_frame();
  }
};

}  // namespace ui::testing

// The whole interface, headless, over one workbook, for benchmarks of
// frames: embedded interface fonts on a 1600 × 900 screen at one pixel per
// point, a frame every sixtieth of a second.

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/document.h"
#include "engine/engine.h"
#include "interface_fonts.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "sysfonts/system_fonts.h"
#include "ui/frame_passes.h"

namespace bench {

struct InterfaceBenchWindow {
  ui::GuiState state = ui::new_ui_state(engine::engine_new(), {});
  tk::Context ctx{ui::testing::interface_test_fonts()};
  double t = 0;

  InterfaceBenchWindow() {
    sysfonts::build_font_list_now_for_testing({});
    state.install_fonts = [](bool, const std::vector<std::string>&) {
      return ui::testing::interface_test_fonts();
    };
    engine::create_blank_document(state.engine);
  }

  // Gives the first sheet the cells `fill(sheet)` writes, saved as they are.
  template <class Fill>
  void fill_first_sheet(Fill&& fill) {
    engine::Document& doc = state.engine.documents[0];
    model::Workbook book = *doc.workbook;
    fill(book.sheets[0].mut());
    doc.workbook = std::make_shared<const model::Workbook>(std::move(book));
    doc.saved = doc.workbook;
  }

  // One frame of both passes; the number of shapes drawn.
  size_t frame() {
    ui::before_frame(state, ctx, {});
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {1600, 900}};
    in.native_pixels_per_point = 1;
    in.time = t += 1.0 / 60;
    ctx.begin_frame(std::move(in));
    ui::update_frame(state, ctx);
    return ctx.end_frame().shape_count;
  }
};

}  // namespace bench

#include "gui_frame.h"

#include <gtest/gtest.h>

#include "engine/execution.h"
#include "interface_fonts.h"
#include "sysfonts/system_fonts.h"
#include "ui/grid/grid_widget.h"

namespace tessary {
namespace {

// The shell around one blank workbook with the interface's test fonts, and
// its frames as the window runs them, without a window or a renderer.
struct Shell {
  DesktopState state{ui::new_ui_state(engine::engine_new(), {})};
  GuiFrame gui;
  window::Context ctx;

  Shell() {
    sysfonts::build_font_list_now({});
    state.install_fonts = [](bool, const std::vector<std::string>&) {
      return ui::testing::interface_test_fonts();
    };
    engine::create_blank_document(state.engine);
  }
  void frame(std::vector<window::InputEvent> events = {}) {
    gui.before_frame(state, ctx, {});
    window::RawInput in;
    in.width = 1000;
    in.height = 700;
    in.pixels_per_point = 1;
    in.focused = true;
    in.events = std::move(events);
    gui.update_frame(state, ctx, in);
  }
};

// A key pressed while the fonts are being rebuilt (a frame that draws
// nothing) is handled by the next frame instead of being lost.
TEST(GuiFrameTest, InputOfAFrameThatDrawsNothingReachesTheNext) {
  Shell shell;
  DesktopState& state = shell.state;
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "A1"}, {"input", "1"}}));
  for (int i = 0; i < 4; ++i) shell.frame();
  state.close_requested = true;
  shell.frame();
  ASSERT_TRUE(state.dialog) << "the save prompt";

  state.ui.language = desktop::Language::ja;  // the fonts go through their stages again
  shell.frame({window::KeyEvent{"Escape", true, false, {}}});
  EXPECT_FALSE(ui::frame_draws(state));
  EXPECT_TRUE(state.dialog) << "nothing drawn, nothing answered yet";
  shell.frame();
  EXPECT_FALSE(state.dialog) << "the held Escape cancelled the prompt";
  EXPECT_EQ(state.engine.documents.size(), 1u);
}

// The pass that handles a key or a click is laid out again before it is
// drawn: the grid takes its keys and clicks after painting, so otherwise the
// image of that frame would still show the old selection.
TEST(GuiFrameTest, TheDrawnPassOfAKeyOrClickFrameShowsItsEffect) {
  Shell shell;
  DesktopState& state = shell.state;
  for (int i = 0; i < 4; ++i) shell.frame();
  ASSERT_TRUE(state.grid.viewport);
  auto drawn = [&] { return state.grid.slide.range; };
  ASSERT_EQ(drawn(), (core::RangeRef{{0, 0}, {0, 0}}));

  shell.frame({window::KeyEvent{"ArrowDown", true, false, {}}, window::KeyEvent{"ArrowDown", false, false, {}}});
  ASSERT_EQ(state.engine.documents[0].selection.active, (core::CellRef{1, 0}));
  EXPECT_EQ(drawn(), (core::RangeRef{{1, 0}, {1, 0}})) << "the image of the key's frame";

  std::optional<painter::Vec2> c3 = ui::grid::grid_cell_center_on_screen(
      state.grid, *state.engine.documents[0].workbook->sheets[0], core::CellRef{2, 2});
  ASSERT_TRUE(c3);
  shell.frame({window::PointerMovedEvent{c3->x, c3->y},
               window::PointerButtonEvent{c3->x, c3->y, window::PointerButton::Primary, true, {}},
               window::PointerButtonEvent{c3->x, c3->y, window::PointerButton::Primary, false, {}}});
  ASSERT_EQ(state.engine.documents[0].selection.active, (core::CellRef{2, 2}));
  EXPECT_EQ(drawn(), (core::RangeRef{{2, 2}, {2, 2}})) << "the image of the click's frame";
}

}  // namespace
}  // namespace tessary

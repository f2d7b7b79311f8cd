#include "gui_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/unicode_text.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "sysfonts/system_fonts.h"
#include "ui/dialogs/control.h"
#include "ui/dialogs/dialog.h"
#include "ui/file_picks.h"
#include "ui/grid/decorations.h"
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
    sysfonts::build_font_list_now_for_testing({});
    state.install_fonts = [](bool, const std::vector<std::string>&) {
      return ui::testing::interface_test_fonts();
    };
    engine::create_blank_document(state.engine);
  }
  void frame(std::vector<window::InputEvent> events = {}, bool focused = true) {
    gui.before_frame(state, ctx, {});
    window::RawInput in;
    in.width = 1000;
    in.height = 700;
    in.pixels_per_point = 1;
    in.focused = focused;
    in.events = std::move(events);
    gui.update_frame(state, ctx, in);
  }
};

window::KeyEvent key(const char* name, bool down, window::Modifiers m = {}) {
  return window::KeyEvent{name, down, false, m};
}

// A click on the name box, which sits above the grid at the formula bar's
// left end, then Ctrl+A and "D10" typed: the events as the window gets them.
std::vector<window::InputEvent> click_name_box_and_type(const Shell& shell) {
  const painter::Rect grid = shell.state.grid.viewport->grid;
  const float x = grid.min.x + 40, y = grid.min.y - 15;
  window::Modifiers ctrl;
  ctrl.ctrl = true;
  using window::PointerButton;
  return {window::PointerMovedEvent{x, y}, window::PointerButtonEvent{x, y, PointerButton::Primary, true, {}},
          window::PointerButtonEvent{x, y, PointerButton::Primary, false, {}}, key("CtrlLeft", true, ctrl),
          key("A", true, ctrl), window::TextEvent{"a"}, key("A", false, ctrl), key("CtrlLeft", false),
          key("D", true), window::TextEvent{"D"}, key("D", false), key("Num1", true), window::TextEvent{"1"},
          key("Num1", false), key("Num0", true), window::TextEvent{"0"}, key("Num0", false)};
}

void expect_typed_into_the_name_box(const DesktopState& state) {
  EXPECT_EQ(state.engine.documents[0].selection.ranges[0], (core::RangeRef{{0, 0}, {0, 0}}))
      << "Ctrl+A selected the sheet";
  EXPECT_FALSE(state.grid.edit) << "the typing opened the cell's editor";
  EXPECT_EQ(state.grid.name_box_edit, std::optional<std::string>("D10")) << "what the name box holds";
}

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

  shell.frame(
      {window::KeyEvent{"ArrowDown", true, false, {}}, window::KeyEvent{"ArrowDown", false, false, {}}});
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

// 300 distinct letters at 200 points and 400 % zoom need more glyph room
// than the atlas has: the frame that first shows them is laid out again
// until its glyphs fit, so the image it presents lacks none.
TEST(GuiFrameTest, AFrameWhoseGlyphsOverflowTheAtlasIsLaidOutAgain) {
  Shell shell;
  DesktopState& state = shell.state;
  for (int i = 0; i < 4; ++i) shell.frame();
  for (size_t k = 0; k < 6; ++k) {
    std::string text;  // Latin letters with marks, each drawn by a glyph of its own
    for (char32_t c = char32_t(0x100 + 50 * k); c < char32_t(0x100 + 50 * (k + 1)); ++c)
      core::append_utf8(text, c);
    const std::string ref = std::string(1, char('A' + k)) + "1";
    ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", ref}, {"input", text}}));
  }
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "G1"}, {"input", "x"}}));
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "selection.set", {{"range", "A1:G1"}}));
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "home.fontSize", {{"size", 200}}));
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "view.zoom", {{"percent", 400}}));
  // The new size's fonts are installed first, in frames that draw nothing;
  // the frame that draws them is the first to show the letters.
  shell.frame();
  for (int i = 0; i < 10 && !ui::frame_draws(state); ++i) shell.frame();
  const painter::TextureAtlas& atlas = shell.gui.toolkit().fonts().system.atlas();
  EXPECT_FALSE(shell.gui.toolkit().fonts().system.refused_glyphs()) << "the presented pass lacks glyphs";
  EXPECT_LT(atlas.glyph_side_limit(), atlas.full_glyph_side_limit()) << "no pass stored the letters smaller";
}

// A click and the keys typed right after it can reach the window in one
// batch when frames are slow: the keys belong to the field the click
// focused, not to the grid or its shortcuts, whatever the frame rate.
TEST(GuiFrameTest, KeysInTheBatchOfAClickGoToTheClickedField) {
  Shell shell;
  DesktopState& state = shell.state;
  for (int i = 0; i < 4; ++i) shell.frame();
  ASSERT_TRUE(state.grid.viewport);
  shell.frame(click_name_box_and_type(shell));
  expect_typed_into_the_name_box(state);

  shell.frame({key("Enter", true), key("Enter", false)});
  shell.frame();
  EXPECT_EQ(shell.state.engine.documents[0].selection.active, (core::CellRef{9, 3}));
  auto a1 = engine::engine_execute_text(state.engine, "cell.get", {{"cell", "A1"}});
  ASSERT_TRUE(a1);
  EXPECT_FALSE((*a1)["value"].is_string()) << a1->dump();
}

// The window losing the focus and a click on a filter button after it, read
// in one batch: the drop-down the click opened stays open, though drop-downs
// close on a focus lost while they are open.
TEST(GuiFrameTest, AFilterButtonClickedInTheBatchOfAFocusLossOpensItsDropDown) {
  Shell shell;
  DesktopState& state = shell.state;
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "range.setValues",
                                          {{"range", "A1"}, {"values", {{"Item"}, {"Taxi"}, {"Lunch"}}}}));
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "data.filter", {{"range", "A1:A3"}}));
  for (int i = 0; i < 4; ++i) shell.frame();
  ASSERT_TRUE(state.grid.viewport);
  const model::Sheet& sheet = *state.engine.documents[0].workbook->sheets[0];
  const painter::Vec2 at = ui::grid::filter_button_rect(*state.grid.viewport, sheet, 0, 0).center();
  using window::PointerButton;
  shell.frame({window::FocusEvent{false}, window::PointerMovedEvent{at.x, at.y},
               window::PointerButtonEvent{at.x, at.y, PointerButton::Primary, true, {}},
               window::PointerButtonEvent{at.x, at.y, PointerButton::Primary, false, {}}},
              false);
  shell.frame({}, false);
  EXPECT_TRUE(state.grid.popups.filter) << "the click after the focus loss opened no drop-down";
}

// A formula begun by typing and a click on another sheet's tab can reach
// the window in one batch: the click finds the formula begun, so it shows
// that sheet for pointing while the entry stays in its own sheet's cell,
// though the tabs are laid out before the grid that takes the keys.
TEST(GuiFrameTest, ASheetTabClickedInTheBatchOfTheTypingPointsIntoItsSheet) {
  Shell shell;
  DesktopState& state = shell.state;
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "home.insertSheet", nlohmann::json::object()));
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "sheet.rename", {{"sheet", 0}, {"name", "A"}}));
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "sheet.rename", {{"sheet", 1}, {"name", "B"}}));
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "sheet.activate", {{"sheet", 0}}));
  for (int i = 0; i < 4; ++i) shell.frame();
  // The strip's second tab, as the tabs of one-letter names are laid out
  // above the status bar.
  const float x = 88 + 72 + 36, y = 700 - 26 - 16;
  using window::PointerButton;
  shell.frame({key("Equals", true), window::TextEvent{"="}, key("Equals", false), window::PointerMovedEvent{x, y},
               window::PointerButtonEvent{x, y, PointerButton::Primary, true, {}},
               window::PointerButtonEvent{x, y, PointerButton::Primary, false, {}}});
  EXPECT_EQ(state.engine.documents[0].workbook->active_sheet, 1u) << "the click showed no other sheet";
  ASSERT_TRUE(state.grid.edit) << "the click ended the entry";
  EXPECT_EQ(state.grid.edit->sheet, 0u) << "the entry was begun on the sheet the click showed";
  EXPECT_EQ(state.grid.edit->text, "=");
}

// The fonts are rebuilt in a frame that draws nothing (the interface's
// language changed, a workbook brought fonts of its own): a click on the
// name box and the keys typed after it meanwhile wait for the next frame,
// and there the click still lands on the name box the person saw, whether
// its release came in the same frame or the next.
TEST(GuiFrameTest, AClickWhileTheFontsAreRebuiltFocusesWhatWasClicked) {
  for (const bool release_in_next_frame : {false, true}) {
    SCOPED_TRACE(release_in_next_frame ? "released in the next frame" : "clicked in the undrawn frame");
    Shell shell;
    DesktopState& state = shell.state;
    for (int i = 0; i < 4; ++i) shell.frame();
    ASSERT_TRUE(state.grid.viewport);
    std::vector<window::InputEvent> first = click_name_box_and_type(shell), second;
    if (release_in_next_frame) {
      const size_t after_press = 2;
      second.assign(first.begin() + after_press, first.end());
      first.resize(after_press);
    }
    state.ui.language = desktop::Language::ja;
    shell.frame(std::move(first));
    ASSERT_FALSE(ui::frame_draws(state)) << "the frame of the press drew nothing";
    shell.frame(std::move(second));
    expect_typed_into_the_name_box(state);
  }
}

// A request for the painted texts is answered by the first frame that took
// the input read after it came: not by the frame it came in, which read its
// input before, nor by a frame that drew nothing (fonts being built), which
// laid out nothing and held its input for the next frame.
TEST(GuiFrameTest, PaintedTextsAreAnsweredByAFrameThatTookTheInputSentBefore) {
  Shell shell;
  DesktopState& state = shell.state;
  for (int i = 0; i < 4; ++i) shell.frame();
  std::vector<control::ControlReply>& waiting = state.control.drawn_text_replies;
  waiting.emplace_back(nullptr);  // served in the next frame's logic pass, after its input was read
  shell.frame();
  ASSERT_EQ(waiting.size(), 1u) << "answered by the frame whose input was read before it came";

  state.ui.language = desktop::Language::ja;  // the fonts go through their stages again
  shell.frame({window::TextEvent{"q"}});
  ASSERT_FALSE(ui::frame_draws(state));
  EXPECT_EQ(waiting.size(), 1u) << "answered by a frame that drew nothing";
  shell.frame();
  EXPECT_TRUE(waiting.empty()) << "the frame that took the held input did not answer";
  const std::vector<painter::DrawnText>& texts = shell.gui.toolkit().drawn_texts();
  EXPECT_TRUE(std::ranges::any_of(texts, [](const painter::DrawnText& t) { return t.text == "q"; }))
      << "the answer does not show the typing the frame took";
}

// A dialog's field keeps the keyboard focus through a frame that draws
// nothing (the fonts being built, as when the system's font list comes in
// while a password is asked for): the typing before, during and after it
// all reaches the field.
TEST(GuiFrameTest, ADialogsFieldKeepsTheFocusThroughAFrameThatDrawsNothing) {
  Shell shell;
  DesktopState& state = shell.state;
  for (int i = 0; i < 4; ++i) shell.frame();
  std::optional<core::Result<nlohmann::json>> opened =
      ui::run_dialog_method(state, "ui.dialog", {{"name", "openPassword"}, {"path", "/nowhere/locked.xlsx"}});
  ASSERT_TRUE(opened && *opened) << "the password dialog did not open";
  shell.frame();
  shell.frame({window::TextEvent{"1"}});
  state.ui.language = desktop::Language::ja;  // the fonts go through their stages again
  shell.frame({window::TextEvent{"2"}});
  ASSERT_FALSE(ui::frame_draws(state));
  shell.frame({window::TextEvent{"3"}});
  shell.frame();
  ASSERT_TRUE(state.dialog);
  EXPECT_EQ(state.dialog->values["password"], "123");
}

// A file picker that stays open until the test drops it.
class OpenPicker final : public desktop::FilePick {
 public:
  std::optional<desktop::PickAnswer> poll() override { return std::nullopt; }
};

// While a file picker is open the window takes no presses, typing or
// pointer moves, but it does take releases: a button let go meanwhile must
// not stay held and drag the selection once the picker closes.
TEST(GuiFrameTest, AWindowWaitingForAPickerTakesReleasesOnly) {
  Shell shell;
  DesktopState& state = shell.state;
  ASSERT_TRUE(engine::engine_execute_text(state.engine, "cell.set", {{"cell", "B2"}, {"input", "kept"}}));
  for (int i = 0; i < 4; ++i) shell.frame();
  auto centre = [&](uint32_t row, uint32_t col) {
    return *ui::grid::grid_cell_center_on_screen(state.grid, *state.engine.documents[0].workbook->sheets[0],
                                                 core::CellRef{row, col});
  };
  const painter::Vec2 b2 = centre(1, 1), d5 = centre(4, 3), f7 = centre(6, 5);
  using window::PointerButton;
  shell.frame({window::PointerMovedEvent{b2.x, b2.y},
               window::PointerButtonEvent{b2.x, b2.y, PointerButton::Primary, true, {}}});
  ASSERT_EQ(state.engine.documents[0].selection.active, (core::CellRef{1, 1}));

  // The picker opens (a script asked for it) while the button is down.
  ASSERT_FALSE(ui::start_pick(state, std::make_unique<OpenPicker>(), [](ui::GuiState&, auto) {}));
  ASSERT_TRUE(ui::picker_open(state));
  shell.frame({window::PointerMovedEvent{f7.x, f7.y}, window::KeyEvent{"Delete", true, false, {}},
               window::PointerButtonEvent{f7.x, f7.y, PointerButton::Primary, false, {}}});
  EXPECT_EQ(state.engine.documents[0].selection.ranges[0], (core::RangeRef{{1, 1}, {1, 1}}))
      << "a pointer move went to the grid meanwhile";
  auto b2_value = engine::engine_execute_text(state.engine, "cell.get", {{"cell", "B2"}});
  ASSERT_TRUE(b2_value);
  EXPECT_EQ((*b2_value)["value"], "kept") << "Delete reached the grid";

  state.pending_pick.reset();  // the picker closed
  shell.frame({window::PointerMovedEvent{d5.x, d5.y}});
  shell.frame();
  EXPECT_EQ(state.engine.documents[0].selection.ranges[0], (core::RangeRef{{1, 1}, {1, 1}}))
      << "the button stayed held and dragged the selection";
}

// What an input method sends, as the window gets it: the composition from
// the grid opens the cell's editor and shows there, its commit replaces it,
// and a commit longer than one window event comes in parts, all of which
// arrive.
TEST(GuiFrameTest, AnInputMethodsCompositionAndCommitsReachTheCell) {
  Shell shell;
  DesktopState& state = shell.state;
  for (int i = 0; i < 4; ++i) shell.frame();
  ASSERT_TRUE(state.grid.viewport);
  shell.frame({window::CompositionEvent{"に"}});
  ASSERT_TRUE(state.grid.edit) << "the composition opened no editor";
  EXPECT_EQ(state.grid.edit->text, "に");
  shell.frame({window::CompositionEvent{"にほん"}});
  EXPECT_EQ(state.grid.edit->text, "にほん");
  shell.frame({window::TextEvent{"日本"}});
  EXPECT_EQ(state.grid.edit->text, "日本");
  // Each part is at most 31 bytes, the last of them no longer composing.
  shell.frame({window::CompositionEvent{"ご"}, window::TextEvent{"語、東京都千代田区丸"}, window::TextEvent{"の内"}});
  EXPECT_EQ(state.grid.edit->text, "日本語、東京都千代田区丸の内");
  shell.frame({key("Enter", true), key("Enter", false)});
  shell.frame();
  auto a1 = engine::engine_execute_text(state.engine, "cell.get", {{"cell", "A1"}});
  ASSERT_TRUE(a1);
  EXPECT_EQ((*a1)["value"], "日本語、東京都千代田区丸の内") << a1->dump();
}

}  // namespace
}  // namespace tessary

/*
 * Runs the shared widgets through whole toolkit frames with scripted input and checks their sizes,
 * shapes and answers. Frames owns the context and a clock; each call of its frame method moves the
 * clock on, feeds in the events, builds a root Ui over the free area and keeps the output. The
 * palette and draft tests store the widget's answer in a local that each frame overwrites, so a
 * check speaks only for the frame just run. Clicks on a widget are aimed at rectangles recorded by
 * an earlier frame, so a frame without input comes first.
 */
#include <gtest/gtest.h>

#include "interface_fonts.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

// Frames of one widget function with injected input and clock.
struct Frames {
  // One context serves all frames of a test, so focus, widget rectangles and temp data carry over
  // from one frame to the next.
  tk::Context ctx{testing::interface_test_fonts()};
  double now = 0;
  tk::FullOutput out;
  Frames() { install_visuals(ctx, false); }
  void frame(std::vector<tk::Event> events, const std::function<void(tk::Ui&)>& build, double dt = 0.1) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {800, 600}};
    // The clock moves before the frame runs: with the default step the first frame has time 0.1
    // and the second 0.2.
    in.time = now += dt;
    in.events = std::move(events);
    out = ctx.run(in, [&](tk::Context& c) {
      tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("root"), c.available_rect(), c.screen_rect());
      build(ui);
    });
  }
  static tk::Event key(tk::Key k) { return tk::KeyEvent{k, std::nullopt, true, false, {}}; }
  // The move, the press and the release arrive in one frame at the same point, so a single frame
  // call makes a whole click.
  static std::vector<tk::Event> click(tk::Vec2 p) {
    return {tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
            tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}};
  }
};

TEST(SharedWidgets, Sizes) {
  Frames f;
  tk::Response g1, g2, g3, small, toggle, large;
  std::pair<bool, tk::Response> split;
  f.frame({}, [&](tk::Ui& ui) {
    g1 = gallery_button(ui, Icon::Bold, "", "Bold", false);
    g2 = gallery_button(ui, Icon::Bold, "", "Bold", true);
    g3 = gallery_button(ui, Icon::Bold, "Bold", "Bold", false);
    small = small_button(ui, Icon::Close, light_palette().text, "Close", 20, 18);
    split = split_button(ui, Icon::FontColor, icon_bar_option(PaintColor::from_rgb(255, 0, 0)), "Font Color");
    toggle = toggle_icon_button(ui, Icon::Bold, true, "Bold");
    large = large_button(ui, Icon::ConditionalFormatting, 0, "Conditional\nFormatting", "", true);
  });
  EXPECT_EQ(g1.rect.size(), (painter::Vec2{24, 23}));
  // The last flag adds 12 to the width, 24 against 36, and leaves the height at 23.
  EXPECT_EQ(g2.rect.size(), (painter::Vec2{36, 23}));
  EXPECT_GT(g3.rect.width(), 30);
  EXPECT_EQ(small.rect.size(), (painter::Vec2{20, 18}));
  EXPECT_EQ(split.second.rect.size(), (painter::Vec2{13, 24}));
  EXPECT_EQ(toggle.rect.size(), (painter::Vec2{26, 24}));
  EXPECT_EQ(large.rect.height(), 72);
  EXPECT_GE(large.rect.width(), 44);
}

TEST(SharedWidgets, LargeButtonLinesAndChevron) {
  Frames f;
  std::vector<painter::ShapeWithClip> shapes;
  tk::Response r;
  f.frame({}, [&](tk::Ui& ui) {
    // Shapes from this mark on belong to the button, whatever the layer held before it.
    size_t mark = ui.painter().shape_count();
    r = large_button(ui, Icon::ConditionalFormatting, 0, "Conditional\nFormatting", "", true);
    shapes = ui.ctx().layer_shapes_since_for_testing(ui.layer(), mark);
  });
  // These pointers look into `shapes`, which must not change while they are used.
  std::vector<const painter::TextShape*> texts;
  for (const auto& s : shapes)
    if (const auto* t = std::get_if<painter::TextShape>(&s.shape.v)) texts.push_back(t);
  ASSERT_EQ(texts.size(), 2u);
  // Adding half the height to a text's top gives the centre of its line. The two centres must lie
  // 46 and 59 below the button's top, whatever line height the font has.
  float c0 = texts[0]->pos.y + texts[0]->galley->size().y / 2,
        c1 = texts[1]->pos.y + texts[1]->galley->size().y / 2;
  EXPECT_FLOAT_EQ(c0 - r.rect.min.y, 46);
  EXPECT_FLOAT_EQ(c1 - c0, 13);
  EXPECT_EQ(texts[1]->galley->job->text, "Formatting");
  // The chevron's path lies to the right of the second line.
  const painter::PolylineShape* chevron = nullptr;
  // The last polyline wins, so strokes drawn before the chevron are not taken for it.
  for (const auto& s : shapes)
    if (const auto* p = std::get_if<painter::PolylineShape>(&s.shape.v)) chevron = p;
  ASSERT_TRUE(chevron);
  EXPECT_GT(chevron->points[0].x, texts[1]->pos.x + texts[1]->galley->size().x);
}

TEST(ColorPalette, KeysClicksAndTheTopButton) {
  Frames f;
  std::array<uint32_t, 12> theme = {0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A, 0x4472C4, 0xED7D31,
                                    0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};
  std::optional<model::Color> picked;
  auto build = [&](tk::Ui& ui) { picked = color_palette(ui, theme, "Automatic"); };
  f.frame({}, build);
  f.frame({Frames::key(tk::Key::Enter)}, build);
  EXPECT_FALSE(picked) << "Enter without a cursor picks nothing";
  f.frame({Frames::key(tk::Key::ArrowLeft)}, build);  // places the cursor at row 0, column 9
  f.frame({Frames::key(tk::Key::ArrowRight), Frames::key(tk::Key::Enter)}, build);
  // A theme swatch picks the theme slot of its column with its row's tint,
  // so that the colour follows the workbook's theme.
  EXPECT_EQ(picked, model::Color::from_theme(0, 0)) << "Right at column 9 wraps to column 0";
  // From column 0, four steps right and one down reach row 1, column 4 before Enter. All six keys
  // come in one frame, so they must be handled in order.
  f.frame(
      {Frames::key(tk::Key::ArrowRight), Frames::key(tk::Key::ArrowRight), Frames::key(tk::Key::ArrowRight),
       Frames::key(tk::Key::ArrowRight), Frames::key(tk::Key::ArrowDown), Frames::key(tk::Key::Enter)},
      build);
  EXPECT_EQ(picked, model::Color::from_theme(4, 800)) << "row 1 is the accent lightened by 80%";
  // Rows 0 to 5 hold the theme tints and row 6 the standard colours. Five steps down from row 1
  // get there; the other three must change nothing.
  for (int i = 0; i < 8; ++i) f.frame({Frames::key(tk::Key::ArrowDown)}, build);
  f.frame({Frames::key(tk::Key::Enter)}, build);
  EXPECT_EQ(picked, model::Color::from_rgb(0x92D050)) << "down stops at the standard row, column 4";
  // The first clickable widget is the top button.
  tk::Vec2 top = f.ctx.prev_widgets().at(0).rect.center();
  f.frame({tk::PointerMovedEvent{top}}, build);
  f.frame(Frames::click(top), build);
  EXPECT_EQ(picked, model::Color::automatic());
  // The last clickable widget is the last standard colour.
  tk::Vec2 purple = f.ctx.prev_widgets().back().rect.center();
  f.frame(Frames::click(purple), build);
  // Tints are in thousandths: 800 is 80% lighter, -250 is 25% darker.
  EXPECT_EQ(picked, model::Color::from_rgb(0x7030A0));
  // Every theme swatch: its slot and tint, in the order of the rows.
  const int16_t tints[6] = {0, 800, 600, 400, -250, -500};
  // Column 7 stands for its row; in row 2 it is widget 1 + 2 * 10 + 7 = 28.
  for (size_t row = 0; row < 6; ++row) {
    f.frame({}, build);
    // The top button, then ten swatches a row.
    const tk::Vec2 swatch = f.ctx.prev_widgets().at(1 + row * 10 + 7).rect.center();
    f.frame(Frames::click(swatch), build);
    EXPECT_EQ(picked, model::Color::from_theme(7, tints[row])) << "row " << row;
  }
}

TEST(ColorPalette, APickBecomesTheCommandsColourParameter) {
  // An automatic colour has no value to write, so the caller's word comes back unchanged.
  EXPECT_EQ(color_param_of(model::Color::automatic(), "none"), "none");
  EXPECT_EQ(color_param_of(model::Color::automatic(), "auto"), "auto");
  EXPECT_EQ(color_param_of(model::Color::from_rgb(0x0070C0), "none"), "#0070C0");
  // A theme colour keeps its slot instead of becoming RGB, and its tint turns from thousandths
  // into a fraction: -250 gives -0.25.
  EXPECT_EQ(color_param_of(model::Color::from_theme(4, -250), "none"),
            (nlohmann::json{{"theme", 4}, {"tint", -0.25}}));
}

TEST(DraftTextEdit, CommitsOnFocusLossAndEscapeDiscards) {
  Frames f;
  std::string value = "Sheet1";
  std::optional<std::string> committed;
  tk::Rect field;
  auto build = [&](tk::Ui& ui) {
    // A text comes back only in the frame that commits it. Storing it is the caller's part, since
    // the next frame is drawn from `value`.
    committed = draft_text_edit(ui, tk::Id::make("rename"), value, 120);
    field = ui.ctx().prev_widgets().empty() ? tk::Rect{} : ui.ctx().prev_widgets().front().rect;
    if (committed) value = *committed;
  };
  f.frame({}, build);
  f.frame(Frames::click(field.center()), build);
  // End puts the caret behind the text wherever the click set it, so the draft becomes "Sheet1b".
  f.frame({Frames::key(tk::Key::End), tk::TextEvent{"b"}}, build);
  EXPECT_FALSE(committed);
  f.frame({}, build);
  f.frame({}, build);
  EXPECT_FALSE(committed) << "the draft survives frames without a change";
  // This point lies outside the field, so the click takes the focus away, and that commits the
  // draft.
  f.frame(Frames::click({700, 500}), build);
  EXPECT_EQ(committed, "Sheet1b");
  EXPECT_EQ(value, "Sheet1b");
  // Escape discards and shows the current text again.
  f.frame(Frames::click(field.center()), build);
  f.frame({tk::TextEvent{"zz"}}, build);
  f.frame({Frames::key(tk::Key::Escape)}, build);
  EXPECT_FALSE(committed);
  f.frame({}, build);
  EXPECT_EQ(value, "Sheet1b");
  // The draft lives in the context's temp data under the field's id; Escape must remove it there,
  // not just stop showing it.
  EXPECT_FALSE(f.ctx.data().get_temp<std::string>(tk::Id::make("rename").with("draft")));
}

TEST(Overlays, ToastExpiresAfterTwoAndAHalfSeconds) {
  Frames f;
  std::optional<std::pair<std::string, double>> toast = std::make_pair("Saved", 1000.0);
  // The toast starts at 1000 ms. At 3500 exactly 2500 ms have passed and it still shows; at 3600
  // it is gone. The times must rise, because the cases share one toast.
  struct Case {
    double now;
    bool shown;
  } cases[] = {{1000, true}, {3400, true}, {3500, true}, {3600, false}};
  for (const Case& c : cases) {
    f.frame({}, [&](tk::Ui& ui) { toast_step(ui.ctx(), toast, c.now, ui.ctx().screen_rect()); });
    EXPECT_EQ(toast.has_value(), c.shown) << c.now;
    if (c.shown) {
      EXPECT_LE(f.out.repaint_after, 0.2) << "wakes to take the toast away";
    }
  }
}

TEST(Overlays, MessageBoxDismissals) {
  // Way 0 is Enter, 1 is Escape and 2 a click on the button. Each needs its own box, as a
  // dismissal empties it.
  for (int way = 0; way < 3; ++way) {
    Frames f;
    std::optional<std::pair<std::string, std::string>> box =
        std::make_pair("Varnell", "The file could not be read.");
    auto build = [&](tk::Ui& ui) { message_box_step(ui.ctx(), box); };
    f.frame({}, build);
    f.frame({}, build);
    ASSERT_TRUE(box);
    if (way == 0) f.frame({Frames::key(tk::Key::Enter)}, build);
    if (way == 1) f.frame({Frames::key(tk::Key::Escape)}, build);
    if (way == 2) {
      // The button is the last widget registered in the frame, so its place need not be known
      // here.
      tk::Vec2 ok = f.ctx.frame_widgets().back().rect.center();
      f.frame(Frames::click(ok), build);
    }
    EXPECT_FALSE(box) << way;
  }
  // A click beside the card does not dismiss it.
  Frames f;
  std::optional<std::pair<std::string, std::string>> box = std::make_pair("T", "x");
  auto build = [&](tk::Ui& ui) { message_box_step(ui.ctx(), box); };
  f.frame({}, build);
  f.frame(Frames::click({5, 5}), build);
  EXPECT_TRUE(box);
}

}  // namespace
}  // namespace ui

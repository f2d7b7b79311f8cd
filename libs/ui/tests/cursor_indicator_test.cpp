/*
 * Checks the drawn pointer in two layers. The CursorShapes tests call cursor_shapes directly and
 * compare counts, coordinates, widths and colours, with no toolkit context. The CursorIndicator
 * tests run whole frames through the fixture's frame(), which feeds a pointer event, sets a cursor
 * icon, optionally posts a pen colour, runs cursor_indicator and reads back what it left. The on
 * switch and the pen live in the context, so the order of calls within a frame and across frames
 * matters.
 */
#include "ui/cursor_indicator.h"

#include <gtest/gtest.h>

#include "interface_fonts.h"
#include "toolkit/paint.h"

namespace ui {
namespace {

using painter::CircleShape;
using painter::PaintColor;
using painter::SegmentShape;
using painter::Shape;
using painter::Vec2;

constexpr PaintColor kWhite{255, 255, 255, 255};
constexpr PaintColor kGrey{16, 16, 16, 255};

struct Line {
  Vec2 a, b;
  float width;
  PaintColor color;
};

// Compares a prefix: shapes may be longer than lines, so a caller can check the strokes and handle
// trailing dots itself. Order counts, because shapes[i] is matched with lines[i]. The return type
// must stay void, as gtest's ASSERT macros return without a value.
void expect_lines(const std::vector<Shape>& shapes, const std::vector<Line>& lines) {
  ASSERT_GE(shapes.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto* s = std::get_if<SegmentShape>(&shapes[i].v);
    ASSERT_NE(s, nullptr) << i;
    EXPECT_FLOAT_EQ(s->a.x, lines[i].a.x) << i;
    EXPECT_FLOAT_EQ(s->a.y, lines[i].a.y) << i;
    EXPECT_FLOAT_EQ(s->b.x, lines[i].b.x) << i;
    EXPECT_FLOAT_EQ(s->b.y, lines[i].b.y) << i;
    EXPECT_FLOAT_EQ(s->stroke.width, lines[i].width) << i;
    EXPECT_EQ(s->stroke.color, lines[i].color) << i;
  }
}

TEST(CursorShapes, CountsPerPointerShape) {
  struct Case {
    tk::CursorIcon shape;
    std::optional<uint32_t> pen;
    size_t count;
  };
  // A crosshair is two strokes drawn in two colours, hence 4, and a pen adds three dots for 7. An
  // I-beam is three strokes in two colours, hence 6 with or without a pen. The other icons listed
  // yield no shapes, even when a pen is given.
  const Case cases[] = {
      {tk::CursorIcon::Crosshair, std::nullopt, 4},
      {tk::CursorIcon::Crosshair, 0xFF0000FFu, 7},
      {tk::CursorIcon::Text, std::nullopt, 6},
      {tk::CursorIcon::Text, 0xFF0000FFu, 6},
      {tk::CursorIcon::VerticalText, 0x12345678u, 6},
      {tk::CursorIcon::Default, std::nullopt, 0},
      {tk::CursorIcon::PointingHand, 1u, 0},
      {tk::CursorIcon::ResizeHorizontal, std::nullopt, 0},
      {tk::CursorIcon::ResizeVertical, std::nullopt, 0},
      {tk::CursorIcon::Move, std::nullopt, 0},
      {tk::CursorIcon::Grab, std::nullopt, 0},
      {tk::CursorIcon::Grabbing, std::nullopt, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cursor_shapes(c.shape, 10, 10, c.pen).size(), c.count) << int(c.shape);
}

TEST(CursorShapes, CrosshairWhiteUnderGreyThenThePenDot) {
  // The pen keeps red in its lowest byte: 0x00336699 gives red 0x99, green 0x66, blue 0x33. Each
  // arm reaches 9 from the centre, so x runs from 91.5 to 109.5.
  std::vector<Shape> shapes = cursor_shapes(tk::CursorIcon::Crosshair, 100.5f, 50.5f, 0x00336699u);
  expect_lines(shapes, {{{91.5f, 50.5f}, {109.5f, 50.5f}, 3, kWhite},
                        {{100.5f, 41.5f}, {100.5f, 59.5f}, 3, kWhite},
                        {{91.5f, 50.5f}, {109.5f, 50.5f}, 1, kGrey},
                        {{100.5f, 41.5f}, {100.5f, 59.5f}, 1, kGrey}});
  // Largest first, since later shapes paint over earlier ones: what stays visible is a grey ring
  // from 3.5 in to 2.5, a white ring in to 1.8, then the pen colour.
  const std::pair<float, PaintColor> dots[] = {
      {3.5f, kGrey}, {2.5f, kWhite}, {1.8f, {0x99, 0x66, 0x33, 255}}};
  for (size_t i = 0; i < 3; ++i) {
    // The four crosshair strokes take indices 0 to 3, so the dots start at 4.
    const auto* c = std::get_if<CircleShape>(&shapes[4 + i].v);
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->radius, dots[i].first);
    EXPECT_EQ(c->fill, dots[i].second);
    EXPECT_TRUE(c->stroke.is_empty());
    EXPECT_FLOAT_EQ(c->center.x, 100.5f);
    EXPECT_FLOAT_EQ(c->center.y, 50.5f);
  }
  // The high byte is never read.
  std::vector<Shape> opaque = cursor_shapes(tk::CursorIcon::Crosshair, 100.5f, 50.5f, 0xFF336699u);
  // Index 6 is the innermost dot, the one filled from the pen. The two pens differ only in the top
  // byte, and both must come out with alpha 255.
  EXPECT_EQ(std::get<CircleShape>(opaque[6].v).fill, std::get<CircleShape>(shapes[6].v).fill);
}

TEST(CursorShapes, TextPointersAreUprightAndLyingIBeams) {
  // The stem reaches 8.5 each way from y (20.25 gives 11.75 and 28.75) and the end bars reach 3
  // each way from x. The white strokes must all precede the grey ones, or a wide white stroke
  // would cover a thin grey one.
  expect_lines(cursor_shapes(tk::CursorIcon::Text, 10.25f, 20.25f, std::nullopt),
               {{{10.25f, 11.75f}, {10.25f, 28.75f}, 3, kWhite},
                {{7.25f, 11.75f}, {13.25f, 11.75f}, 3, kWhite},
                {{7.25f, 28.75f}, {13.25f, 28.75f}, 3, kWhite},
                {{10.25f, 11.75f}, {10.25f, 28.75f}, 1, kGrey},
                {{7.25f, 11.75f}, {13.25f, 11.75f}, 1, kGrey},
                {{7.25f, 28.75f}, {13.25f, 28.75f}, 1, kGrey}});
  // The same figure with its axes swapped: 20 ± 8.5 along x, 10 ± 3 along y. Only the white half
  // is listed, which expect_lines accepts; the count test covers the total of 6.
  expect_lines(cursor_shapes(tk::CursorIcon::VerticalText, 20, 10, std::nullopt),
               {{{11.5f, 10}, {28.5f, 10}, 3, kWhite},
                {{11.5f, 7}, {11.5f, 13}, 3, kWhite},
                {{28.5f, 7}, {28.5f, 13}, 3, kWhite}});
}

// One frame: the pointer at `pos`, `shape` asked for by the frame's widgets.
struct FrameResult {
  std::vector<painter::ShapeWithClip> shapes;
  // Read after cursor_indicator has run, so None here means the system pointer was hidden.
  tk::CursorIcon cursor;
  bool pen_left;
};

class CursorIndicator : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the switch and pen start fresh per test but
  // persist between frame() calls within one.
  tk::Context ctx{ui::testing::interface_test_fonts()};

  // An empty pos sends a pointer-gone event instead of a move. The icon and pen must be set before
  // cursor_indicator, which reads them, and the results are collected before end_frame closes the
  // frame.
  FrameResult frame(std::optional<Vec2> pos, tk::CursorIcon shape, float ppp, bool enabled,
                    std::optional<uint32_t> pen) {
    tk::RawInput in;
    in.screen_rect = painter::Rect::from_min_size({0, 0}, {400, 300});
    in.native_pixels_per_point = ppp;
    // Time moves on by 0.02 per call, so successive frames never share a timestamp.
    in.time = time_ += 0.02;
    if (pos)
      in.events.push_back(tk::PointerMovedEvent{*pos});
    else
      in.events.push_back(tk::PointerGoneEvent{});
    FrameResult result;
    ctx.begin_frame(std::move(in));
    ctx.set_cursor_icon(shape);
    if (pen) cursor_pen_action(ctx, *pen);
    cursor_indicator(ctx, enabled);
    result.shapes = ctx.layer_shapes_since_for_testing({tk::Order::Topmost, tk::Id::make(kCursorLayerId)}, 0);
    result.cursor = ctx.cursor_icon();
    result.pen_left = ctx.data_get_temp<uint32_t>(tk::Id::make(kCursorPenId)).has_value();
    (void)ctx.end_frame();
    return result;
  }
  double time_ = 0;
};

TEST_F(CursorIndicator, DrawsNothingUntilSwitchedOnAndAlwaysTakesThePen) {
  // Here enabled is true but cursor_on_action has not been called; the pen must still be consumed.
  FrameResult off = frame(Vec2{50, 50}, tk::CursorIcon::Crosshair, 1, true, 0xFFu);
  EXPECT_TRUE(off.shapes.empty());
  EXPECT_EQ(off.cursor, tk::CursorIcon::Crosshair);
  EXPECT_FALSE(off.pen_left);

  cursor_on_action(ctx);
  cursor_on_action(ctx);
  FrameResult disabled = frame(Vec2{50, 50}, tk::CursorIcon::Crosshair, 1, false, 0xFFu);
  EXPECT_TRUE(disabled.shapes.empty());
  EXPECT_EQ(disabled.cursor, tk::CursorIcon::Crosshair);
  EXPECT_FALSE(disabled.pen_left);
}

TEST_F(CursorIndicator, ReplacesOnlyItsThreeShapesAndHidesTheSystemPointer) {
  cursor_on_action(ctx);
  struct Case {
    std::optional<Vec2> pos;
    tk::CursorIcon shape;
    std::optional<uint32_t> pen;
    size_t shapes;
    tk::CursorIcon after;
  };
  // The last row has no pointer position: nothing is drawn and the icon stays as requested, yet
  // its pen is taken all the same. The second row also shows that the first row's pen does not
  // carry over.
  const Case cases[] = {
      {Vec2{50, 50}, tk::CursorIcon::Crosshair, 0xFF00FF00u, 7, tk::CursorIcon::None},
      {Vec2{50, 50}, tk::CursorIcon::Crosshair, std::nullopt, 4, tk::CursorIcon::None},
      {Vec2{50, 50}, tk::CursorIcon::Text, 0xFF00FF00u, 6, tk::CursorIcon::None},
      {Vec2{50, 50}, tk::CursorIcon::VerticalText, std::nullopt, 6, tk::CursorIcon::None},
      {Vec2{50, 50}, tk::CursorIcon::Default, std::nullopt, 0, tk::CursorIcon::Default},
      {Vec2{50, 50}, tk::CursorIcon::PointingHand, std::nullopt, 0, tk::CursorIcon::PointingHand},
      {Vec2{50, 50}, tk::CursorIcon::ResizeVertical, std::nullopt, 0, tk::CursorIcon::ResizeVertical},
      {std::nullopt, tk::CursorIcon::Crosshair, 0xFFu, 0, tk::CursorIcon::Crosshair},
  };
  for (const Case& c : cases) {
    FrameResult r = frame(c.pos, c.shape, 1, true, c.pen);
    EXPECT_EQ(r.shapes.size(), c.shapes) << int(c.shape);
    EXPECT_EQ(r.cursor, c.after) << int(c.shape);
    EXPECT_FALSE(r.pen_left);
  }
}

TEST_F(CursorIndicator, SnapsToTheCentreOfThePixelUnderThePointer) {
  cursor_on_action(ctx);
  // Each row is scale, input, expected. The position is scaled to physical pixels, moved to the
  // centre of its pixel and scaled back: at 1.5, 10.0 becomes 15, then 15.5, then about 10.333; at
  // 2, 10.2 becomes 20.4, then 20.5, then 10.25.
  const std::tuple<float, float, float> cases[] = {
      {1.0f, 10.2f, 10.5f}, {1.5f, 10.0f, 15.5f / 1.5f}, {2.0f, 10.2f, 10.25f}, {1.0f, 100.3f, 100.5f}};
  for (auto [ppp, x, snapped] : cases) {
    FrameResult r = frame(Vec2{x, x}, tk::CursorIcon::Crosshair, ppp, true, std::nullopt);
    ASSERT_EQ(r.shapes.size(), 4u) << ppp;
    // Both ends of this stroke sit at the centre's x, so a.x is the snapped value itself;
    // shapes[0] starts 9 to the left.
    const auto& s = std::get<SegmentShape>(r.shapes[1].shape.v);  // the vertical stroke
    EXPECT_NEAR(s.a.x, snapped, 1e-4) << ppp << " " << x;
  }
}

TEST_F(CursorIndicator, APenColourLastsOneFrame) {
  // Both frames share one context, so a pen left over from the first would raise the second count
  // from 4 to 7.
  cursor_on_action(ctx);
  EXPECT_EQ(frame(Vec2{50, 50}, tk::CursorIcon::Crosshair, 1, true, 0xFF0000FFu).shapes.size(), 7u);
  EXPECT_EQ(frame(Vec2{50, 50}, tk::CursorIcon::Crosshair, 1, true, std::nullopt).shapes.size(), 4u);
}

}  // namespace
}  // namespace ui

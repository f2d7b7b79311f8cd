/*
 * Replaces the system pointer with painted shapes at the end of a frame. The two action functions
 * leave their requests in the context's temporary data, and cursor_indicator collects them, hides
 * the system pointer and paints what cursor_shapes returns on a topmost layer. A pen colour must
 * therefore be set before cursor_indicator runs in the same frame.
 */
#include "ui/cursor_indicator.h"

#include <cmath>
#include <mutex>

#include "toolkit/paint.h"

namespace ui {

namespace {

constexpr painter::PaintColor kHalo = painter::PaintColor::white();
constexpr painter::PaintColor kInk{16, 16, 16, 255};

// Must agree with the cases in cursor_shapes: a shape accepted here but not drawn there would
// leave the user with no pointer at all.
bool drawn_pointer(tk::CursorIcon shape) {
  return shape == tk::CursorIcon::Crosshair || shape == tk::CursorIcon::Text ||
         shape == tk::CursorIcon::VerticalText;
}

float snap_to_pixel_centre(float v, float pixels_per_point) {
  return (std::floor(v * pixels_per_point) + 0.5f) / pixels_per_point;
}

}  // namespace

void cursor_on_action(tk::Context& ctx) { ctx.data_insert_temp(tk::Id::make(kCursorOnId), true); }

void cursor_pen_action(tk::Context& ctx, uint32_t color) {
  ctx.data_insert_temp(tk::Id::make(kCursorPenId), color);
}

std::vector<painter::Shape> cursor_shapes(tk::CursorIcon shape, float x, float y,
                                          std::optional<uint32_t> pen) {
  struct Segment {
    painter::Vec2 a, b;
  };
  Segment segments[3];
  size_t count = 0;
  switch (shape) {
    case tk::CursorIcon::Crosshair:
      segments[count++] = {{x - 9, y}, {x + 9, y}};
      segments[count++] = {{x, y - 9}, {x, y + 9}};
      break;
    case tk::CursorIcon::Text:
      segments[count++] = {{x, y - 8.5f}, {x, y + 8.5f}};
      segments[count++] = {{x - 3, y - 8.5f}, {x + 3, y - 8.5f}};
      segments[count++] = {{x - 3, y + 8.5f}, {x + 3, y + 8.5f}};
      break;
    case tk::CursorIcon::VerticalText:
      segments[count++] = {{x - 8.5f, y}, {x + 8.5f, y}};
      segments[count++] = {{x - 8.5f, y - 3}, {x - 8.5f, y + 3}};
      segments[count++] = {{x + 8.5f, y - 3}, {x + 8.5f, y + 3}};
      break;
    default:
      return {};
  }
  std::vector<painter::Shape> shapes;
  shapes.reserve(count * 2 + 3);
  // All the white lines go in before any dark one, or the second segment's halo would cut through
  // the first segment's ink where they cross.
  for (size_t i = 0; i < count; ++i)
    shapes.emplace_back(painter::SegmentShape{segments[i].a, segments[i].b, {3.0f, kHalo}});
  for (size_t i = 0; i < count; ++i)
    shapes.emplace_back(painter::SegmentShape{segments[i].a, segments[i].b, {1.0f, kInk}});
  if (shape == tk::CursorIcon::Crosshair && pen) {
    // For example, 0x00FF8000 gives red 0, green 128 and blue 255.
    painter::PaintColor dot{uint8_t(*pen & 0xFF), uint8_t((*pen >> 8) & 0xFF), uint8_t((*pen >> 16) & 0xFF),
                            255};
    // Painted from largest to smallest, so each smaller disc leaves a ring of the one beneath it
    // visible.
    shapes.emplace_back(painter::CircleShape{{x, y}, 3.5f, kInk, {}});
    shapes.emplace_back(painter::CircleShape{{x, y}, 2.5f, kHalo, {}});
    shapes.emplace_back(painter::CircleShape{{x, y}, 1.8f, dot, {}});
  }
  return shapes;
}

void cursor_indicator(tk::Context& ctx, bool enabled) {
  std::optional<uint32_t> pen;
  std::optional<bool> on;
  {
    // The pen colour is taken out before the early returns below, so one set in a frame without a
    // drawn pointer cannot turn up later. The on flag is only read and stays.
    std::unique_lock lock(ctx.lock());
    const tk::Id pen_id = tk::Id::make(kCursorPenId);
    pen = ctx.data().get_temp<uint32_t>(pen_id);
    ctx.data().remove<uint32_t>(pen_id);
    on = ctx.data().get_temp<bool>(tk::Id::make(kCursorOnId));
  }
  const tk::CursorIcon shape = ctx.cursor_icon();
  if (!enabled || !on.value_or(false) || !drawn_pointer(shape)) return;
  const std::optional<painter::Vec2> pos = ctx.input().pointer().latest_pos;
  if (!pos) return;
  // Comes after the shape has been read and a position is known, so the system pointer is not
  // hidden without a replacement.
  ctx.set_cursor_icon(tk::CursorIcon::None);
  tk::Painter painter(ctx, {tk::Order::Topmost, tk::Id::make(kCursorLayerId)}, ctx.screen_rect());
  const float ppp = ctx.pixels_per_point();
  for (painter::Shape& s :
       cursor_shapes(shape, snap_to_pixel_centre(pos->x, ppp), snap_to_pixel_centre(pos->y, ppp), pen))
    painter.add(std::move(s));
}

}  // namespace ui

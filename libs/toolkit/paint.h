#pragma once

// Adds shapes to one layer of the frame, clipped to a rectangle, and lays
// out text with the context's fonts.

#include <memory>
#include <string>

#include "painter/shape.h"
#include "toolkit/layers.h"
#include "toolkit/style.h"

namespace tk {

class Context;
using painter::Rect;
using painter::Shape;
using painter::Vec2;

// Where a text or an area is anchored: 0 start, 0.5 centre, 1 end, per axis.
struct Align2 {
  float x = 0, y = 0;
  static constexpr Align2 left_top() { return {0, 0}; }
  static constexpr Align2 center_center() { return {0.5f, 0.5f}; }
  static constexpr Align2 left_center() { return {0, 0.5f}; }
  static constexpr Align2 right_center() { return {1, 0.5f}; }
  static constexpr Align2 center_top() { return {0.5f, 0}; }
  static constexpr Align2 right_top() { return {1, 0}; }
  static constexpr Align2 left_bottom() { return {0, 1}; }
  // The rectangle of `size` whose anchor point sits at `pos`.
  Rect anchor_size(Vec2 pos, Vec2 size) const {
    return Rect::from_min_size({pos.x - size.x * x, pos.y - size.y * y}, size);
  }
};

class Painter {
 public:
  Painter(Context& ctx, LayerId layer, Rect clip) : ctx_(&ctx), layer_(layer), clip_(clip) {}

  Context& ctx() const { return *ctx_; }
  LayerId layer() const { return layer_; }
  const Rect& clip_rect() const { return clip_; }
  void set_clip_rect(Rect r) { clip_ = r; }
  void set_layer(LayerId l) { layer_ = l; }
  Painter with_clip_rect(Rect r) const;
  float pixels_per_point() const;
  // A position rounded to whole device pixels.
  float round_to_pixel(float v) const;

  // Returns the index of the shape in its layer.
  size_t add(Shape shape);
  // Replaces a shape added earlier, such as a frame's background reserved
  // before its content was laid out.
  void set(size_t index, Shape shape);
  size_t shape_count() const;

  void rect_filled(Rect r, CornerRadii radii, PaintColor fill);
  void rect_stroke(Rect r, CornerRadii radii, LineStyle stroke);
  void line_segment(Vec2 a, Vec2 b, LineStyle stroke);
  void circle_filled(Vec2 c, float radius, PaintColor fill);
  void circle_stroke(Vec2 c, float radius, LineStyle stroke);
  void galley(Vec2 pos, std::shared_ptr<const painter::Galley> g, PaintColor fallback);
  // Lays out and draws one line of text anchored at `pos`; its rectangle.
  Rect text(Vec2 pos, Align2 anchor, std::string text, painter::FontKey font, PaintColor color);
  std::shared_ptr<const painter::Galley> layout(std::string text, painter::FontKey font, PaintColor color,
                                                float wrap_width = INFINITY) const;

 private:
  Context* ctx_;
  LayerId layer_;
  Rect clip_;
};

}  // namespace tk

// Rectangles: outline placement, snapping, blur, radii, rotation, brushes.

#include <cmath>

#include "painter/tessellator.h"

namespace painter {
namespace {

float clamp_coordinate(float x) {
  // NaN is passed through explicitly; infinities end up at plus or minus 1.0e7.
  if (std::isnan(x)) return x;
  return fmin_f(fmax_f(x, -1.0e7f), 1.0e7f);
}

float placement_growth(StrokePlacement k, float w) {
  return k == StrokePlacement::Inside ? 0 : k == StrokePlacement::Middle ? w / 2 : w;
}

}  // namespace

void Tessellator::rectangle_to_mesh(const RectShape& s, Mesh& out) {
  Rect rect = s.rect;
  PaintColor fill = s.fill;
  float w = s.stroke.width;
  PaintColor color = s.stroke.color;
  StrokePlacement placement = s.placement;

  if (config_.cull_offscreen) {
    Rect bounds = Rect::nothing();
    if (!(fill.is_transparent() && s.stroke.is_empty())) {
      bounds = rect.expand(placement_growth(placement, w) + s.blur / 2);
      if (s.angle != 0) bounds = bounds.rotated_bounds(s.angle, bounds.center());
    }
    if (!bounds.touches(clip_)) return;
  }
  bool round_to_pixels = s.round_to_pixels.value_or(config_.snap_rectangles);
  if (w == 0) color = PaintColor::transparent();
  rect = {{clamp_coordinate(rect.min.x), clamp_coordinate(rect.min.y)},
          {clamp_coordinate(rect.max.x), clamp_coordinate(rect.max.y)}};

  float f = feathering_;
  bool outline_visible = w > 0 && !color.is_transparent();
  if (outline_visible) {
    Rect grown = rect.expand(placement_growth(placement, w));
    // Example: a 10 by 5 rectangle with an Inside outline of 3 and feathering 1 has a short side
    // of 5, below 6.5, so it becomes one fill in the outline's colour. Setting w to 0 also keeps
    // the growth further down from being added twice.
    if (fmin_f(grown.width(), grown.height()) <= 2 * w + f / 2) {
      // The outline would cover the fill: draw it as one fill.
      rect = grown;
      fill = color;
      w = 0;
      color = PaintColor::transparent();
      outline_visible = false;
    }
  }

  // A rectangle at most two feather widths thick is drawn as a line along its middle, as wide as
  // the rectangle. This comes before the snapping, so such a rectangle is not rounded here.
  if (s.angle == 0 && !outline_visible && out.texture == TextureId::managed(0)) {
    if (rect.width() <= 2 * f) {
      float x = rect.center().x;
      segment_to_mesh({x, rect.min.y}, {x, rect.max.y}, {rect.width(), fill}, out);
      return;
    }
    if (rect.height() <= 2 * f) {
      float y = rect.center().y;
      segment_to_mesh({rect.min.x, y}, {rect.max.x, y}, {rect.height(), fill}, out);
      return;
    }
  }

  if (round_to_pixels) {
    // For a Middle outline the rectangle's edge is the line's centre, so snapping has to happen
    // before the rectangle is grown.
    const bool centre_snap = placement == StrokePlacement::Middle && w > 0 && snap_.centres_line(w);
    auto snap = [&](float x) { return centre_snap ? center(x) : edge(x); };
    rect = {{snap(rect.min.x), snap(rect.min.y)}, {snap(rect.max.x), snap(rect.max.y)}};
  }

  float radii[4] = {float(s.radii.tl), float(s.radii.tr), float(s.radii.bl), float(s.radii.br)};
  // The blur works by widening the member feathering_ for this one call. A return after the change
  // must restore it; the early one below runs only when the blur has not touched it.
  const float saved_feathering = feathering_;
  if (f < s.blur) {
    // Keeps the blur below the shorter side: a 20 by 10 rectangle without outline and with blur 30
    // gets 9.9, and 4.95 is added to each radius.
    float b = fmax_f(0.f, fmin_f(s.blur, fmin_f(rect.width(), rect.height()) - 0.1f - 2 * w));
    feathering_ = fmax_f(f, b);
    for (float& r : radii) r += b / 2;
  }
  float grow = placement_growth(placement, w);
  // From here the rectangle is the outline's outer edge, which is why outline_style_inside draws
  // the stroke inwards whatever placement the shape asked for.
  rect = rect.expand(grow);
  // Corners of radius zero stay sharp. Radius 4 with a Middle outline of 2 becomes 5.4.
  for (float& r : radii) r = r != 0 ? fmax_f(r + grow + 0.4f, w + 0.1f) : 0;

  if (pixel_fringe_ && s.angle == 0 && !s.brush && !outline_visible && !fill.is_transparent() &&
      s.radii == CornerRadii{} && !(f < s.blur) && rect.min.x < rect.max.x && rect.min.y < rect.max.y &&
      edge(rect.min.x) == rect.min.x && edge(rect.min.y) == rect.min.y && edge(rect.max.x) == rect.max.x &&
      edge(rect.max.y) == rect.max.y) {
    // Edges on whole pixels: the fringe spans from half a pixel inside to
    // half a pixel outside, full on the pixel centres within and clear on
    // those without, so the rectangle alone draws the same pixels.
    add_solid_rect(rect, fill, out);
    return;
  }
  rounded_rect_points(points_, rect, radii[0], radii[1], radii[2], radii[3]);
  if (s.angle != 0) {
    Vec2 c = rect.center();
    for (Vec2& p : points_) p = c + rotate(p - c, s.angle);
  }
  path_.clear();
  outline_closed(path_, points_);
  PathLineStyle style = outline_style_inside(w, color);
  if (!s.brush) {
    stroke_with_fill(feathering_, path_, true, style, fill, out);
  } else {
    // The textured fill takes no outline, so the outline follows as a second pass on the same
    // path. The fill is skipped when the outline leaves no interior.
    if (!fill.is_transparent() && rect.expand(-w).is_positive())
      fill_convex_textured(feathering_, path_, fill, s.brush->texture, s.brush->uv, rect, out);
    if (w > 0 && !color.is_transparent())
      stroke_with_fill(feathering_, path_, true, style, PaintColor::transparent(), out);
  }
  feathering_ = saved_feathering;
}

PathLineStyle Tessellator::outline_style_inside(float w, PaintColor color) {
  PathLineStyle p;
  p.width = w > 0 && !color.is_transparent() ? w : 0;
  p.color = w > 0 ? StrokeColor(color) : StrokeColor(PaintColor::transparent());
  p.placement = StrokePlacement::Inside;
  return p;
}

}  // namespace painter

/*
 * Eases the selection frame from where it was last drawn to its new target, with all state between
 * calls kept in SelectionGlide. A glide starts only within one document and sheet, across the same
 * or consecutive frames, and near the clip; otherwise the frame jumps.
 */
#include "ui/grid/selection_glide.h"

#include <algorithm>
#include <cmath>

namespace ui::grid {
namespace {

constexpr double kGlideSeconds = 0.12;

bool within(const painter::Rect& outer, const painter::Rect& r) {
  return outer.min.x <= r.min.x && outer.min.y <= r.min.y && r.max.x <= outer.max.x && r.max.y <= outer.max.y;
}

}  // namespace

painter::Rect selection_glide(SelectionGlide& s, const GlideRequest& q) {
  const bool same_place = s.document == q.document && s.sheet == q.sheet;
  const bool moved = !s.range || *s.range != q.range || !same_place;
  if (moved) {
    const bool consecutive = same_place && s.range && (q.frame == s.frame || q.frame == s.frame + 1);
    const painter::Rect grown = q.clip.expand(48);
    if (q.animate && consecutive && within(grown, s.rect) && within(grown, q.target)) {
      painter::Vec2 d = s.rect.min - q.target.min;
      d.x = std::clamp(d.x, -q.clip.width(), q.clip.width());
      d.y = std::clamp(d.y, -q.clip.height(), q.clip.height());
      // s.rect is the last drawn place, so a move made during a glide continues from there without
      // a jump.
      s.offset = d;
      s.started = q.time;
    } else {
      s.offset = {};
      s.started = -1;
    }
  }
  s.document = q.document;
  s.sheet = q.sheet;
  s.range = q.range;
  s.frame = q.frame;
  painter::Rect out = q.target;
  s.animating = false;
  if (q.animate && s.started >= 0) {
    double t = (q.time - s.started) / kGlideSeconds;
    if (t >= 0 && t < 1) {
      // The offset fades by the cube of the time left: halfway through, 0.125 remains, so an
      // 80-point move is 10 points from its end.
      float k = float(std::pow(1 - t, 3));
      out = out.translate(s.offset * k);
      s.animating = true;
    }
  }
  s.rect = out;
  return out;
}

}  // namespace ui::grid

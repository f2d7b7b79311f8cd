#include "ui/grid/selection_slide.h"

#include <algorithm>
#include <cmath>

namespace ui::grid {
namespace {

// Shared area, not merely a common edge.
bool overlaps(const painter::Rect& a, const painter::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::array<float, 4> corners(const painter::Rect& r) { return {r.min.x, r.min.y, r.max.x, r.max.y}; }

// Zero unless the old frame was painted just before, on the same sheet, and
// both it and the new place lie near the visible area: anything else (a
// change of document or sheet, a long jump, a gap between frames) shows the
// frame at its new place at once.
std::array<float, 4> slide_offset(const SlideState& s, const SlideInput& in, uint64_t previous_frame) {
  const std::array<float, 4> none{};
  if (!s.valid || s.document_id != in.document_id || s.sheet != in.sheet) return none;
  if (previous_frame != in.frame && previous_frame + 1 != in.frame) return none;
  const painter::Rect near = in.visible.expand(48);
  if (!overlaps(s.shown, near) || !overlaps(in.target, near)) return none;
  const std::array<float, 4> from = corners(s.shown), to = corners(in.target);
  const float limits[4] = {in.visible.width(), in.visible.height(), in.visible.width(), in.visible.height()};
  std::array<float, 4> d;
  for (size_t i = 0; i < 4; ++i) {
    d[i] = from[i] - to[i];
    if (!std::isfinite(d[i]) || !std::isfinite(limits[i])) return none;
    d[i] = std::clamp(d[i], -std::fabs(limits[i]), std::fabs(limits[i]));
  }
  return d;
}

}  // namespace

painter::Rect selection_slide(SlideState& s, const SlideInput& in) {
  const uint64_t previous_frame = s.last_frame;
  s.last_frame = in.frame;
  const bool same_key =
      s.valid && s.document_id == in.document_id && s.sheet == in.sheet && s.range == in.range;
  if (!same_key) {
    s.offset = slide_offset(s, in, previous_frame);
    s.start = in.time;
    s.valid = true;
    s.document_id = in.document_id;
    s.sheet = in.sheet;
    s.range = in.range;
  }
  if (!in.enabled) s.offset = {};
  if (std::ranges::all_of(s.offset, [](float v) { return v == 0; })) {
    s.sliding = false;
    s.shown = in.target;
    return in.target;
  }
  const double p = (in.time - s.start) / kSlideSeconds;
  s.sliding = p >= 0 && p < 1;
  const float factor = s.sliding ? float(std::pow(1 - std::min(p, 1.0), 3)) : 0.f;
  const std::array<float, 4> to = corners(in.target);
  s.shown = {{to[0] + s.offset[0] * factor, to[1] + s.offset[1] * factor},
             {to[2] + s.offset[2] * factor, to[3] + s.offset[3] * factor}};
  return s.shown;
}

}  // namespace ui::grid

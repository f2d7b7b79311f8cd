/*
 * Rebuilds readable text from painted shapes by walking them in order and reading the glyphs of
 * each galley. add_shape opens lists and passes on texts that have a galley and some opacity;
 * add_text then places each glyph and sorts it into the full and the visible string.
 */
#include "painter/drawn_text.h"

#include "core/unicode_text.h"

namespace painter {
namespace {

// Half a point of slack: a glyph whose box ends on the clip's edge after
// rounding still shows whole.
constexpr float kEdgeSlack = 0.5f;

// With a clip edge at 100, a glyph ending at 100.4 is inside and one ending at 100.6 is not.
bool inside(const Rect& clip, float left, float right, float top, float bottom) {
  return left >= clip.min.x - kEdgeSlack && right <= clip.max.x + kEdgeSlack &&
         top >= clip.min.y - kEdgeSlack && bottom <= clip.max.y + kEdgeSlack;
}

// The override wins, then the first span's colour unless it is the placeholder, then the fallback.
// The galley must not be null, which add_shape has checked.
PaintColor color_of(const TextShape& t) {
  if (t.override_color) return *t.override_color;
  const TextJob* job = t.galley->job.get();
  if (job && !job->spans.empty() && job->spans.front().format.color != PaintColor::placeholder())
    return job->spans.front().format.color;
  return t.fallback_color;
}

void add_text(const TextShape& t, const Rect& clip, std::vector<DrawnText>& out) {
  const Galley& g = *t.galley;
  const Rect rect = g.rect.translate(t.pos);
  if (g.rows.empty() || !rect.touches(clip)) return;
  DrawnText d;
  d.rect = rect;
  d.clip = clip;
  d.color = color_of(t);
  if (g.job && !g.job->spans.empty()) d.font = g.job->spans.front().format.font;
  // A turned text's glyph boxes are not upright: it counts as shown whole
  // where it meets the clip at all.
  const bool upright = t.angle == 0;
  for (const RowPlacement& row : g.rows) {
    const float top = t.pos.y + row.top(), bottom = t.pos.y + row.bottom();
    for (const PlacedGlyph& glyph : row.row->glyphs) {
      core::append_utf8(d.text, glyph.ch);
      // Glyph positions are relative to the row and rows to the galley, so all three are summed.
      const float left = t.pos.x + row.pos.x + glyph.pos.x;
      if (!upright || inside(clip, left, left + glyph.advance, top, bottom))
        core::append_utf8(d.visible, glyph.ch);
    }
    if (row.newline_after) {
      // Added to both strings even if the row is clipped, so their lines still match up. A row
      // that merely wraps adds no break.
      d.text.push_back('\n');
      d.visible.push_back('\n');
    }
  }
  out.push_back(std::move(d));
}

void add_shape(const Shape& shape, const Rect& clip, std::vector<DrawnText>& out) {
  if (const auto* text = std::get_if<TextShape>(&shape.v)) {
    if (text->galley && text->opacity > 0) add_text(*text, clip, out);
  } else if (const auto* list = std::get_if<ListShape>(&shape.v)) {
    for (const Shape& s : list->shapes) add_shape(s, clip, out);
  }
}

}  // namespace

std::vector<DrawnText> drawn_texts(const std::vector<ShapeWithClip>& shapes) {
  std::vector<DrawnText> out;
  for (const ShapeWithClip& s : shapes) add_shape(s.shape, s.clip, out);
  return out;
}

}  // namespace painter

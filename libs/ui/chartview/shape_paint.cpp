/*
 * Paints one shape in three layers: its body by kind, then its text, then the selection outline
 * and handles, so that the handles stay on top. ShapeFrame carries the shape's turn and mirrors,
 * and the closed bodies and ink go through it point by point, while icons are painted upright and
 * turned afterwards. The text follows the turn but not the mirrors. Nothing is kept between calls.
 */
#include "ui/chartview/shape_paint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "model/drawing.h"
#include "painter/shape.h"
#include "sysfonts/cell_fonts.h"
#include "toolkit/context.h"
#include "ui/chartview/shape_handles.h"
#include "ui/grid/viewport.h"
#include "ui/icon_registry.h"
#include "ui/widgets/object_turn.h"

namespace ui::chartview {
namespace {

using painter::PaintColor;
using painter::Rect;
using painter::Vec2;

// The frame of a shape on the screen: centre, half size, turn and mirrors.
struct ShapeFrame {
  // A reference into the shape, so a frame must not outlive the shape it was made from.
  const model::ShapeFormat& format;
  Vec2 min, c, h;
  double theta = 0;  // degrees, clockwise
  bool flip_h = false, flip_v = false;

  explicit ShapeFrame(const model::Shape& s, const Rect& box)
      : format(s.format),
        min(box.min),
        c(box.center()),
        h{box.width() / 2, box.height() / 2},
        theta(std::isfinite(s.format.rotation) ? s.format.rotation : 0),
        flip_h(s.format.flip_h),
        flip_v(s.format.flip_v) {}
  // A point of the unturned shape's own box, corners (0, 0) and (w, h), on
  // the screen: the model's placing, which hit-testing and printing use too.
  Vec2 place(model::ShapePoint q) const {
    // h holds half sizes, so doubling gives back the full width and height that the model's
    // placing expects.
    const model::ShapePoint at = model::shape_to_box(format, 2 * h.x, 2 * h.y, q);
    return {min.x + at.x, min.y + at.y};
  }
  // A shape-local offset from the centre, on the screen.
  Vec2 map(Vec2 v) const { return place({v.x + h.x, v.y + h.y}); }
  // A mirror alone counts as turned, since it also rules out painting the plain box.
  bool turned() const { return theta != 0 || flip_h || flip_v; }
};

PaintColor opaque(uint32_t rgb) {
  return PaintColor::from_rgb(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

// "x,y" pairs separated by ";"; unreadable pieces are skipped.
std::vector<Vec2> ink_points(std::string_view text) {
  std::vector<Vec2> out;
  // Each round cuts off one piece, and the last piece empties the text, which ends the loop.
  // "10,20;30,x;40,50" gives (10, 20) and (40, 50).
  while (!text.empty()) {
    const size_t semi = text.find(';');
    std::string_view piece = text.substr(0, semi);
    text = semi == std::string_view::npos ? std::string_view{} : text.substr(semi + 1);
    const size_t comma = piece.find(',');
    if (comma == std::string_view::npos) continue;
    auto number = [](std::string_view s, float& v) {
      while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
      while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
      // from_chars takes no leading blanks, hence the trimming above. Requiring it to stop at the
      // very end rejects pieces such as "3px", and infinities and NaN are refused as well.
      auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      return ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
    };
    Vec2 p;
    if (number(piece.substr(0, comma), p.x) && number(piece.substr(comma + 1), p.y)) out.push_back(p);
  }
  return out;
}

void paint_handle(tk::Painter& p, Vec2 at, float radius, PaintColor rim, float rim_width) {
  p.circle_filled(at, radius, PaintColor::white());
  p.circle_stroke(at, radius, {rim_width, rim});
}

// Lays the text out once and paints that one galley several times: shifted copies for the outline
// first, then the text itself. Position and alignment are found in the unturned box, and only then
// is each copy turned about the shape's centre.
void paint_shape_text(tk::Painter& p, const ShapeFrame& f, float zoom, const model::Workbook& wb,
                      const model::Shape& shape, const Rect& box) {
  const model::ShapeFormat& fmt = shape.format;
  const bool text_box = shape.kind == model::ShapeKind::TextBox;
  std::optional<PaintColor> color;
  if (fmt.text_color) color = resolve_model_color(*fmt.text_color, *wb.theme);
  // A missing or automatic text colour becomes black in a text box, which may have no fill, and
  // white on other shapes.
  const PaintColor text_color = color.value_or(text_box ? PaintColor::black() : PaintColor::white());
  // Font sizes are in points, 72 to the inch, against 96 pixels: 12 points give 16 pixels, and 32
  // at zoom 2. The fallback of 14 is already in pixels, and it also catches zero, negative and NaN
  // sizes.
  const float points = fmt.font_size > 0 && std::isfinite(fmt.font_size) ? fmt.font_size * 96 / 72 : 14;
  const float size = std::clamp(points, 1.0f, 2000.0f) * zoom;
  const painter::FontKey font{size, sysfonts::font_family_for(p.ctx().fonts().system.setup(),
                                                              fmt.font.value_or(""), fmt.bold, fmt.italic)};
  const model::TextAlign align =
      fmt.align.value_or(text_box ? model::TextAlign::Left : model::TextAlign::Center);
  // Lines wrap 4 pixels inside either edge, so a box 100 wide gives 92. The floor of 1 keeps the
  // wrap width positive in very narrow boxes.
  painter::TextJob job =
      painter::text_job_simple(shape.text, font, text_color, std::max(box.width() - 8, 1.0f));
  job.align = align == model::TextAlign::Left     ? painter::AxisAlign::Start
              : align == model::TextAlign::Center ? painter::AxisAlign::Center
                                                  : painter::AxisAlign::End;
  auto galley = p.ctx().layout(std::move(job));
  const float w = galley->size().x, height = galley->size().y;
  const float x = align == model::TextAlign::Left     ? box.min.x + 4
                  : align == model::TextAlign::Center ? box.center().x - w / 2
                                                      : box.max.x - 4 - w;
  const model::TextAnchor anchor =
      fmt.anchor.value_or(text_box ? model::TextAnchor::Top : model::TextAnchor::Middle);
  const float y = anchor == model::TextAnchor::Top      ? box.min.y + 4
                  : anchor == model::TextAnchor::Middle ? box.center().y - height / 2
                                                        : box.max.y - 4 - height;
  // Subtracting rect.min places the galley's visible corner at x, y even when its rectangle does
  // not start at the galley's own origin.
  const Vec2 origin{x - galley->rect.min.x, y - galley->rect.min.y};
  std::vector<std::pair<Vec2, PaintColor>> copies;
  if (fmt.text_outline)
    if (auto outline = resolve_model_color(fmt.text_outline->color, *wb.theme)) {
      const float width = std::isfinite(fmt.text_outline->width) ? fmt.text_outline->width : 0;
      // Half the outline's width, in pixels, is the shift of the eight copies around the text: 3
      // points are 4 pixels, so the copies lie 2 pixels off at zoom 1. The clamp keeps thin
      // outlines visible and wide ones bounded.
      const float o = std::clamp(width * 96 / 72 * zoom * 0.5f, 0.5f, 20.0f);
      for (float dy : {-o, 0.0f, o})
        for (float dx : {-o, 0.0f, o})
          if (dx != 0 || dy != 0) copies.push_back({{origin.x + dx, origin.y + dy}, *outline});
    }
  // Must come last, because the copies are painted in order and the text has to cover the middle
  // of its outline.
  copies.push_back({origin, text_color});
  const bool straight = f.theta == 0;
  Rect clip = box;
  // A turned box does not fit an upright clip, so the clip grows to the upright bounds of its four
  // corners. Text can then show a little outside the turned edges, but is not cut inside them.
  if (!straight) {
    auto corners = shape_rotated_corners(shape, box);
    clip = {corners[0], corners[0]};
    for (Vec2 q : corners)
      clip = {{std::min(clip.min.x, q.x), std::min(clip.min.y, q.y)},
              {std::max(clip.max.x, q.x), std::max(clip.max.y, q.y)}};
  }
  tk::Painter clipped = p.with_clip_rect(grid::intersect_rects(clip, p.clip_rect()));
  const float angle = float(f.theta * std::numbers::pi / 180);
  for (const auto& [at, c] : copies) {
    painter::TextShape t;
    t.galley = galley;
    t.fallback_color = c;
    // The galley was laid out in the text colour, so the outline copies need the override to show
    // in their own.
    t.override_color = c;
    if (straight) {
      t.pos = at;
    } else {
      // Both steps are needed: the starting point is carried round the shape's centre, and the
      // angle, in radians, then tilts the text at that point.
      const Vec2 r = rotate_clockwise({at.x - f.c.x, at.y - f.c.y}, f.theta);
      t.pos = {f.c.x + r.x, f.c.y + r.y};
      t.angle = angle;
    }
    clipped.add(std::move(t));
  }
}

}  // namespace

// The corners run round the box from the unturned shape's top left, so they can be used directly
// as a closed polygon. Mirroring one way reverses the direction in which they run.
std::array<Vec2, 4> shape_rotated_corners(const model::Shape& shape, const Rect& box) {
  const ShapeFrame f(shape, box);
  return {f.map({-f.h.x, -f.h.y}), f.map({f.h.x, -f.h.y}), f.map({f.h.x, f.h.y}), f.map({-f.h.x, f.h.y})};
}

std::optional<PaintColor> resolve_model_color(const model::Color& color, const model::Theme& theme) {
  switch (color.kind) {
    case model::Color::Kind::Auto:
      return std::nullopt;
    case model::Color::Kind::Rgb:
      return opaque(color.rgb);
    case model::Color::Kind::Theme: {
      // A theme index past the end of the palette falls back to black instead of reading outside
      // it.
      const uint32_t base = color.theme < theme.colors.size() ? theme.colors[color.theme] : 0;
      // Tints are stored in thousandths: 500 becomes 0.5.
      const model::Rgb tinted = model::apply_tint(model::Rgb::from_packed(base), color.tint / 1000.0);
      return PaintColor::from_rgb(tinted.red, tinted.green, tinted.blue);
    }
  }
  return std::nullopt;
}

// The box is the shape's unturned box on the screen, already zoomed; zoom is still needed for
// lengths kept in the model's units, such as font sizes and ink points. An id in the state selects
// the shape or hides the text that the editor is showing.
void paint_shape(tk::Painter& p, const ObjectPaintState& state, float zoom, const model::Workbook& wb,
                 const model::Shape& shape, const Rect& box) {
  using K = model::ShapeKind;
  const ShapeFrame f(shape, box);
  const model::Theme& theme = *wb.theme;
  const std::optional<PaintColor> fill = resolve_model_color(shape.fill, theme);
  std::optional<PaintColor> line;
  // An automatic line colour becomes grey, while no_line leaves it empty. An automatic fill has no
  // such fallback here, so closed shapes without one stay hollow.
  if (!shape.format.no_line) line = resolve_model_color(shape.line, theme).value_or(opaque(0x606060));
  switch (shape.kind) {
    case K::Rectangle:
    case K::TextBox:
      // Upright, unmirrored boxes are painted as plain rectangles; the others fall through to be
      // painted as polygons.
      if (!f.turned()) {
        if (fill) p.rect_filled(box, {}, *fill);
        if (line) p.rect_stroke(box, {}, {1, *line});
        break;
      }
      [[fallthrough]];
    case K::RoundedRectangle:
    case K::Ellipse:
    case K::Triangle: {
      std::vector<Vec2> pts;
      for (model::ShapePoint q : model::shape_outline_path(shape.kind, box.width(), box.height()))
        pts.push_back(f.place(q));
      // Fewer than three points enclose no area, so nothing is added.
      if (pts.size() >= 3) {
        painter::PathLineStyle stroke;
        if (line) {
          stroke.width = 1;
          stroke.color = painter::StrokeColor(*line);
        }
        p.add(painter::PolylineShape{std::move(pts), true, fill.value_or(PaintColor::transparent()), stroke});
      }
      break;
    }
    case K::Line:
    case K::Arrow: {
      if (!line) break;
      const auto [start, end] = model::line_end_points(shape.format, box.width(), box.height());
      const Vec2 a{box.min.x + start.x, box.min.y + start.y}, e{box.min.x + end.x, box.min.y + end.y};
      p.line_segment(a, e, {2, *line});
      if (shape.kind == K::Arrow) {
        Vec2 d{e.x - a.x, e.y - a.y};
        const float len = std::hypot(d.x, d.y);
        // Without the length test a line of no length would divide by zero. Its direction stays
        // (0, 0) and the arrowhead shrinks to a single point.
        if (len > 0) d = {d.x / len, d.y / len};
        const Vec2 base{e.x - 10 * d.x, e.y - 10 * d.y}, n{-d.y, d.x};
        // The head is 10 pixels long and 10 wide at any zoom: a line ending at (100, 0) and
        // pointing right gets the corners (90, 5) and (90, -5).
        p.add(painter::PolylineShape{
            {e, {base.x + 5 * n.x, base.y + 5 * n.y}, {base.x - 5 * n.x, base.y - 5 * n.y}},
            true,
            *line,
            {}});
      }
      break;
    }
    case K::Icon: {
      const std::optional<Icon> icon = icon_for_keyword(shape.text);
      if (!icon) break;
      // The count is taken before painting, so that the loop below turns just the shapes this icon
      // adds and not those already in the layer.
      const size_t first = p.shape_count();
      paint_theme_icon(p, box, *icon, fill.value_or(PaintColor::black()));
      if (f.turned()) {
        auto& list = p.ctx().layers().list(p.layer());
        const ObjectTurn turn{float(f.theta), f.flip_h, f.flip_v};
        for (size_t i = first; i < list.size(); ++i) rotate_flip_shapes(list[i].shape, turn, box);
      }
      break;
    }
    case K::Ink: {
      const std::vector<Vec2> raw = ink_points(shape.text);
      if (raw.size() < 2) break;
      float width = 2;
      // For ink, the red byte of the fill holds the pen's width rather than a colour: 0x050000
      // means 5, and 0 is raised to 1. Without an RGB fill the width is 2.
      if (shape.fill.is_rgb()) width = std::max<float>(float((shape.fill.rgb >> 16) & 0xFF), 1);
      PaintColor color = line.value_or(opaque(0x606060));
      // Pens wider than 8, before zoom, are painted see-through by scaling alpha along with the
      // colours: a channel of 200 becomes 90.
      if (width > 8)
        color = PaintColor{uint8_t(std::lround(color.r * 0.45)), uint8_t(std::lround(color.g * 0.45)),
                           uint8_t(std::lround(color.b * 0.45)), uint8_t(std::lround(color.a * 0.45))};
      std::vector<Vec2> pts;
      pts.reserve(raw.size());
      // Ink points are unzoomed offsets from the box's top left, and map wants offsets from the
      // centre. At zoom 2 in a 200 by 100 box, (10, 20) becomes (20 - 100, 40 - 50) = (-80, -10).
      for (Vec2 q : raw) pts.push_back(f.map({q.x * zoom - f.h.x, q.y * zoom - f.h.y}));
      painter::PathLineStyle stroke;
      stroke.width = width * zoom;
      stroke.color = painter::StrokeColor(color);
      p.add(painter::PolylineShape{std::move(pts), false, PaintColor::transparent(), stroke});
      break;
    }
  }
  const bool text_hidden = state.editing_shape && *state.editing_shape == shape.id;
  // The text of icons and ink is data, a keyword or a list of points, so it must not be painted as
  // words.
  if (shape.kind != K::Icon && shape.kind != K::Ink && !shape.text.empty() && !text_hidden)
    paint_shape_text(p, f, zoom, wb, shape, box);
  if (!state.selected || *state.selected != shape.id) return;
  const PaintColor frame = opaque(0x787878);
  // Lines and arrows get no outline, just the handles at their two ends.
  if (!shape_is_line(shape.kind)) {
    auto corners = shape_rotated_corners(shape, box);
    painter::PathLineStyle stroke;
    stroke.width = 1;
    stroke.color = painter::StrokeColor(frame);
    p.add(painter::PolylineShape{{corners.begin(), corners.end()}, true, PaintColor::transparent(), stroke});
  }
  for (const ShapeHandle& h : shape_outline_points(shape, box)) {
    if (h.kind == ShapeHandleKind::Rotate) {
      // The stem starts at the middle of the turned top edge. Like the handle it ignores flips, so
      // the two stay in line, and it is painted first so that the handle's disc covers its end.
      const Vec2 top = rotate_clockwise({0, -f.h.y}, f.theta);
      p.line_segment({f.c.x + top.x, f.c.y + top.y}, h.at, {1, frame});
      paint_handle(p, h.at, 5, opaque(0x2E6FD8), 1.5f);
    } else {
      paint_handle(p, h.at, 4, opaque(0x646464), 1);
    }
  }
}

}  // namespace ui::chartview

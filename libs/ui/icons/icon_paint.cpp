/*
 * Converts a glyph's commands into painter shapes and texts, and places them in a rectangle.
 * draw_icon resolves the name, tries the cache, calls paint_glyph on a miss and then adds shifted
 * copies to the painter. Cached paints stay in icon-local points, so one serves every position.
 * Texts are kept apart from the shapes and laid out at each draw.
 */
#include "ui/icons/icon_paint.h"

#include <algorithm>
#include <cmath>

#include "toolkit/context.h"

namespace ui {

using painter::Rect;
using painter::Vec2;

// Whole pixel counts matter because callers take the parity of the result to choose how to snap. A
// width of 1.5 points at density 1 gives 1.49 and so 1 pixel; at density 2 it gives 2.99 and so 3.
float icon_line_pixels(float width_points, float pixels_per_point) {
  // A width exactly on a half pixel rounds down.
  return std::max(std::round(width_points * pixels_per_point - 0.01f), 1.0f);
}

namespace {

float cross2(Vec2 u, Vec2 v) { return u.x * v.y - u.y * v.x; }

// The sum is twice the enclosed area, signed by winding. Multiplying a cross product by this sign
// makes the tests below work for either direction. An area of zero counts as positive.
float signed_area_sign(const std::vector<Vec2>& pts) {
  float sum = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum < 0 ? -1.f : 1.f;
}

// Holds references to the arguments and the result of one paint_glyph call, so it must not outlive
// that call.
struct Painting {
  const GlyphLibrary& lib;
  float scale, ppp;
  const IconColors& colours;
  GlyphPaint& out;

  // Grid units go to pixels, are snapped, and come back as points. A line an odd number of pixels
  // wide needs its centre mid-pixel and an even one needs it on a pixel boundary, or its edges
  // would blur. At scale 1 and density 2, 4.2 becomes 8.5 / 2 = 4.25 for odd and 8 / 2 = 4 for
  // even.
  float snap(float v, bool odd) const {
    float p = v * scale * ppp;
    return (odd ? std::floor(p) + 0.5f : std::round(p)) / ppp;
  }
  Vec2 snap2(float x, float y, bool odd) const { return {snap(x, odd), snap(y, odd)}; }
  Vec2 plain(float x, float y) const { return {x * scale, y * scale}; }
};

uint8_t radius_points(float r) { return uint8_t(std::clamp(std::round(r), 0.f, 255.f)); }

void fill_polygon(std::vector<Vec2> pts, PaintColor colour, GlyphPaint& out) {
  // Only outlines that pass the convexity test, or have under three points, go out as a filled
  // polyline; others are cut into triangles.
  if (pts.size() < 3 || polygon_is_convex(pts)) {
    painter::PolylineShape s;
    s.points = std::move(pts);
    s.closed = true;
    s.fill = colour;
    out.shapes.push_back(std::move(s));
    return;
  }
  auto mesh = std::make_shared<painter::Mesh>();
  // Vertices keep the order of pts, so the indices from ear_clip apply to the mesh unchanged.
  for (Vec2 p : pts) mesh->vertices.push_back({p, {0, 0}, colour});
  for (const auto& t : ear_clip(pts)) mesh->add_triangle(t[0], t[1], t[2]);
  out.shapes.push_back(painter::MeshShape{std::move(mesh)});
}

}  // namespace

bool polygon_is_convex(const std::vector<Vec2>& pts) {
  float s = signed_area_sign(pts);
  size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
    // A corner turning against the overall winding makes the outline concave. Points in a straight
    // line give 0 and are accepted.
    if (cross2(b - a, c - a) * s < 0) return false;
  }
  return true;
}

// Repeatedly cuts off a corner whose triangle holds no other remaining point. A simple outline of
// n points with no flat corners yields n - 2 triangles, so an L of six points gives four.
std::vector<std::array<uint32_t, 3>> ear_clip(const std::vector<Vec2>& pts) {
  std::vector<std::array<uint32_t, 3>> tris;
  if (pts.size() < 3) return tris;
  float s = signed_area_sign(pts);
  std::vector<uint32_t> rest(pts.size());
  for (uint32_t i = 0; i < rest.size(); ++i) rest[i] = i;
  while (rest.size() > 3) {
    bool found = false;
    for (size_t k = 0; k < rest.size(); ++k) {
      uint32_t ia = rest[(k + rest.size() - 1) % rest.size()], ib = rest[k], ic = rest[(k + 1) % rest.size()];
      Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
      // Skips reflex and flat corners, which cannot be ears.
      if (!(cross2(b - a, c - a) * s > 0)) continue;
      bool empty = true;
      for (uint32_t ip : rest) {
        Vec2 p = pts[ip];
        // Compared by position, not index, so a repeated point does not block an ear it touches.
        if (p == a || p == b || p == c) continue;
        if (cross2(b - a, p - a) * s > 0 && cross2(c - b, p - b) * s > 0 && cross2(a - c, p - c) * s > 0) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      tris.push_back({ia, ib, ic});
      // Removing the tip changes the corners on both sides of it, so the search starts again from
      // the first remaining point.
      rest.erase(rest.begin() + ptrdiff_t(k));
      found = true;
      break;
    }
    if (!found) return tris;  // not simple: only the ears found are filled
  }
  tris.push_back({rest[0], rest[1], rest[2]});
  return tris;
}

// Expects a resolved name: aliases are not followed here, and an unknown name gives an empty
// paint.
GlyphPaint paint_glyph(const GlyphLibrary& lib, std::string_view name, float size, float pixels_per_point,
                       const IconColors& colours) {
  GlyphPaint out;
  auto it = lib.icons.find(std::string(name));
  if (it == lib.icons.end()) return out;
  const Glyph& glyph = it->second;
  const std::vector<GlyphCommand>* drawing = &glyph.d;
  // Both limits are inclusive. Sizes between them, or glyphs without the matching variant, use the
  // main drawing.
  if (size <= 18 && glyph.small) {
    drawing = &*glyph.small;
  } else if (size >= 28 && glyph.big) {
    drawing = &*glyph.big;
  }
  float ppp = std::fmax(pixels_per_point, 0.25f);
  float scale = size / lib.grid;
  // Depends on size alone, so a main drawing shown at 28 or more still gets the big stroke.
  float w = size >= 28 ? lib.stroke_big : lib.stroke;
  Painting pt{lib, scale, ppp, colours, out};
  // Four fifths of the normal width, but at least one device pixel. With w = 1.5 and density 2
  // that is 2.4 pixels, rounded to 2.
  float thin_px = icon_line_pixels(std::fmax(0.8f * w, 1 / ppp), ppp);
  bool thin_odd = int(thin_px) % 2 == 1;
  uint8_t fill_radius = radius_points(0.5f * scale);
  float dash = 1.5f * scale;

  for (const GlyphCommand& cmd : *drawing) {
    // The cases below index the numbers directly and rely on this test; a command that fails it is
    // skipped and the rest are still painted.
    if (!glyph_arg_count_fits(cmd.op, cmd.args.size())) continue;
    PaintColor colour = colours.slot(cmd.colour_slot);
    float line_px = icon_line_pixels(cmd.heavy ? lib.heavy : w, ppp);
    bool odd = int(line_px) % 2 == 1;
    painter::LineStyle stroke{line_px / ppp, colour};
    painter::PathLineStyle path_stroke{line_px / ppp, colour, painter::StrokePlacement::Middle};
    const std::vector<float>& a = cmd.args;
    switch (cmd.op) {
      case 'l':
        out.shapes.push_back(
            painter::SegmentShape{pt.snap2(a[0], a[1], odd), pt.snap2(a[2], a[3], odd), stroke});
        break;
      case 'D': {
        std::vector<painter::Shape> dashes;
        painter::dashed_line({pt.snap2(a[0], a[1], thin_odd), pt.snap2(a[2], a[3], thin_odd)},
                             {thin_px / ppp, colour}, {dash}, {dash}, dashes);
        for (auto& s : dashes) out.shapes.push_back(std::move(s));
        break;
      }
      case 'r': {
        painter::RectShape r;
        // The far corner is snapped in its own right, so both pairs of edges land on the pixel
        // pattern the line width needs.
        r.rect = Rect::from_two_points(pt.snap2(a[0], a[1], odd), pt.snap2(a[0] + a[2], a[1] + a[3], odd));
        r.radii = painter::CornerRadii::same(a.size() == 5 ? radius_points(a[4] * scale) : 0);
        r.stroke = stroke;
        r.placement = painter::StrokePlacement::Middle;
        r.round_to_pixels = false;
        out.shapes.push_back(std::move(r));
        break;
      }
      case 'f': {
        // A fill has edges rather than a centre line, so it rounds to whole pixels whatever the
        // stroke's parity.
        auto px = [&](float v) { return std::round(v * scale * ppp) / ppp; };
        painter::RectShape r;
        r.rect = Rect::from_two_points({px(a[0]), px(a[1])}, {px(a[0] + a[2]), px(a[1] + a[3])});
        r.radii = painter::CornerRadii::same(fill_radius);
        r.fill = colour;
        r.round_to_pixels = false;
        out.shapes.push_back(std::move(r));
        break;
      }
      case 'c':
        out.shapes.push_back(painter::CircleShape{pt.snap2(a[0], a[1], odd), a[2] * scale, {}, stroke});
        break;
      case 'd':
        out.shapes.push_back(painter::CircleShape{pt.plain(a[0], a[1]), a[2] * scale, colour, {}});
        break;
      case 'e': {
        Vec2 c = pt.snap2(a[0], a[1], odd);
        painter::PolylineShape s;
        // Stops one step short of the full turn, at 352.5 degrees, because the closed outline
        // joins back to the first point.
        for (int i = 0; i < 48; ++i) {
          float t = 2 * float(M_PI) * float(i) / 48;
          s.points.push_back({c.x + std::cos(t) * a[2] * scale, c.y + std::sin(t) * a[3] * scale});
        }
        s.closed = true;
        s.stroke = path_stroke;
        out.shapes.push_back(std::move(s));
        break;
      }
      case 'a': {
        Vec2 c = pt.snap2(a[0], a[1], odd);
        float start = a[3], end = a[4];
        // One segment per 7.5 degrees, whichever way the sweep runs: 90 degrees gives 12 segments,
        // hence 13 points with both ends.
        int n = std::clamp(int(std::ceil(std::fabs(end - start) / 7.5f)), 4, 48);
        painter::PolylineShape s;
        for (int i = 0; i <= n; ++i) {
          float deg = start + (end - start) * float(i) / float(n);
          float rad = deg * float(M_PI) / 180;
          s.points.push_back({c.x + a[2] * scale * std::cos(rad), c.y + a[2] * scale * std::sin(rad)});
        }
        s.stroke = path_stroke;
        out.shapes.push_back(std::move(s));
        break;
      }
      case 'p':
      case 'P': {
        painter::PolylineShape s;
        for (size_t i = 0; i + 1 < a.size(); i += 2) s.points.push_back(pt.snap2(a[i], a[i + 1], odd));
        s.closed = cmd.op == 'P';
        s.stroke = path_stroke;
        out.shapes.push_back(std::move(s));
        break;
      }
      case 'F': {
        std::vector<Vec2> pts;
        for (size_t i = 0; i + 1 < a.size(); i += 2) pts.push_back(pt.plain(a[i], a[i + 1]));
        fill_polygon(std::move(pts), colour, out);
        break;
      }
      case 't':
        out.texts.push_back({cmd.text, pt.plain(a[0], a[1]), cmd.style, a[2] * scale, colour});
        break;
      default:
        break;
    }
  }
  return out;
}

namespace {

void draw_text_run(tk::Painter& painter, const std::string& text, Vec2 centre, painter::FontKey font,
                   bool italic, PaintColor colour) {
  painter::TextJob job;
  painter::SpanFormat format;
  format.font = std::move(font);
  format.color = colour;
  format.italic = italic;
  painter::text_job_add_span(job, text, 0, format);
  auto galley = painter.ctx().layout(std::move(job));
  if (!galley || galley->is_empty() || galley->rows.empty()) return;
  painter::TextShape t;
  t.galley = galley;
  // The run is centred by its laid-out size, so the position passed in is its middle, not its top
  // left.
  t.pos = centre - galley->size() / 2;
  t.fallback_color = colour;
  t.opacity = 1;
  painter.add(std::move(t));
}

void draw_placeholder(tk::Painter& painter, const Rect& rect, float side, std::string_view name,
                      const IconColors& colours) {
  Vec2 c = rect.center();
  float half = 0.38f * side;
  painter::RectShape r;
  r.rect = {{c.x - half, c.y - half}, {c.x + half, c.y + half}};
  r.radii = painter::CornerRadii::same(3);
  r.stroke = {1, colours.main};
  r.placement = painter::StrokePlacement::Middle;
  painter.add(std::move(r));
  std::string first;
  if (!name.empty()) {
    size_t len = 1;
    unsigned char b = static_cast<unsigned char>(name[0]);
    // The lead byte gives the length of a UTF-8 character, so the placeholder shows a whole one:
    // 0xC3 means two bytes. Only the letters a to z are capitalised.
    if (b >= 0xF0)
      len = 4;
    else if (b >= 0xE0)
      len = 3;
    else if (b >= 0xC0)
      len = 2;
    first = std::string(name.substr(0, std::min(len, name.size())));
    if (first.size() == 1 && first[0] >= 'a' && first[0] <= 'z') first[0] = char(first[0] - 'a' + 'A');
  }
  if (!first.empty())
    draw_text_run(painter, first, c, {0.45f * side, painter::FontFamily::proportional()}, false,
                  colours.accent);
}

}  // namespace

void draw_icon(const GlyphLibrary& lib, tk::Painter& painter, const Rect& rect, std::string_view name,
               const IconColors& colours) {
  float w = rect.width(), h = rect.height();
  // Checked before std::min, which would return the width and hide a NaN height.
  if (std::isnan(w) || std::isnan(h)) return;
  float side = std::min(w, h);
  if (!(side > 0) || !std::isfinite(side)) return;
  float ppp = std::fmax(painter.pixels_per_point(), 0.25f);
  auto resolved = resolve_icon_name(lib, name);
  if (!resolved) {
    draw_placeholder(painter, rect, side, name, colours);
    return;
  }
  Vec2 c = rect.center();
  // paint_glyph snaps relative to the icon's own corner, so that corner must itself lie on a
  // device pixel. At density 2 a corner at 10.3 moves to 10.5.
  Vec2 origin{std::round((c.x - side / 2) * ppp) / ppp, std::round((c.y - side / 2) * ppp) / ppp};
  IconCacheKey key = make_icon_cache_key(lib, *resolved, side, ppp, colours);
  std::shared_ptr<const GlyphPaint> paint = icon_cache_find(key);
  if (!paint) {
    paint = std::make_shared<const GlyphPaint>(paint_glyph(lib, *resolved, side, ppp, colours));
    icon_cache_store(key, paint);
  }
  painter::ScaleTranslate move{1, origin};
  for (const painter::Shape& s : paint->shapes) {
    // The cached paint is shared and const, and the transform changes its argument, so each shape
    // is copied first.
    painter::Shape copy = s;
    painter::shape_transform(copy, move);
    painter.add(std::move(copy));
  }
  // Added after the shapes, so texts lie on top whatever the order of the commands.
  for (const GlyphText& t : paint->texts) {
    painter::FontKey font = t.style == 'b' ? lib.bold_font(t.size)
                                           : painter::FontKey{t.size, painter::FontFamily::proportional()};
    draw_text_run(painter, t.text, t.anchor + origin, std::move(font), t.style == 'i', t.colour);
  }
}

}  // namespace ui

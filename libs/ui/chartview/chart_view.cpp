/*
 * Turns a chart's list of primitives into painter shapes. Chart coordinates are multiplied by the
 * scale and shifted by the chart's origin, and the primitives are added in list order, so later
 * ones lie on top. Text is measured and placed with the same font choice, which keeps the layout
 * in line with what is drawn. The preview runs the whole path itself: collect the series data, lay
 * the chart out, then paint it clipped.
 */
#include "ui/chartview/chart_view.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "chart/layout.h"
#include "chart/series_data.h"
#include "sysfonts/cell_fonts.h"
#include "ui/grid/viewport.h"

namespace ui::chartview {
namespace {

using painter::PaintColor;
using painter::Vec2;

PaintColor paint_color(chart::Rgba c) { return PaintColor::from_straight_alpha(c.r, c.g, c.b, c.a); }

painter::PathLineStyle path_stroke(chart::Rgba color, float width) {
  painter::PathLineStyle s;
  s.width = width;
  s.color = painter::StrokeColor(paint_color(color));
  return s;
}


// A mesh without triangles is dropped here, so callers need not check for one.
void add_mesh(tk::Painter& p, std::shared_ptr<painter::Mesh> mesh) {
  if (!mesh->indices.empty()) p.add(painter::MeshShape{std::move(mesh)});
}

}  // namespace

// Compares the sign of the turn at each corner, wrapping round to the first points. For (0,0),
// (4,0), (1,1), (0,4) the cross product is 4 at the second point and -8 at the third, so the
// answer is false. Nearly straight corners and repeated points are skipped, and a polygon with
// nothing but those counts as turning one way.
bool polygon_turns_one_way(const std::vector<Vec2>& pts) {
  const size_t n = pts.size();
  int reference = 0;
  for (size_t i = 1; i <= n; ++i) {
    Vec2 prev = pts[i - 1], cur = pts[i % n], next = pts[(i + 1) % n];
    float cross = (cur.x - prev.x) * (next.y - cur.y) - (cur.y - prev.y) * (next.x - cur.x);
    if (std::fabs(cross) <= 0.001f) continue;
    int sign = cross > 0 ? 1 : -1;
    if (reference == 0)
      reference = sign;
    else if (sign != reference)
      return false;
  }
  return true;
}

painter::FontKey chart_text_font(float size, bool bold) {
  return bold ? sysfonts::ui_bold_font(size) : sysfonts::ui_font(size);
}

// The text's x and y are an anchor, and the alignment says which point of the text lies on it:
// factor 0 its start, 0.5 its middle, 1 its end. A galley 40 wide with factor 0.5 starts 20 left
// of the anchor. The returned bounds are upright even for turned text.
PlacedChartText place_chart_text(tk::Painter& p, float ox, float oy, const chart::TextPrim& t, float scale) {
  const PaintColor color = paint_color(t.color);
  auto galley = p.layout(t.text, chart_text_font(t.size * scale, t.bold), color);
  static constexpr float kFactor[] = {0.0f, 0.5f, 1.0f};
  const Vec2 a{ox + scale * t.x, oy + scale * t.y};
  const Vec2 size = galley->size();
  const Vec2 d{-kFactor[size_t(t.h_align) % 3] * size.x, -kFactor[size_t(t.v_align) % 3] * size.y};
  painter::TextShape shape;
  shape.galley = galley;
  shape.fallback_color = color;
  painter::Rect bounds{a + d, a + d + size};
  if (t.angle == 0) {
    shape.pos = a + d;
  } else {
    const float cs = std::cos(t.angle), sn = std::sin(t.angle);
    auto turned = [&](Vec2 v) { return a + Vec2{v.x * cs - v.y * sn, v.x * sn + v.y * cs}; };
    // The text turns about its anchor, not its own corner, so the corner has to be turned as well
    // as the angle set. With y pointing down, a positive angle turns clockwise.
    shape.pos = turned(d);
    shape.angle = t.angle;
    // Starts as a point at the first turned corner and grows to take in the other three.
    bounds = {shape.pos, shape.pos};
    for (Vec2 corner : {Vec2{d.x + size.x, d.y}, Vec2{d.x, d.y + size.y}, d + size})
      bounds.extend_with(turned(corner));
  }
  return {std::move(shape), bounds};
}

void paint_chart(tk::Painter& p, float ox, float oy, const chart::PrimitiveList& list, float scale,
                 ChartTitles titles) {
  const Vec2 origin{ox, oy};
  // Strokes stop thinning below half scale so that small charts keep visible lines: at scale 0.2 a
  // width of 2 is drawn as 1, not 0.4.
  const float stroke_scale = std::max(scale, 0.5f);
  auto map = [&](float x, float y) { return Vec2{origin.x + scale * x, origin.y + scale * y}; };
  for (const chart::ChartPrimitive& prim : list) {
    if (auto* r = std::get_if<chart::RectPrim>(&prim)) {
      painter::Rect rect{map(r->x, r->y), map(r->x + r->w, r->y + r->h)};
      // Clamped before the cast, as a radius above 255 would wrap round in a uint8_t.
      auto radius = uint8_t(std::clamp(std::lround(r->corner_radius * scale), 0L, 255L));
      if (r->fill) p.rect_filled(rect, painter::CornerRadii::same(radius), paint_color(*r->fill));
      if (r->stroke) {
        // The outline keeps inside the rectangle: a chart's frame runs along
        // its object's edge, where anything outside is clipped away.
        painter::RectShape outline;
        outline.rect = rect;
        outline.radii = painter::CornerRadii::same(radius);
        outline.stroke = {r->stroke->width * stroke_scale, paint_color(r->stroke->color)};
        outline.placement = painter::StrokePlacement::Inside;
        p.add(outline);
      }
    } else if (auto* l = std::get_if<chart::PolylinePrim>(&prim)) {
      if (l->points.size() < 2) continue;
      std::vector<Vec2> pts;
      pts.reserve(l->points.size());
      for (chart::Point q : l->points) pts.push_back(map(q.x, q.y));
      if (l->dashed) {
        std::vector<painter::Shape> out;
        // Dashes of 4 and gaps of 3 follow the true scale, without the lower limit that the line
        // width has.
        painter::dashed_line(pts, {l->width * stroke_scale, paint_color(l->color)}, {4 * scale}, {3 * scale},
                             out, 0);
        for (auto& s : out) p.add(std::move(s));
      } else {
        p.add(painter::PolylineShape{std::move(pts), false, PaintColor::transparent(),
                                     path_stroke(l->color, l->width * stroke_scale)});
      }
    } else if (auto* g = std::get_if<chart::PolygonPrim>(&prim)) {
      const size_t n = g->points.size();
      if (n < 3) continue;
      std::vector<Vec2> pts;
      pts.reserve(n);
      for (chart::Point q : g->points) pts.push_back(map(q.x, q.y));
      const PaintColor fill = paint_color(g->fill);
      if (polygon_turns_one_way(pts)) {
        // The points are copied, not moved, because the stroke below still needs them.
        p.add(painter::PolylineShape{pts, true, fill, {}});
      } else if (n >= 4) {
        // A ribbon pairing the points from both ends of the list.
        auto mesh = std::make_shared<painter::Mesh>();
        // Each step fills one four-sided piece. With 6 points, k = 1 joins points 0, 1, 4, 5 and k
        // = 2 joins 1, 2, 3, 4. The list therefore has to run along one edge and come back along
        // the other.
        for (size_t k = 1; k + 1 <= n / 2; ++k) {
          auto base = uint32_t(mesh->vertices.size());
          for (Vec2 v : {pts[k - 1], pts[k], pts[n - 1 - k], pts[n - k]})
            mesh->vertices.push_back({v, {0, 0}, fill});
          mesh->add_triangle(base, base + 1, base + 2);
          mesh->add_triangle(base, base + 2, base + 3);
        }
        add_mesh(p, std::move(mesh));
      }
      if (g->stroke)
        p.add(painter::PolylineShape{std::move(pts), true, PaintColor::transparent(),
                                     path_stroke(g->stroke->color, g->stroke->width * stroke_scale)});
    } else if (auto* w = std::get_if<chart::WedgePrim>(&prim)) {
      const Vec2 c = map(w->cx, w->cy);
      const float outer = w->outer_radius * scale, inner = w->inner_radius * scale;
      const float span = w->end_angle - w->start_angle;
      // One step for each 0.05 radians: a full circle of 6.283 takes 126. The limits keep a thin
      // slice at 2 steps or more and bound the vertex count.
      const int steps = std::clamp(int(std::ceil(std::fabs(span) / 0.05f)), 2, 400);
      const PaintColor fill = paint_color(w->fill);
      auto mesh = std::make_shared<painter::Mesh>();
      std::vector<Vec2> outer_pts, inner_pts;
      for (int i = 0; i <= steps; ++i) {
        float t = w->start_angle + float(i) * span / float(steps);
        // Angle 0 points straight up and angles grow clockwise. Without an inner radius every
        // inner point is the centre, so the same mesh serves a pie slice and a ring segment.
        Vec2 o{c.x + outer * std::sin(t), c.y - outer * std::cos(t)};
        Vec2 in = w->inner_radius > 0 ? Vec2{c.x + inner * std::sin(t), c.y - inner * std::cos(t)} : c;
        outer_pts.push_back(o);
        inner_pts.push_back(in);
        mesh->vertices.push_back({o, {0, 0}, fill});
        mesh->vertices.push_back({in, {0, 0}, fill});
      }
      for (uint32_t i = 0; i < uint32_t(steps); ++i) {
        // Vertices alternate outer and inner, so step i owns 2i and 2i + 1, and these two
        // triangles join it to the next pair.
        mesh->add_triangle(2 * i, 2 * i + 1, 2 * i + 2);
        mesh->add_triangle(2 * i + 1, 2 * i + 3, 2 * i + 2);
      }
      add_mesh(p, std::move(mesh));
      if (w->stroke) {
        std::vector<Vec2> outline = outer_pts;
        // A ring segment goes back along its inner arc in reverse, so that the closed outline does
        // not cross itself; a pie slice returns through the centre.
        if (w->inner_radius > 0)
          outline.insert(outline.end(), inner_pts.rbegin(), inner_pts.rend());
        else
          outline.push_back(c);
        p.add(painter::PolylineShape{std::move(outline), true, PaintColor::transparent(),
                                     path_stroke(w->stroke->color, w->stroke->width * stroke_scale)});
      }
    } else if (auto* ci = std::get_if<chart::CirclePrim>(&prim)) {
      const Vec2 c = map(ci->cx, ci->cy);
      if (ci->fill) p.circle_filled(c, ci->r * scale, paint_color(*ci->fill));
      if (ci->stroke)
        p.circle_stroke(c, ci->r * scale, {ci->stroke->width * stroke_scale, paint_color(ci->stroke->color)});
    } else if (auto* t = std::get_if<chart::TextPrim>(&prim)) {
      if (t->text.empty()) continue;
      // Leaves out every text that is a named part of the chart; plain texts, with part None, are
      // still drawn.
      if (titles == ChartTitles::Left && t->part != chart::ChartTextPart::None) continue;
      p.add(place_chart_text(p, ox, oy, *t, scale).shape);
    }
  }
}

// Lays the text out at the size it will be drawn and divides the width back into chart units: size
// 12 at scale 0.5 is measured at 6, and a width of 30 there is returned as 60. The lower limit on
// the divisor prevents a division by zero.
float measure_chart_text(tk::Painter& p, std::string_view text, float size, bool bold, float scale) {
  auto galley = p.layout(std::string(text), chart_text_font(size * scale, bold), PaintColor::black());
  return galley->size().x / std::max(scale, 0.01f);
}

void paint_chart_preview(tk::Painter& p, painter::Rect rect, const model::Workbook& wb, size_t sheet,
                         const model::Chart& c) {
  const float cw = std::max(c.anchor.width, 1.0f), ch = std::max(c.anchor.height, 1.0f);
  // The smaller ratio fits the whole chart: 400 x 200 in a 100 x 100 rectangle gets scale 0.25 and
  // is drawn 100 x 50, centred.
  const float scale = std::min(rect.width() / cw, rect.height() / ch);
  // Written as a negation so that NaN is turned away together with zero, negative and infinite
  // scales.
  if (!(std::isfinite(scale) && scale > 0)) return;
  chart::ChartSeriesData data = chart::collect_series_data(wb, sheet, c);
  auto measure = [&](std::string_view text, float size, bool bold) {
    return measure_chart_text(p, text, size, bold, scale);
  };
  chart::PrimitiveList list = chart::layout_chart(c, data, cw, ch, measure);
  tk::Painter clipped = p.with_clip_rect(ui::grid::intersect_rects(p.clip_rect(), rect));
  paint_chart(clipped, rect.center().x - cw * scale / 2, rect.center().y - ch * scale / 2, list, scale);
}

// Related kinds share an icon, and a kind not named here gets 59.
uint8_t chart_kind_icon(std::string_view kind) {
  for (std::string_view k : {"column", "bar", "combo", "funnel", "histogram", "waterfall"})
    if (kind == k) return 61;
  for (std::string_view k : {"line", "area", "radar"})
    if (kind == k) return 62;
  if (kind == "pie" || kind == "doughnut") return 63;
  if (kind == "scatter" || kind == "bubble") return 64;
  return 59;
}

}  // namespace ui::chartview

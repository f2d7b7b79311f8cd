/*
 * Paints a chart's display list onto a PDF page. A visitor takes the primitives in list order, so
 * later ones cover earlier ones, and maps each position through the same offset and scale.
 * Lengths, text sizes and stroke widths are scaled too, with a lower limit on stroke width.
 * Colours are blended with white beforehand, so what is drawn is opaque and does not mix with
 * anything already on the page.
 */
#include "page_layout/chart_draw.h"

#include <algorithm>
#include <cmath>

#include "page_layout/page_geometry.h"
#include "pdf/pdf_draw.h"

namespace page_layout {
namespace {

// Strokes never get thinner than 0.1, however small the chart is scaled.
float line_width_for(float width, float k) { return std::max(width * k, 0.1f); }

std::optional<pdf::PdfStroke> stroke_for(const std::optional<chart::Stroke>& s, float k) {
  if (!s) return std::nullopt;
  return pdf::PdfStroke{opaque_over_white(s->color), line_width_for(s->width, k)};
}

// Holds references, so the page and the transform must outlive it. std::visit needs a call
// operator for every kind of primitive in the list; a new kind does not compile until it has one
// here.
struct Drawer {
  pdf::PdfPage& page;
  const ChartTransform& t;

  pdf::PdfPoint at(float x, float y) const { return {t.offset_x + x * t.scale, t.offset_y + y * t.scale}; }

  void operator()(const chart::RectPrim& r) const {
    const pdf::PdfPoint p = at(r.x, r.y);
    if (r.fill) pdf::pdf_fill_rect(page, p.x, p.y, r.w * t.scale, r.h * t.scale, opaque_over_white(*r.fill));
    if (r.stroke)
      pdf::pdf_stroke_rect(page, p.x, p.y, r.w * t.scale, r.h * t.scale,
                           line_width_for(r.stroke->width, t.scale), opaque_over_white(r.stroke->color));
  }
  void operator()(const chart::PolylinePrim& l) const {
    std::vector<pdf::PdfPoint> points;
    points.reserve(l.points.size());
    for (auto p : l.points) points.push_back(at(p.x, p.y));
    // The pattern scales with the chart, so a dashed line shows the same number of dashes at any
    // size.
    const float dash[] = {3 * t.scale, 2 * t.scale};
    pdf::pdf_polyline(page, points, line_width_for(l.width, t.scale), opaque_over_white(l.color),
                      l.dashed ? std::span<const float>(dash) : std::span<const float>());
  }
  void operator()(const chart::PolygonPrim& g) const {
    std::vector<pdf::PdfPoint> points;
    points.reserve(g.points.size());
    for (auto p : g.points) points.push_back(at(p.x, p.y));
    pdf::pdf_fill_polygon(page, points, opaque_over_white(g.fill), stroke_for(g.stroke, t.scale));
  }
  void operator()(const chart::WedgePrim& w) const {
    constexpr double kStep = 0.0872664675;  // five degrees
    // Capped at one full turn, which gives 72 steps; the smallest wedge still gets 2.
    const double sweep =
        std::min<double>(std::fabs(double(w.end_angle) - w.start_angle), 2 * 3.14159265358979);
    // The small allowance keeps a quarter turn, given in single precision, at 18 steps.
    const uint32_t steps = uint32_t(std::clamp(std::ceil(sweep / kStep - 1e-6), 2.0, 400.0));
    std::vector<pdf::PdfPoint> points;
    for (const ArcPoint& p :
         wedge_arc_points(w.cx, w.cy, w.outer_radius, w.start_angle, w.end_angle, steps, 0, steps))
      points.push_back(at(p.x, p.y));
    // A ring piece is one outline: along the outer arc, then back along the inner arc in reverse,
    // so the sides do not cross. Without an inner radius the centre closes the slice.
    if (w.inner_radius > 0) {
      auto inner = wedge_arc_points(w.cx, w.cy, w.inner_radius, w.start_angle, w.end_angle, steps, 0, steps);
      for (auto it = inner.rbegin(); it != inner.rend(); ++it) points.push_back(at(it->x, it->y));
    } else {
      points.push_back(at(w.cx, w.cy));
    }
    pdf::pdf_fill_polygon(page, points, opaque_over_white(w.fill), stroke_for(w.stroke, t.scale));
  }
  void operator()(const chart::CirclePrim& c) const {
    const pdf::PdfPoint p = at(c.cx, c.cy);
    std::optional<uint32_t> fill;
    if (c.fill) fill = opaque_over_white(*c.fill);
    pdf::pdf_circle(page, p.x, p.y, c.r * t.scale, fill, stroke_for(c.stroke, t.scale));
  }
  void operator()(const chart::TextPrim& text) const {
    const float s = text.size * t.scale;
    const int face = text.bold ? 1 : 0;
    // Without fonts the width counts as 0, so centred and right-aligned text starts at its anchor.
    const float w = page.fonts ? pdf::face_text_width(*page.fonts, face, s, std::string_view(text.text)) : 0;
    const float dx = text.h_align == chart::HAlign::Center  ? -w / 2
                     : text.h_align == chart::HAlign::Right ? -w
                                                            : 0;
    const float dy = text.v_align == chart::VAlign::Top      ? s * 0.78f
                     : text.v_align == chart::VAlign::Middle ? s * 0.35f
                                                             : s * -0.21f;
    const float angle = std::isfinite(text.angle) ? text.angle : 0;
    const float sn = std::sin(angle), cs = std::cos(angle);
    const pdf::PdfPoint p = at(text.x, text.y);
    // The alignment offset is turned by the same angle as the text, so the text rotates about its
    // anchor. With dx = -20, dy = 7.8 and a quarter turn, the start moves by (-7.8, -20).
    pdf::pdf_text(page, p.x + dx * cs - dy * sn, p.y + dx * sn + dy * cs, s, face,
                  opaque_over_white(text.color), std::string_view(text.text), angle);
  }
};

}  // namespace

uint32_t opaque_over_white(chart::Rgba c) {
  // Alpha 255 keeps the channel and alpha 0 gives 255. Half-transparent red (255, 0, 0, 128) has
  // channels 255, 127, 127 and packs to 0x7F7FFF, red in the low byte.
  auto blend = [&](uint8_t v) { return uint32_t((uint32_t(v) * c.a + 255u * (255u - c.a)) / 255u); };
  return blend(c.r) | blend(c.g) << 8 | blend(c.b) << 16;
}

void draw_chart_primitives_pdf(pdf::PdfPage& page, const chart::PrimitiveList& primitives,
                               const ChartTransform& transform) {
  const Drawer drawer{page, transform};
  for (const chart::ChartPrimitive& p : primitives) std::visit(drawer, p);
}

}  // namespace page_layout

/*
 * Turns the page layout into two ruler bands, and pointer distances into margin values. For
 * painting, ruler_scale fixes the pixels per unit and the tick density, ruler_marks lists the
 * marks of one printable stretch, and paint_ruler_segment draws them for one page on behalf of
 * paint_page_rulers. Horizontal page positions are computed left to right and mirrored through
 * RulerFrame at drawing time. margin_from_pointer is independent of the painting and works in
 * points, while margins are kept in inches.
 */
#include "ui/paper_view/page_rulers.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ui/paper_view/page_layout_cache.h"
#include "ui/theme/language.h"
#include "ui/widgets.h"

namespace ui {
namespace {

// Both tables are indexed by the MarginKind value, so their order must match the enum.
constexpr std::string_view kKeys[] = {"left", "right", "top", "bottom", "header", "footer"};
constexpr std::string_view kLabels[] = {"Left Margin",   "Right Margin",  "Top Margin",
                                        "Bottom Margin", "Header Margin", "Footer Margin"};

// Infinite, NaN and negative margins all count as zero, so limits built from them stay finite.
double nonneg(float v) { return std::isfinite(v) ? std::max(0.0, double(v)) : 0.0; }

// The ruler's view of the frame: where its bands are and how x mirrors.
struct RulerFrame {
  const grid::GridViewport& vp;
  grid::Rect grid_rect;
  float axis = 0;  // x mirrors to axis − x on a right-to-left sheet
  // Mirroring reverses order, so two mirrored edges must be swapped before they can form a
  // rectangle.
  float mx(float x) const { return vp.right_to_left ? axis - x : x; }
};

// Paints in layers: the whole page in one colour, the printable part over it in another, so that
// the first remains visible as the margins, then the marks on top.
void paint_ruler_segment(const RulerScale& scale, const RulerFrame& f, tk::Painter& painter,
                         const Palette& pal, float page_start, float page_end, float print_start,
                         float print_end, bool horizontal, grid::Rect band) {
  tk::Painter p = painter.with_clip_rect(grid::intersect_rects(band, painter.clip_rect()));
  auto stretch = [&](float a, float b) -> grid::Rect {
    if (horizontal) {
      float x0 = f.mx(a), x1 = f.mx(b);
      if (x0 > x1) std::swap(x0, x1);
      return {{x0, band.min.y + 2}, {x1, band.max.y - 2}};
    }
    return {{band.min.x + 2, a}, {band.max.x - 2, b}};
  };
  p.rect_filled(stretch(page_start, page_end), {}, pal.header_bg_selected);
  p.rect_filled(stretch(print_start, print_end), {}, pal.header_bg);
  const PaintColor tick = pal.header_text.faded(0.6f);
  const float middle = horizontal ? (band.min.y + band.max.y) / 2 : (band.min.x + band.max.x) / 2;
  for (const RulerMark& m : ruler_marks(scale, print_start, print_end)) {
    if (m.label > 0) {
      const grid::Vec2 at = horizontal ? grid::Vec2{f.mx(m.pos), middle} : grid::Vec2{middle, m.pos};
      p.text(at, tk::Align2::center_center(), std::to_string(m.label), ui_font(9.5f), pal.header_text);
      continue;
    }
    // Ticks grow from the band's edge nearest the cells: the bottom of the top ruler, and the
    // inner side of the side ruler, which is its left side on a right-to-left sheet.
    if (horizontal) {
      const float x = f.mx(m.pos), y0 = band.max.y - 2;
      p.line_segment({x, y0}, {x, y0 - m.length}, {1, tick});
    } else if (f.vp.right_to_left) {
      const float x0 = band.min.x + 2;
      p.line_segment({x0, m.pos}, {x0 + m.length, m.pos}, {1, tick});
    } else {
      const float x0 = band.max.x - 2;
      p.line_segment({x0, m.pos}, {x0 - m.length, m.pos}, {1, tick});
    }
  }
}

}  // namespace

// The modulo keeps a value outside the enum within the table: 6 wraps to Left.
std::string_view margin_key(MarginKind kind) { return kKeys[size_t(kind) % 6]; }
std::string_view margin_label(MarginKind kind) { return kLabels[size_t(kind) % 6]; }
float margin_value(const std::array<float, 6>& margins, MarginKind kind) { return margins[size_t(kind) % 6]; }

// Example: Left on a page 612 points wide, right margin 0.7, pointer at 90. The upper limit is 612
// - 50.4 - 36 = 525.6 and the lower 0, so the result is 90 / 72 = 1.25 inches.
std::optional<float> margin_from_pointer(MarginKind kind, double d, double width, double height,
                                         const std::array<float, 6>& m) {
  const double extent = vertical_margin(kind) ? height : width;
  const float opposite = margin_value(m, opposite_margin(kind));
  if (!std::isfinite(d) || !std::isfinite(extent) || !(extent > 0) || !std::isfinite(opposite))
    return std::nullopt;
  // These three are measured from the far edge, so the distance is turned round: 540 on a 612
  // point page becomes 72, one inch.
  if (kind == MarginKind::Right || kind == MarginKind::Bottom || kind == MarginKind::Footer) d = extent - d;
  // A page too small for the opposite margin and the gap gives a limit of 0 instead of a negative
  // one.
  double hi = std::max(0.0, extent - 72 * nonneg(opposite) - 36);
  if (kind == MarginKind::Header) hi = std::min(hi, 72 * nonneg(m[size_t(MarginKind::Top)]));
  if (kind == MarginKind::Footer) hi = std::min(hi, 72 * nonneg(m[size_t(MarginKind::Bottom)]));
  double lo = 0;
  if (kind == MarginKind::Top) lo = 72 * nonneg(m[size_t(MarginKind::Header)]);
  if (kind == MarginKind::Bottom) lo = 72 * nonneg(m[size_t(MarginKind::Footer)]);
  // A large header or footer margin can push the lower limit above the upper. std::clamp requires
  // lo <= hi, so the upper limit wins here.
  lo = std::min(lo, hi);
  return float(std::round(std::clamp(d, lo, hi) / 72 * 100) / 100);
}

bool ruler_metric(desktop::Language language) { return language != desktop::Language::en; }

std::string margin_tooltip_text(bool metric, desktop::Language language, MarginKind kind, float inches) {
  // The margin stays in inches and is converted for display alone: 0.70 in reads 1.78 cm.
  const std::string value =
      metric ? fmt::format("{:.2f} cm", double(inches) * 2.54) : fmt::format("{:.2f} in", double(inches));
  return fmt::format("{}: {}", tr(language, margin_label(kind)), value);
}

RulerScale ruler_scale(float zoom, float print_scale, bool metric) {
  RulerScale s;
  s.metric = metric;
  // The clamp keeps the divisor below away from zero, and a non-finite scale counts as 1.
  const float ps = std::isfinite(print_scale) ? std::clamp(print_scale, 0.1f, 4.0f) : 1.0f;
  // A smaller print scale stretches the unit, as more of the sheet fits on each printed inch: zoom
  // 1 at scale 0.5 gives 96 / 0.5 = 192 pixels.
  s.unit = 96 * zoom / ps / (metric ? 2.54f : 1.0f);
  if (!std::isfinite(s.unit) || s.unit < 0) s.unit = 0;
  s.subdivisions = metric ? 2 : 4;
  // Keeps numbers at least 22 pixels apart. Centimetres at zoom 0.5 are about 18.9 pixels, and
  // ceil(22 / 18.9) = 2 numbers every second one.
  s.label_step = s.unit > 0 ? uint32_t(std::max(1.0f, std::ceil(22 / s.unit))) : 1;
  return s;
}

std::vector<RulerMark> ruler_marks(const RulerScale& scale, float p0, float p1) {
  std::vector<RulerMark> out;
  const float u = scale.unit, s = float(scale.subdivisions);
  // Under 2 pixels per unit there are no marks; the negated test also rejects NaN.
  if (!(u >= 2) || !std::isfinite(p0) || !std::isfinite(p1)) return out;
  // From 0 to 200 with a 96 pixel unit in quarters, ceil(200 / 96 * 4) = 9. The mark for q = 9
  // would stand at 216, beyond p1 + 0.5, and ends the loop. The cap of 4000 bounds the work on a
  // huge stretch.
  const double steps = std::ceil(double(p1 - p0) / u * s);
  const uint32_t n = steps > 0 ? uint32_t(std::min(steps, 4000.0)) : 0;
  for (uint32_t q = 0; q <= n; ++q) {
    const float pos = p0 + float(q) * u / s;
    if (pos > p1 + 0.5f) break;
    // Whole units get a number when label_step divides them and a long tick otherwise. The
    // starting edge takes the tick too, because a label of 0 means no number.
    if (q % scale.subdivisions == 0) {
      const uint32_t unit = q / scale.subdivisions;
      if (q >= scale.subdivisions && unit % scale.label_step == 0)
        out.push_back({pos, 0, unit});
      else
        out.push_back({pos, 6, 0});
    } else if (u / s >= 3.5f) {
      // On an inch ruler the half (q = 2 of 4) is longer than the quarters; metric halves use the
      // short length.
      out.push_back({pos, (q % 2 == 1 || scale.metric) ? 2.5f : 4.0f, 0});
    }
  }
  return out;
}

bool page_rulers_shown(const std::optional<grid::Rect>& grid_rect, const grid::GridViewport& vp) {
  // The limit is half a pixel under kRulerBand, so a band that comes out slightly short still
  // counts.
  return grid_rect && vp.paper && vp.grid.min.y - grid_rect->min.y >= 17.5f;
}

void paint_page_rulers(tk::Painter& p, const grid::Rect& R, const grid::GridViewport& vp, const Palette& pal,
                       bool metric) {
  if (!page_rulers_shown(R, vp)) return;
  const page_layout::PaperLayout& l = *vp.paper;
  // The axis is the sum of the grid's two x edges, so mirroring maps the grid onto itself: with
  // edges 20 and 420, x = 20 becomes 420.
  const RulerFrame f{vp, R, vp.grid.min.x + vp.grid.max.x};
  const RulerScale scale = ruler_scale(vp.zoom, l.scale, metric);
  const bool rtl = vp.right_to_left;
  const grid::Rect top_band{{R.min.x, R.min.y}, {R.max.x, R.min.y + kRulerBand}};
  const grid::Rect side_band = rtl ? grid::Rect{{R.max.x - kRulerBand, R.min.y}, R.max}
                                   : grid::Rect{R.min, {R.min.x + kRulerBand, R.max.y}};
  p.rect_filled(top_band, {}, pal.chrome_bg);
  p.rect_filled(side_band, {}, pal.chrome_bg);
  // These ends form a clip rectangle, so they are mirrored here; page positions are passed on
  // unmirrored because paint_ruler_segment mirrors them itself.
  float cx0 = f.mx(vp.origin.x), cx1 = f.mx(vp.right);
  if (cx0 > cx1) std::swap(cx0, cx1);
  const grid::Rect top_cells{{cx0, top_band.min.y}, {cx1, top_band.max.y}};
  const grid::Rect side_cells{{side_band.min.x, vp.origin.y}, {side_band.max.x, vp.bottom}};
  if (auto cols = visible_page_columns(vp))
    for (uint64_t k = cols->first; k <= cols->second && k - cols->first <= 200; ++k) {
      const double left = page_left(l, k);
      paint_ruler_segment(scale, f, p, pal, page_screen_x(vp, left), page_screen_x(vp, left + l.page_width),
                          page_screen_x(vp, left + l.margin_left),
                          page_screen_x(vp, left + l.page_width - l.margin_right), true, top_cells);
    }
  if (auto rows = visible_page_rows(vp)) {
    tk::Painter tri = p.with_clip_rect(grid::intersect_rects(side_cells, p.clip_rect()));
    const float base = rtl ? R.max.x - 2 : R.min.x + 2, apex = rtl ? base - 6 : base + 6;
    for (uint64_t k = rows->first; k <= rows->second && k - rows->first <= 200; ++k) {
      const double top = page_top(l, k);
      paint_ruler_segment(scale, f, p, pal, page_screen_y(vp, top), page_screen_y(vp, top + l.page_height),
                          page_screen_y(vp, top + l.margin_top),
                          page_screen_y(vp, top + l.page_height - l.margin_bottom), false, side_cells);
      // One triangle each for the header and footer margins, drawn after the page's segment, whose
      // fill would otherwise cover them.
      for (double c : {top + l.margin_header, top + l.page_height - l.margin_footer}) {
        const float y = page_screen_y(vp, c);
        tri.add(painter::PolylineShape{
            {{base, y - 3.5f}, {apex, y}, {base, y + 3.5f}}, true, pal.header_text, {}});
      }
    }
  }
  // Centred at 17.5, a line one pixel wide takes the last pixel of the 18 pixel band.
  const float line_x = rtl ? R.max.x - 17.5f : R.min.x + 17.5f;
  p.line_segment({R.min.x, R.min.y + 17.5f}, {R.max.x, R.min.y + 17.5f}, {1, pal.header_border});
  p.line_segment({line_x, R.min.y}, {line_x, R.max.y}, {1, pal.header_border});
}

}  // namespace ui

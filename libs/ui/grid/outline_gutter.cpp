/*
 * Lays out, hit-tests and paints the outline controls beside the grid. layout_axis does the
 * geometry for rows and columns alike by way of GutterAxis, and both outline_button_at and
 * paint_outline_gutter take their positions from outline_layout, so what is drawn and what can be
 * clicked agree. A button found by the hit test carries enough of its group for
 * outline_button_command to build the command without another lookup. Group lines are 0-based
 * throughout and become 1-based only in the command text.
 */
#include "ui/grid/outline_gutter.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"

namespace ui::grid {
namespace {

struct GutterMetrics {
  float pitch = 15;   // one lane
  float half = 5.5f;  // half a button's side
};

// The pitch is a whole number and stops shrinking below zoom 0.75. Zoom 1 gives a pitch of 15 and
// buttons 11 wide; zoom 0.5 gives 11 and 7. Neighbouring buttons are therefore 4 apart.
GutterMetrics gutter_metrics(float zoom) {
  const float z = std::max(zoom, 0.1f);
  GutterMetrics m;
  m.pitch = std::round(std::max(z, 0.75f) * 15);
  m.half = std::max(m.pitch - 4, 7.0f) / 2;
  return m;
}

// Lanes count from 1: at zoom 1 the first centre is 9.5 past the gutter's start. Level button k
// and the groups of level k share a lane.
float gutter_lane_centre(float start, const GutterMetrics& m, uint32_t lane) {
  return start + 2 + (float(lane) - 0.5f) * m.pitch;
}

// One axis of the viewport seen the same way for rows and columns.
struct GutterAxis {
  bool rows = true;
  // Borrowed from the sheet, so the axis must not outlive it.
  const model::LineMap* lines = nullptr;
  double default_size = 0;
  uint32_t line_count = 0;
  uint32_t frozen = 0;
  float origin = 0;  // where the cells start along the lines
  float frozen_extent = 0;
  float end = 0;  // the bottom or right edge
};

GutterAxis gutter_axis(const GridViewport& vp, const model::Sheet& sheet, bool rows) {
  // The values are matched to the fields by position, so reordering GutterAxis means reordering
  // both lists.
  if (rows)
    return {true,           sheet.rows.get(), sheet.default_row_height, kRowLimit,
            vp.frozen_rows, vp.origin.y,      vp.frozen_extent_y,       vp.bottom};
  return {false,
          sheet.cols.get(),
          sheet.default_col_width,
          kColumnLimit,
          vp.frozen_columns,
          vp.origin.x,
          vp.frozen_extent_x,
          vp.right};
}

float gutter_line_start(const GridViewport& vp, const GutterAxis& a, uint32_t line) {
  return a.rows ? grid_row_y(vp, line) : grid_column_x(vp, line);
}

float gutter_line_extent(const GridViewport& vp, const GutterAxis& a, uint32_t line) {
  // A line without an entry has the default size. A zero, negative or non-finite size becomes 0,
  // which makes the line's span empty.
  const model::LineInfo* info = a.lines->find(line);
  const double size = info ? model::line_effective_size(*info, a.default_size) : a.default_size;
  return std::isfinite(size) && size > 0 ? float(size) * vp.zoom : 0.0f;
}

// A line's span on the screen, clipped to the pane it scrolls in; empty
// when it is hidden or out of view.
std::pair<float, float> gutter_visible_span(const GridViewport& vp, const GutterAxis& a, uint32_t line) {
  const float start = gutter_line_start(vp, a, line);
  // A scrolling line is cut off where the frozen pane ends, since its upper part would lie beneath
  // that pane.
  const float low = line < a.frozen ? a.origin : a.origin + a.frozen_extent;
  return {std::max(start, low), std::min(start + gutter_line_extent(vp, a, line), a.end)};
}

// Written as a negated comparison so that a NaN edge also counts as empty.
bool gutter_span_empty(std::pair<float, float> span) { return !(span.first < span.second); }

// The first line of first..last whose clipped span is not empty.
std::optional<uint32_t> first_visible_line(const GridViewport& vp, const GutterAxis& a, uint32_t first,
                                           uint32_t last) {
  auto scan = [&](uint32_t from, uint32_t to) -> std::optional<uint32_t> {
    for (uint32_t line = from; line <= to; ++line) {
      auto span = gutter_visible_span(vp, a, line);
      if (!gutter_span_empty(span)) return line;
      // Stops once the lines start beyond the visible end, which keeps the scan of a long group
      // short.
      if (gutter_line_start(vp, a, line) >= a.end || line == to) break;
    }
    return std::nullopt;
  };
  // Frozen lines are tried first because they stay in view while the rest scrolls. The test also
  // ensures that frozen is at least 1 before 1 is subtracted.
  if (first < a.frozen)
    if (auto hit = scan(first, std::min(last, a.frozen - 1))) return hit;
  if (last < a.frozen) return std::nullopt;
  // Lines scrolled above the pane are skipped in one step.
  const float pane_top = a.origin + a.frozen_extent;
  const uint32_t top = a.rows ? grid_row_at(vp, pane_top) : grid_column_at(vp, pane_top);
  // The scan starts one line before the pane's top as a margin. With 2 frozen rows, a group of 5
  // to 400 and row 300 at the top, it starts at 299.
  const uint32_t from = std::max({first, a.frozen, top > 0 ? top - 1 : 0});
  if (from > last) return std::nullopt;
  return scan(from, last);
}

// Across runs over the lanes and along runs with the lines, so for rows across is x and for
// columns it is y.
Vec2 gutter_point(bool rows, float across, float along) {
  return rows ? Vec2{across, along} : Vec2{along, across};
}

void layout_axis(const GridViewport& vp, const model::Sheet& sheet, bool rows, OutlineLayout& out) {
  const std::shared_ptr<const OutlineSummary>& summary =
      rows ? vp.metrics.row_outline : vp.metrics.column_outline;
  if (!summary || summary->max_level == 0) return;
  const GutterMetrics m = gutter_metrics(vp.zoom);
  const GutterAxis a = gutter_axis(vp, sheet, rows);
  const float gutter_start = rows ? vp.grid.min.x : vp.grid.min.y;
  auto square = [&](float across, float along) {
    const Vec2 c = gutter_point(rows, across, along);
    return Rect{{c.x - m.half, c.y - m.half}, {c.x + m.half, c.y + m.half}};
  };

  // Level buttons sit in the strip of the other axis: row levels beside the column headers, column
  // levels above the row headers. With those headers hidden, the other axis's gutter takes their
  // place.
  const float band = rows ? (vp.column_header_height > 0 ? vp.column_header_height : vp.column_gutter_height)
                          : (vp.row_header_width > 0 ? vp.row_header_width : vp.row_gutter_width);
  const float band_middle = a.origin - band / 2;
  // There is one button more than the deepest level, so a highest level of 2 gives buttons 1, 2
  // and 3.
  for (uint32_t k = 1; k <= uint32_t(summary->max_level) + 1; ++k) {
    OutlineButton b;
    b.kind = OutlineButton::Kind::Level;
    b.rows = rows;
    b.level_number = k;
    b.square = square(gutter_lane_centre(gutter_start, m, k), band_middle);
    out.buttons.push_back(b);
  }

  for (const OutlineGroupInfo& g : summary->groups) {
    const float lane = gutter_lane_centre(gutter_start, m, g.level);
    std::optional<float> toggle_centre;
    // A group ending on the axis's last line has no summary line to sit beside.
    if (g.last + 1 < a.line_count) {
      // The toggle belongs to the line just after the group. It is centred on the visible part of
      // that line, so it stays in view while the line is partly scrolled off.
      auto span = gutter_visible_span(vp, a, g.last + 1);
      if (!gutter_span_empty(span)) {
        toggle_centre = (span.first + span.second) / 2;
        OutlineButton b;
        b.kind = OutlineButton::Kind::Toggle;
        b.rows = rows;
        b.first = g.first;
        b.last = g.last;
        b.level = g.level;
        b.collapsed = g.collapsed;
        b.square = square(lane, *toggle_centre);
        out.buttons.push_back(b);
      }
    }
    // A collapsed group keeps its toggle, added above, but has no bar.
    if (g.collapsed) continue;
    const std::optional<uint32_t> shown = first_visible_line(vp, a, g.first, g.last);
    if (!shown) continue;
    const float from = gutter_visible_span(vp, a, *shown).first + 0.5f;
    // The bar stops at the toggle's near edge. With no toggle in view it runs to where the next
    // line starts, or to the edge of the view if that comes first.
    float to =
        toggle_centre
            ? *toggle_centre - m.half
            : std::min(g.last + 1 < a.line_count ? gutter_line_start(vp, a, g.last + 1) : a.end, a.end);
    if (!(from < to)) continue;
    OutlineBar bar;
    bar.rows = rows;
    bar.from = gutter_point(rows, lane, from);
    bar.to = gutter_point(rows, lane, to);
    // The tick marks the group's real beginning. Since from includes the half point added above,
    // an unclipped start differs by just 0.5; a group scrolled partly out of view differs by more
    // and gets none.
    if (std::abs(from - gutter_line_start(vp, a, g.first)) <= 0.5f)
      bar.tick = std::make_pair(gutter_point(rows, lane, from + 0.5f),
                                gutter_point(rows, lane + m.half, from + 0.5f));
    out.bars.push_back(bar);
  }
}

std::string line_span_text(bool rows, uint32_t first, uint32_t last) {
  // Rows 4 to 9 become "5:10". Widening before the addition keeps the largest 32-bit index from
  // wrapping to 0.
  if (rows) return std::to_string(uint64_t(first) + 1) + ":" + std::to_string(uint64_t(last) + 1);
  return core::column_letters(first) + ":" + core::column_letters(last);
}

}  // namespace

OutlineLayout outline_layout(const GridViewport& vp, const model::Sheet& sheet) {
  OutlineLayout out;
  layout_axis(vp, sheet, true, out);
  layout_axis(vp, sheet, false, out);
  return out;
}

std::optional<OutlineButton> outline_button_at(const GridViewport& vp, const model::Sheet& sheet, float x,
                                               float y) {
  const Rect& g = vp.grid;
  // A gutter of zero width or height is switched off and takes no hits, not even on its edge.
  const bool in_rows = vp.row_gutter_width > 0 && g.min.x <= x && x <= g.min.x + vp.row_gutter_width &&
                       g.min.y <= y && y <= g.max.y;
  const bool in_cols = vp.column_gutter_height > 0 && g.min.x <= x && x <= g.max.x && g.min.y <= y &&
                       y <= g.min.y + vp.column_gutter_height;
  if (!in_rows && !in_cols) return std::nullopt;
  for (const OutlineButton& b : outline_layout(vp, sheet).buttons) {
    const Rect& s = b.square;
    // Buttons are 4 apart across the lanes, so growing each by 1.5 still leaves a gap of 1 and
    // neighbouring lanes do not compete for a point.
    if (s.min.x - 1.5f <= x && x <= s.max.x + 1.5f && s.min.y - 1.5f <= y && y <= s.max.y + 1.5f) return b;
  }
  return std::nullopt;
}

std::pair<std::string, nlohmann::json> outline_button_command(const OutlineButton& b) {
  const char* axis = b.rows ? "rows" : "cols";
  if (b.kind == OutlineButton::Kind::Level) return {"data.showLevels", {{axis, b.level_number}}};
  // The command is the opposite of the present state. The level goes along with the span because
  // nested groups can cover the same lines.
  return {b.collapsed ? "data.showDetail" : "data.hideDetail",
          {{axis, line_span_text(b.rows, b.first, b.last)}, {"level", b.level}}};
}

std::string outline_button_label(const OutlineButton& b) {
  if (b.kind == OutlineButton::Kind::Level) return std::to_string(b.level_number);
  return b.collapsed ? "+" : "\u2212";
}

void paint_outline_gutter(tk::Painter& p, const GridViewport& vp, const model::Sheet& sheet,
                          const Palette& palette) {
  // Painting goes from back to front: gutter fill, separator, bars, then buttons, whose filled
  // faces cover any bar passing beneath them.
  if (vp.row_gutter_width <= 0 && vp.column_gutter_height <= 0) return;
  const bool dark = palette.dark;
  const auto rgb = [](uint32_t v) {
    return painter::PaintColor::from_rgb(v >> 16, (v >> 8) & 0xFF, v & 0xFF);
  };
  const painter::PaintColor fill = rgb(dark ? 0x292929 : 0xF3F3F3);
  const painter::PaintColor separator = rgb(dark ? 0x454545 : 0xD6D6D6);
  const painter::PaintColor ink = rgb(dark ? 0xCCCCCC : 0x424242);
  const painter::PaintColor face = rgb(dark ? 0x303030 : 0xF8F8F8);
  const Rect& g = vp.grid;
  const Rect row_gutter{{g.min.x, g.min.y}, {g.min.x + vp.row_gutter_width, g.max.y}};
  const Rect col_gutter{{g.min.x, g.min.y}, {g.max.x, g.min.y + vp.column_gutter_height}};
  if (vp.row_gutter_width > 0) {
    p.rect_filled(row_gutter, {}, fill);
    // Half a point inside the edge, so the line of width 1 lies wholly within the gutter.
    const float x = row_gutter.max.x - 0.5f;
    p.line_segment({x, g.min.y}, {x, g.max.y}, {1, separator});
  }
  if (vp.column_gutter_height > 0) {
    p.rect_filled(col_gutter, {}, fill);
    const float y = col_gutter.max.y - 0.5f;
    p.line_segment({g.min.x, y}, {g.max.x, y}, {1, separator});
  }
  const Rect outer = p.clip_rect();
  // Bars and toggles are clipped to begin where the cells do, so scrolling cannot carry them into
  // the header strip. Level buttons sit in that strip and therefore use the clip of the whole
  // grid.
  tk::Painter row_clip =
      p.with_clip_rect(intersect_rects(outer, {{row_gutter.min.x, vp.origin.y}, row_gutter.max}));
  tk::Painter col_clip =
      p.with_clip_rect(intersect_rects(outer, {{vp.origin.x, col_gutter.min.y}, col_gutter.max}));
  tk::Painter grid_clip = p.with_clip_rect(intersect_rects(outer, g));
  const OutlineLayout layout = outline_layout(vp, sheet);
  const painter::LineStyle stroke{1, ink};
  for (const OutlineBar& bar : layout.bars) {
    tk::Painter& bp = bar.rows ? row_clip : col_clip;
    bp.line_segment(bar.from, bar.to, stroke);
    if (bar.tick) bp.line_segment(bar.tick->first, bar.tick->second, stroke);
  }
  // The text follows the zoom between limits: 7.5 at zoom 0.75 and below, 10 at zoom 1, and 14
  // from zoom 1.4 upwards.
  const painter::FontKey font{std::min(std::max(vp.zoom, 0.75f) * 10, 14.0f),
                              painter::FontFamily::named("ui")};
  for (const OutlineButton& b : layout.buttons) {
    tk::Painter& bp = b.kind == OutlineButton::Kind::Level ? grid_clip : b.rows ? row_clip : col_clip;
    bp.rect_filled(b.square, painter::CornerRadii::same(1), face);
    bp.rect_stroke(b.square, painter::CornerRadii::same(1), stroke);
    bp.text(b.square.center(), tk::Align2::center_center(), outline_button_label(b), font, ink);
  }
}

}  // namespace ui::grid

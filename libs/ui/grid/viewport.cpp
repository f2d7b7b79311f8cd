/*
 * Converts between sheet offsets, in unscaled units, and screen positions. build_grid_metrics
 * makes the offset tables of a sheet, grid_viewport_new combines them with the zoom, scroll and
 * frozen panes of one frame, and the grid_ functions then map lines to edges and points back to
 * lines. Frozen lines ignore the scroll, and the others follow after the frozen extent. When the
 * viewport carries a paper layout, that layout answers instead of the tables. The remaining
 * functions turn a saved top-left cell into a scroll offset and back, and keep offsets within
 * limits.
 */
#include "ui/grid/viewport.h"

#include <algorithm>
#include <cmath>

#include "datatools/outline.h"
#include "model/sheet_cells.h"

namespace ui::grid {
namespace {

OutlineSummary outline_summary_of(const model::LineMap& lines) {
  OutlineSummary summary;
  summary.max_level = datatools::max_outline_level(lines);
  if (summary.max_level == 0) return summary;
  for (const datatools::OutlineGroup& g : datatools::outline_groups(lines)) {
    const model::LineInfo* mark = g.last == UINT32_MAX ? nullptr : lines.find(g.last + 1);
    summary.groups.push_back({g.first, g.last, g.level, g.all_hidden || (mark && mark->collapsed)});
  }
  return summary;
}

// Halves go away from zero, so 2.5 gives 3; header and gutter steps come out as whole numbers.
float round_away(float v) { return std::round(v); }

// The line at a sheet offset, never past the axis.
uint32_t line_at(const model::LineOffsetTable& table, double offset) {
  return model::line_at_offset_in_table(table, offset);
}

// Serves both axes and returns the line's leading edge. With origin 50, zoom 2, one frozen line of
// 20 units and scroll 10, a line at offset 60 lands at 50 + 40 + (60 - 20 - 10) * 2 = 150. A line
// scrolled out of view gets a position under the frozen pane, so drawing needs the clips of
// pane_spans.
float line_x(const GridViewport& vp, uint32_t line, const model::LineOffsetTable& table, uint32_t frozen,
             float frozen_extent, double scroll, float origin) {
  double offset = model::offset_in_table(table, line);
  if (line < frozen) return origin + float(offset * vp.zoom);
  double frozen_offset = model::offset_in_table(table, frozen);
  // Subtract in double precision, then scale: the difference is small even far down the sheet.
  return origin + frozen_extent + float((offset - frozen_offset - scroll) * vp.zoom);
}

// The inverse of line_x: position 150 in the same setting gives p = 50 and f = 20, and 50 - 20 +
// 10 + 20 leads back to offset 60. A change to one of the two must be matched in the other.
uint32_t line_under(const GridViewport& vp, float pos, const model::LineOffsetTable& table, uint32_t frozen,
                    float frozen_extent, double scroll, float origin) {
  double p = (double(pos) - origin) / vp.zoom;
  double f = double(frozen_extent) / vp.zoom;
  if (!std::isfinite(p)) return p > 0 ? table.line_count - 1 : 0;
  // Inside the frozen pane the scroll does not apply, so p is already the sheet offset.
  if (f > p) return p <= 0 ? 0 : line_at(table, p);
  double o = p - f + scroll + model::offset_in_table(table, frozen);
  return o <= 0 ? 0 : line_at(table, o);
}

float line_size(const model::LineMap& lines, uint32_t index, double default_size) {
  const model::LineInfo* info = lines.find(index);
  double size = info ? model::line_effective_size(*info, default_size) : default_size;
  // A NaN, infinite or negative size counts as 0, which keeps bad values out of the rectangles.
  return std::isfinite(size) && size > 0 ? float(size) : 0.0f;
}

}  // namespace

// Rectangles that do not overlap give a result whose max lies below its min, such as 20 to 10 for
// the spans 0 to 10 and 20 to 30. Callers have to test for that.
Rect intersect_rects(const Rect& a, const Rect& b) {
  return {{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
          {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
}

GridMetrics build_grid_metrics(const model::Sheet& sheet) {
  GridMetrics m;
  m.rows = std::make_shared<const model::LineOffsetTable>(
      model::line_offset_table(*sheet.rows, sheet.default_row_height, kRowLimit));
  m.columns = std::make_shared<const model::LineOffsetTable>(
      model::line_offset_table(*sheet.cols, sheet.default_col_width, kColumnLimit));
  m.row_outline = std::make_shared<const OutlineSummary>(outline_summary_of(*sheet.rows));
  m.column_outline = std::make_shared<const OutlineSummary>(outline_summary_of(*sheet.cols));
  return m;
}

float sheet_zoom_factor(const model::Sheet& sheet) {
  return std::clamp(float(sheet.zoom) / 100.0f, 0.1f, 4.0f);
}

// The steps build on each other: the gutters look at the header sizes, the frozen extents need the
// metrics and zoom, and the origin needs both header and gutter sizes.
GridViewport grid_viewport_new(const model::Sheet& sheet, Rect grid, ScrollOffset scroll,
                               GridMetrics metrics) {
  GridViewport vp;
  vp.metrics = std::move(metrics);
  vp.grid = grid;
  vp.scroll = scroll;
  vp.zoom = sheet_zoom_factor(sheet);
  // Headers and gutters stop shrinking at 75 %: at zoom 0.1 the column header is still round(0.75
  // * 21) = 16 high.
  const float e = std::max(vp.zoom, 0.75f);
  if (sheet.show_headings) {
    vp.column_header_height = round_away(e * 21);
    // The sheet offset at the bottom edge plus 200 units of slack, used to find the largest row
    // number the header must have room for.
    double last_offset = double(grid.height()) / vp.zoom + scroll.y + 200;
    uint32_t m = last_offset <= 0 ? 0 : std::min(line_at(*vp.metrics.rows, last_offset), kRowLimit - 1);
    // `m` is 0-based, so m = 99 stands for row 100 and gives 3 digits, a width of 3 * 7 + 14 = 35
    // at scale 1. The minimum of two digits keeps the width steady over the first 99 rows.
    int digits = int(std::floor(std::log10(double(m) + 1))) + 1;
    vp.row_header_width = round_away(e * float(std::max(digits, 2) * 7 + 14));
  }
  const float u = round_away(e * 15);
  uint8_t row_level = vp.metrics.row_outline ? vp.metrics.row_outline->max_level : 0;
  uint8_t column_level = vp.metrics.column_outline ? vp.metrics.column_outline->max_level : 0;
  // One step more than there are levels, plus 3: two levels at scale 1 take 15 * 3 + 3 = 48.
  if (row_level > 0) vp.row_gutter_width = u * float(row_level + 1) + 3;
  if (column_level > 0) vp.column_gutter_height = u * float(column_level + 1) + 3;
  // Without headings no header strip lies across the end of the gutter, so the other axis gets a
  // strip of at least one step, 18 at scale 1.
  if (row_level > 0 && vp.column_header_height == 0)
    vp.column_gutter_height = std::max(vp.column_gutter_height, u + 3);
  if (column_level > 0 && vp.row_header_width == 0)
    vp.row_gutter_width = std::max(vp.row_gutter_width, u + 3);
  if (sheet.freeze) {
    // Capped one below the limit, so at least one line is left to scroll.
    vp.frozen_rows = std::min(sheet.freeze->first, kRowLimit - 1);
    vp.frozen_columns = std::min(sheet.freeze->second, kColumnLimit - 1);
  }
  vp.frozen_extent_x = float(vp.zoom * vp.column_offset(vp.frozen_columns));
  vp.frozen_extent_y = float(vp.zoom * vp.row_offset(vp.frozen_rows));
  vp.origin = {grid.min.x + vp.row_gutter_width + vp.row_header_width,
               grid.min.y + vp.column_gutter_height + vp.column_header_height};
  vp.right = grid.max.x;
  vp.bottom = grid.max.y;
  vp.right_to_left = sheet.right_to_left;
  return vp;
}

// Starts from the normal viewport for the origin and header sizes, which therefore follow the
// sheet's zoom alone, then replaces the zoom and drops the frozen panes. Without a paper layout
// the normal viewport is returned, frozen panes included.
GridViewport page_layout_viewport(const model::Sheet& sheet, Rect content, ScrollOffset scroll,
                                  GridMetrics metrics,
                                  std::shared_ptr<const page_layout::PaperLayout> paper) {
  GridViewport vp = grid_viewport_new(sheet, content, scroll, std::move(metrics));
  if (!paper) return vp;
  // Both factors are clamped before they are multiplied: a print scale of 0.5 at 200 % gives 1,
  // and the product can range from 0.01 to 16.
  vp.zoom = float(std::clamp(double(paper->scale), 0.1, 4.0) * double(sheet_zoom_factor(sheet)));
  vp.frozen_rows = vp.frozen_columns = 0;
  vp.frozen_extent_x = vp.frozen_extent_y = 0;
  vp.paper = std::move(paper);
  return vp;
}

float grid_column_x(const GridViewport& vp, uint32_t column) {
  // On paper the scroll counts from the start of the layout, not from the first unfrozen column.
  if (vp.paper)
    return vp.origin.x +
           float((page_layout::paper_column_left(*vp.paper, column).first - vp.scroll.x) * vp.zoom);
  return line_x(vp, column, *vp.metrics.columns, vp.frozen_columns, vp.frozen_extent_x, vp.scroll.x,
                vp.origin.x);
}

float grid_row_y(const GridViewport& vp, uint32_t row) {
  if (vp.paper)
    return vp.origin.y + float((page_layout::paper_row_top(*vp.paper, row).first - vp.scroll.y) * vp.zoom);
  return line_x(vp, row, *vp.metrics.rows, vp.frozen_rows, vp.frozen_extent_y, vp.scroll.y, vp.origin.y);
}

uint32_t grid_column_at(const GridViewport& vp, float x) {
  if (vp.paper) {
    const double c = (double(x) - vp.origin.x) / vp.zoom + vp.scroll.x;
    // Any non-finite position gives column 0 here, whereas line_under sends plus infinity to the
    // last line.
    return std::isfinite(c) ? page_layout::col_at_x(*vp.paper, c) : 0;
  }
  return line_under(vp, x, *vp.metrics.columns, vp.frozen_columns, vp.frozen_extent_x, vp.scroll.x,
                    vp.origin.x);
}

uint32_t grid_row_at(const GridViewport& vp, float y) {
  if (vp.paper) {
    const double c = (double(y) - vp.origin.y) / vp.zoom + vp.scroll.y;
    return std::isfinite(c) ? page_layout::row_at_y(*vp.paper, c) : 0;
  }
  return line_under(vp, y, *vp.metrics.rows, vp.frozen_rows, vp.frozen_extent_y, vp.scroll.y, vp.origin.y);
}

core::CellRef grid_cell_at(const GridViewport& vp, Vec2 pos) {
  return core::CellRef{grid_row_at(vp, pos.y), grid_column_at(vp, pos.x)};
}

bool grid_point_on_page_cells(const GridViewport& vp, Vec2 pos) {
  if (!vp.paper) return true;
  const double x = (double(pos.x) - vp.origin.x) / vp.zoom + vp.scroll.x;
  const double y = (double(pos.y) - vp.origin.y) / vp.zoom + vp.scroll.y;
  return std::isfinite(x) && std::isfinite(y) && page_layout::cell_at_point(*vp.paper, x, y);
}

// The size comes from the line itself, not from the next line's edge, which may lie beyond a page
// gap or be shifted by the scroll next to a frozen pane.
Rect grid_cell_rect(const GridViewport& vp, const model::Sheet& sheet, uint32_t row, uint32_t column) {
  Vec2 min{grid_column_x(vp, column), grid_row_y(vp, row)};
  float w = line_size(*sheet.cols, column, sheet.default_col_width) * vp.zoom;
  float h = line_size(*sheet.rows, row, sheet.default_row_height) * vp.zoom;
  return {min, {min.x + w, min.y + h}};
}

Rect grid_range_rect(const GridViewport& vp, const model::Sheet& sheet, const core::RangeRef& range) {
  return grid_cell_rect(vp, sheet, range.start.row, range.start.col)
      .union_with(grid_cell_rect(vp, sheet, range.end.row, range.end.col));
}

// Gives whole panes rather than the range's own area, at most four. With 2 frozen columns and no
// frozen rows, columns 1 to 4 touch both sides and yield two rectangles.
std::vector<Rect> pane_spans(const GridViewport& vp, const core::RangeRef& range) {
  std::vector<std::pair<float, float>> xs, ys;
  const float ex = vp.origin.x + vp.frozen_extent_x, ey = vp.origin.y + vp.frozen_extent_y;
  if (vp.frozen_columns > 0 && range.start.col < vp.frozen_columns) xs.push_back({vp.origin.x, ex});
  if (vp.frozen_columns == 0 || range.end.col >= vp.frozen_columns)
    xs.push_back({vp.frozen_columns > 0 ? ex : vp.origin.x, vp.right});
  if (vp.frozen_rows > 0 && range.start.row < vp.frozen_rows) ys.push_back({vp.origin.y, ey});
  if (vp.frozen_rows == 0 || range.end.row >= vp.frozen_rows)
    ys.push_back({vp.frozen_rows > 0 ? ey : vp.origin.y, vp.bottom});
  std::vector<Rect> out;
  for (auto [y0, y1] : ys)
    for (auto [x0, x1] : xs) out.push_back({{x0, y0}, {x1, y1}});
  return out;
}

ScrollOffset default_scroll_offset(const model::Sheet& sheet) {
  if (sheet.view != model::SheetView::Normal) return {};
  uint32_t fr = sheet.freeze ? sheet.freeze->first : 0, fc = sheet.freeze ? sheet.freeze->second : 0;
  const core::CellRef& tl = sheet.view_top_left;
  ScrollOffset s;
  // A saved cell inside the frozen part gives 0. With columns of 64 units, 2 of them frozen and
  // column 5 saved, the scroll is 320 - 128 = 192; top_left_for_scroll turns that back into column
  // 5.
  s.x = std::max(0.0, model::column_left(sheet, std::max(tl.col, fc)) - model::column_left(sheet, fc));
  s.y = std::max(0.0, model::row_top(sheet, std::max(tl.row, fr)) - model::row_top(sheet, fr));
  return s;
}

core::CellRef top_left_for_scroll(const model::Sheet& sheet, ScrollOffset scroll) {
  uint32_t fr = sheet.freeze ? sheet.freeze->first : 0, fc = sheet.freeze ? sheet.freeze->second : 0;
  // A hundredth of a unit past the edge: a line whose edge lies exactly at the
  // offset counts as the first visible one despite rounding.
  uint32_t row = model::row_at_offset(sheet, model::row_top(sheet, fr) + std::max(scroll.y, 0.0) + 0.01);
  uint32_t col =
      model::column_at_offset(sheet, model::column_left(sheet, fc) + std::max(scroll.x, 0.0) + 0.01);
  return core::CellRef{row, col};
}

ScrollOffset clamp_scroll(const model::Sheet& sheet, ScrollOffset s, Vec2 shown_span) {
  auto sane = [](double v) { return std::isfinite(v) ? v : 0.0; };
  const uint32_t first_row = sheet.freeze ? sheet.freeze->first : 0;
  const uint32_t first_col = sheet.freeze ? sheet.freeze->second : 0;
  const double to_end_x = model::column_left(sheet, kColumnLimit) - model::column_left(sheet, first_col);
  const double to_end_y = model::row_top(sheet, kRowLimit) - model::row_top(sheet, first_row);
  double max_x = std::max(0.0, model::column_left(sheet, kColumnLimit - 20));
  double max_y = std::max(0.0, model::row_top(sheet, kRowLimit - 40));
  // The larger limit wins. With rows of 20 units the 40-row limit is 20970720; a span of 300
  // raises it to 20971520 - 300 = 20971220, so the last row can reach the bottom edge, while a
  // span of 1000 leaves it alone.
  if (shown_span.x > 0) max_x = std::max(max_x, to_end_x - double(shown_span.x));
  if (shown_span.y > 0) max_y = std::max(max_y, to_end_y - double(shown_span.y));
  // std::clamp needs an upper bound that is a number and not below 0, so the limits are made
  // finite first.
  max_x = sane(max_x);
  max_y = sane(max_y);
  return {std::clamp(sane(s.x), 0.0, max_x), std::clamp(sane(s.y), 0.0, max_y)};
}

// The frozen part is taken off because it does not scroll: 1000 across with 200 frozen at zoom 2
// shows 400 units. A zoom of 0 counts as 1 to avoid dividing by it.
Vec2 scrolled_span(const GridViewport& vp) {
  const float z = vp.zoom > 0 ? vp.zoom : 1;
  return {std::max(0.0f, vp.right - vp.origin.x - vp.frozen_extent_x) / z,
          std::max(0.0f, vp.bottom - vp.origin.y - vp.frozen_extent_y) / z};
}

ScrollOffset clamp_page_scroll(const GridViewport& vp, ScrollOffset s) {
  auto sane = [](double v) { return std::isfinite(v) ? v : 0.0; };
  // Without a paper layout only the lower bound applies; the upper one is left to clamp_scroll,
  // which has the sheet.
  if (!vp.paper) return {std::max(sane(s.x), 0.0), std::max(sane(s.y), 0.0)};
  const page_layout::PaperLayout& l = *vp.paper;
  const double z = vp.zoom > 0 ? vp.zoom : 1;
  // One gap comes before the first page and one after each: 3 pages of 800 with gaps of 20 and a
  // span of 1000 at zoom 1 give 20 + 820 * 3 - 1000 = 1480. With no pages the limit is so high
  // that it hardly binds.
  auto limit = [&](size_t pages, double size, double span) {
    if (pages == 0) return 1e9;
    return sane(std::max(0.0, l.gap + (size + l.gap) * double(pages) - span / z));
  };
  const double max_x = limit(l.col_pages.size(), l.page_width, double(vp.right) - vp.origin.x);
  const double max_y = limit(l.row_pages.size(), l.page_height, double(vp.bottom) - vp.origin.y);
  return {std::clamp(sane(s.x), 0.0, max_x), std::clamp(sane(s.y), 0.0, max_y)};
}

}  // namespace ui::grid

#pragma once

// Where cells of a sheet lie on the screen and which cell lies under a
// point. Offsets into a sheet stay in double precision until they have been
// subtracted from each other: a float offset near the end of a full sheet
// (past 2^24 units, about row 838,000) can only land on every other unit,
// so rows would jitter and small scroll steps vanish.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/cell_ref.h"
#include "model/sheet.h"
#include "model/sheet_geometry.h"
#include "page_layout/paper_layout.h"
#include "painter/geometry.h"

namespace ui::grid {

using painter::Rect;
using painter::Vec2;

inline constexpr uint32_t kRowLimit = 1048576;
inline constexpr uint32_t kColumnLimit = 16384;

// One outline group of an axis: lines first..last (0-based) at a level, and
// whether its detail is collapsed (its summary line is marked so, or every
// line of it is hidden).
struct OutlineGroupInfo {
  uint32_t first = 0;
  uint32_t last = 0;
  uint8_t level = 1;
  bool collapsed = false;
  friend bool operator==(const OutlineGroupInfo&, const OutlineGroupInfo&) = default;
};

// The outline of an axis: its groups and highest level (0 when it has no
// outline, at most 7).
struct OutlineSummary {
  uint8_t max_level = 0;
  std::vector<OutlineGroupInfo> groups;
};

// Row and column sizes of one sheet version, shared by every frame drawn from it.
struct GridMetrics {
  std::shared_ptr<const model::LineOffsetTable> rows;
  std::shared_ptr<const model::LineOffsetTable> columns;
  std::shared_ptr<const OutlineSummary> row_outline;
  std::shared_ptr<const OutlineSummary> column_outline;
};

GridMetrics build_grid_metrics(const model::Sheet& sheet);

// A scroll position in sheet units from the first unfrozen row and column.
struct ScrollOffset {
  double x = 0;
  double y = 0;
  friend bool operator==(const ScrollOffset&, const ScrollOffset&) = default;
};

// One frame's mapping of a sheet onto a rectangle of the screen.
struct GridViewport {
  GridMetrics metrics;
  Rect grid;         // the whole area, headers and outline gutters included
  Vec2 origin;       // top-left of the cell area
  float right = 0;   // right edge of the cell area
  float bottom = 0;  // bottom edge of the cell area
  ScrollOffset scroll;
  float zoom = 1;
  float row_header_width = 0;
  float column_header_height = 0;
  float row_gutter_width = 0;
  float column_gutter_height = 0;
  uint32_t frozen_rows = 0;
  uint32_t frozen_columns = 0;
  float frozen_extent_x = 0;
  float frozen_extent_y = 0;
  bool right_to_left = false;
  // Present only in the Page Layout view: the pages the cells lie on.
  std::shared_ptr<const page_layout::PaperLayout> paper;

  double row_offset(uint32_t row) const { return model::offset_in_table(*metrics.rows, row); }
  double column_offset(uint32_t col) const { return model::offset_in_table(*metrics.columns, col); }
  Rect cell_area() const { return {origin, {right, bottom}}; }
};

// The sheet's zoom as a factor, clamped to 10 %..400 %.
float sheet_zoom_factor(const model::Sheet& sheet);

GridViewport grid_viewport_new(const model::Sheet& sheet, Rect grid, ScrollOffset scroll,
                               GridMetrics metrics);
// The Page Layout view's viewport of `content` (the grid less its rulers):
// the cells at print size on their pages, nothing frozen.
GridViewport page_layout_viewport(const model::Sheet& sheet, Rect content, ScrollOffset scroll,
                                  GridMetrics metrics, std::shared_ptr<const page_layout::PaperLayout> paper);

float grid_column_x(const GridViewport& vp, uint32_t column);
float grid_row_y(const GridViewport& vp, uint32_t row);
uint32_t grid_column_at(const GridViewport& vp, float x);
uint32_t grid_row_at(const GridViewport& vp, float y);
core::CellRef grid_cell_at(const GridViewport& vp, Vec2 pos);
// Whether a cell lies under the point: always in the normal view; in the Page
// Layout view not in the gaps between pages, their margins or the paper past
// the last cells, which grid_cell_at would answer with the nearest cell.
bool grid_point_on_page_cells(const GridViewport& vp, Vec2 pos);
// One cell's rectangle; a merged area is the union of its first and last cell's.
Rect grid_cell_rect(const GridViewport& vp, const model::Sheet& sheet, uint32_t row, uint32_t column);
Rect grid_range_rect(const GridViewport& vp, const model::Sheet& sheet, const core::RangeRef& range);
// The clip rectangles of the panes the range touches.
std::vector<Rect> pane_spans(const GridViewport& vp, const core::RangeRef& range);

// Where a sheet opens: its saved top-left cell, measured from the frozen panes.
ScrollOffset default_scroll_offset(const model::Sheet& sheet);
// The first visible (row, column) for a scroll offset, as saved with the file.
core::CellRef top_left_for_scroll(const model::Sheet& sheet, ScrollOffset scroll);

// Non-finite offsets become 0; offsets stay within [0, the limit that keeps
// the last 40 rows and 20 columns reachable]. Given the span the scrolled
// panes show (sheet units; 0 for unknown), the limit also lets the last row
// and column be scrolled into a view that shows fewer lines than that.
ScrollOffset clamp_scroll(const model::Sheet& sheet, ScrollOffset scroll, Vec2 shown_span = {});
// The span of the sheet the scrolled panes of `vp` show, in sheet units.
Vec2 scrolled_span(const GridViewport& vp);
// In the Page Layout view the limits are the desk of pages less the visible span.
ScrollOffset clamp_page_scroll(const GridViewport& vp, ScrollOffset scroll);

Rect intersect_rects(const Rect& a, const Rect& b);

}  // namespace ui::grid

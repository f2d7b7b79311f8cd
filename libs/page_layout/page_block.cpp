#include "page_layout/page_block.h"

#include <algorithm>

#include "model/sheet_geometry.h"

namespace page_layout {

namespace {

// The page position of line `k` of one axis. `edges` holds the block's own
// lines from `first` on; `sheet_offset` gives a line's distance from the
// sheet's edge in pixels.
template <typename SheetOffset>
float line_edge(const std::vector<float>& edges, uint32_t first, uint64_t k, double points_per_pixel,
                const model::Sheet* sheet, SheetOffset sheet_offset) {
  if (edges.empty()) return 0.0f;
  if (k >= first && k - first < edges.size()) return edges[size_t(k - first)];
  if (!sheet) return k < first ? edges.front() : edges.back();
  const double pixels = sheet_offset(*sheet, uint32_t(k)) - sheet_offset(*sheet, first);
  return float(pixels * points_per_pixel + edges.front());
}

}  // namespace

PageRect block_range_rect(const PageBlock& block, const core::RangeRef& range) {
  const double s = block.points_per_pixel;
  const auto col_offset = [](const model::Sheet& sheet, uint32_t col) {
    return model::column_left(sheet, col);
  };
  const auto row_offset = [](const model::Sheet& sheet, uint32_t row) { return model::row_top(sheet, row); };
  const float x0 = line_edge(block.col_edges, block.first_col, range.start.col, s, block.sheet, col_offset);
  const float x1 =
      line_edge(block.col_edges, block.first_col, uint64_t(range.end.col) + 1, s, block.sheet, col_offset);
  const float y0 = line_edge(block.row_edges, block.first_row, range.start.row, s, block.sheet, row_offset);
  const float y1 =
      line_edge(block.row_edges, block.first_row, uint64_t(range.end.row) + 1, s, block.sheet, row_offset);
  return PageRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace page_layout

#pragma once

// A rectangular run of sheet cells placed on a printed page: the page's own
// cells, or the repeated title rows and columns. The page loop, the cell
// layers, the cell text and the sheet objects all place things through it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/cell_ref.h"
#include "model/workbook.h"

namespace page_layout {

struct PageBlock {
  // Page points: the left edge of each column of the block and, last, the
  // right edge of its last column; likewise the top of each row and, last,
  // the bottom of its last row.
  std::vector<float> col_edges;
  std::vector<float> row_edges;
  const model::Workbook* workbook = nullptr;
  const model::Sheet* sheet = nullptr;
  size_t sheet_index = 0;
  uint32_t first_row = 0;
  uint32_t last_row = 0;
  uint32_t first_col = 0;
  uint32_t last_col = 0;
  double points_per_pixel = 0.75;  // already multiplied by the page scale
  double scale = 1.0;              // the page scale

  core::RangeRef cells() const { return {{first_row, first_col}, {last_row, last_col}}; }
};

// A rectangle on the page in points, y downward.
struct PageRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const PageRect&, const PageRect&) = default;
};

// The rectangle of a cell range on the block's page. Lines of the block (and
// the line just after its last) take their stored edges; other lines are
// placed from the sheet's own line positions, so a range reaching past the
// block keeps its full size and the caller's clip cuts it.
PageRect block_range_rect(const PageBlock& block, const core::RangeRef& range);

}  // namespace page_layout

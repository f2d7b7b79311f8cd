#pragma once

// Which cells of a printed page block are drawn, in drawing order, and with
// what format. The drawing itself (gridlines, fills, borders, contents)
// works from this list.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "cf/cf_eval.h"
#include "core/cell_ref.h"
#include "model/color.h"
#include "model/style.h"
#include "page_layout/page_block.h"
#include "page_layout/printed_cell_format.h"

namespace page_layout {

// One cell to draw.
struct CellPaint {
  uint32_t row = 0;  // for a merged range, its anchor (top-left) cell
  uint32_t col = 0;
  // The merged range this cell anchors; it is drawn as one cell over the
  // range's whole rectangle (block_range_rect of the range).
  std::optional<core::RangeRef> merge;
  model::Style style;  // after the table style and the conditional formats
  // What the conditional formats give the cell (its data bar and icon among
  // them); null when no rule applies. Held apart because few cells have one
  // and the record is large.
  std::unique_ptr<const cf::CellConditionalFormat> conditional;
  std::optional<model::Rgb> fill;  // own fill, table style, conditional fill or colour scale
};

// What the page knows while it picks its cells: the block and the merged
// ranges of the sheet that meet it, in the sheet's order.
struct PageCellContext {
  const PageBlock* block = nullptr;
  std::vector<core::RangeRef> merges;
  std::vector<core::CellRef> anchors;  // the merges' top-left cells, sorted
};

PageCellContext page_cell_context(const PageBlock& block);

// Whether a cell with this printed format leaves a mark on the page: a fill,
// a conditional format, a value, a border line, or the anchor of a merge.
bool cell_draws_something(const PageCellContext& context, uint32_t row, uint32_t col,
                          const ResolvedCellFormat& format);

// The cells of the block to draw: the anchors of the merges that meet it
// first (in the sheet's order, each only when something could show in it),
// then the block's other positions in row order, each with its printed
// format and kept only when it draws something. Blocks of more than 60,000
// positions look only at stored cells and spilled values, so a page over a
// huge sparse range never walks its empty positions.
std::vector<CellPaint> page_cells_to_draw(const PageBlock& block, cf::CfEvalCache* cache);

}  // namespace page_layout

#pragma once

// Sorting the lines of one block of a sheet: whole cells move (formulas
// adjusted to their new place), in-cell pictures, row heights and styles
// travel with their rows, hidden rows stay put, and pictures, charts and
// shapes anchored in the block follow their cells.

#include <cstddef>
#include <vector>

#include "core/cell_ref.h"
#include "core/result.h"
#include "datatools/block_change.h"
#include "datatools/sort_keys.h"
#include "model/workbook.h"

namespace datatools {

struct SortRequest {
  core::RangeRef block;  // normalised, without a header line
  bool columns = false;  // sort the block's columns left to right
  std::vector<SortKey> keys;
  bool match_case = false;
};

// Sorts the block on the sheet of the working copy. Fails, changing nothing,
// when the block meets a merged area or part of an array formula. A block
// already in order changes nothing and reports no cell.
core::Result<BlockChange> sort_block(model::Workbook& wb, size_t sheet_index, const SortRequest& request);

// The new anchor of an object whose far corner was `corner` before the sort,
// on the sheet after its cells and rows moved. `new_position[k]` is where
// line `first + k` went; only objects anchored inside `block` move.
model::Anchor move_anchor_for_sort(const model::Sheet& sheet, const model::Anchor& anchor,
                                   const model::AnchorFarCorner& corner, const core::RangeRef& block,
                                   bool columns, const std::vector<uint32_t>& new_position);

}  // namespace datatools

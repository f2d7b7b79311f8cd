#pragma once

// Cells copied from another workbook bring the defined names their formulas
// use, where the destination has none of that name: without them every such
// formula would give #NAME? there.

#include <cstddef>

#include "core/cell_ref.h"
#include "model/workbook.h"

namespace paste {

struct PastedBlock {
  const model::Workbook* source = nullptr;  // the workbook the cells were copied from
  size_t source_sheet = 0;
  core::RangeRef source_range;
  size_t dest_sheet = 0;
  core::CellRef dest_top_left;
  bool transpose = false;
};

// Adds to `workbook` each defined name that the block's formulas use, and
// each name those names use in turn, unless a name of that name is already
// visible from the destination sheet. A name local to the source sheet
// becomes local to the destination sheet. References of a name that lie
// wholly inside the copied block point at the pasted cells; others keep
// their text. True when a name was added.
bool add_names_used_by_pasted_formulas(const PastedBlock& block, model::Workbook& workbook);

}  // namespace paste

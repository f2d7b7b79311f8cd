#include "datatools/block_checks.h"

#include "model/cell_walk.h"

namespace datatools {

bool block_meets_merged_area(const model::Sheet& sheet, const core::RangeRef& block) {
  for (const core::RangeRef& m : sheet.merges) {
    if (m.start == m.end) continue;
    if (core::range_intersection(m, block)) return true;
  }
  return false;
}

bool block_meets_array_area(const model::Sheet& sheet, const core::RangeRef& block) {
  // An array formula is stored at its area's top-left cell, so only cells up
  // to the block's far corner can hold one that reaches into it.
  const core::RangeRef reach{{0, 0}, block.end};
  for (model::CellCursor c(sheet.cells, reach); !c.done(); c.advance()) {
    if (!c.has_formula()) continue;
    const model::Formula* f = c.cell().formula();
    if (!f || !f->array || f->array->start == f->array->end) continue;
    if (core::range_intersection(*f->array, block)) return true;
  }
  return false;
}

}  // namespace datatools

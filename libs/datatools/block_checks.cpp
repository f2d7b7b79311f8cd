#include "datatools/block_checks.h"

#include "model/cell_store.h"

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
  // to the block's far corner can hold one that reaches into it. The bands'
  // formula lists are read instead of every cell: most cells of a large
  // block hold none.
  const model::CellStore& cells = sheet.cells;
  const uint32_t last_band = model::band_of_row(block.end.row);
  for (uint32_t b = cells.next_band(0); b != model::kNoBand && b <= last_band; b = cells.next_band(b + 1)) {
    for (const model::FormulaSlot& f : cells.band(b)->formulas()) {
      if (f.row > block.end.row) break;
      if (f.col > block.end.col) continue;
      if (!f.formula || !f.formula->array()) continue;
      const core::RangeRef& area = *f.formula->array();
      if (area.start != area.end && core::range_intersection(area, block)) return true;
    }
  }
  return false;
}

}  // namespace datatools

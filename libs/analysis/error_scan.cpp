/*
 * Walks the stored cells of each sheet with a cursor and collects those holding an error, under
 * one limit shared by the whole workbook.
 */
#include "analysis/error_scan.h"

#include "model/cell_walk.h"

namespace analysis {

std::vector<ErrorCell> scan_error_cells(const model::Workbook& wb, size_t limit) {
  std::vector<ErrorCell> out;
  for (size_t s = 0; s < wb.sheets.size() && out.size() < limit; ++s) {
    const model::Sheet& sheet = *wb.sheets[s];
    for (model::CellCursor cursor(sheet.cells, core::range_full_sheet()); !cursor.done(); cursor.advance()) {
      if (!cursor.value().is_error()) continue;
      ErrorCell entry{s, cursor.row(), cursor.col(), cursor.value().as_error(), std::nullopt};
      if (cursor.has_formula()) {
        if (const model::Formula* f = cursor.cell().formula()) entry.formula = "=" + f->text();
      }
      out.push_back(std::move(entry));
      // Leaves the cell walk only; the sheet loop then ends by its own condition.
      if (out.size() >= limit) break;
    }
  }
  return out;
}

}  // namespace analysis

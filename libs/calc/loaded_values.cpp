#include "calc/loaded_values.h"

#include "calc/acyclic_check.h"
#include "calc/precedents.h"
#include "model/cell_walk.h"
#include "model/workbook.h"

namespace calc {

bool loaded_values_stand(const model::Workbook& wb) {
  if (!wb.load_dirty_cells || !wb.load_dirty_cells->empty()) return false;
  PrecedentOrderCheck order;
  // Every formula cell goes into the bounds before any precedent is checked.
  bool stands = true;
  for (size_t i = 0; i < wb.sheets.size() && stands; ++i) {
    model::for_each_formula_cell(wb.sheets[i]->cells, [&](const model::CellCursor& cur) {
      if (!stands) return;
      // A formula without a tree is parsed by the index build, which leaves
      // it out when it does not parse; a formula showing an error is computed.
      if (!cur.cell().formula()->shape || cur.value().is_error()) {
        stands = false;
        return;
      }
      order.bounds().add(CellKey{i, cur.row(), cur.col()});
    });
  }
  const auto holds_formula = [&](const CellKey& k) {
    const model::CellView cell = model::find_cell(wb.sheets[k.sheet]->cells, k.row, k.col);
    return cell && cell.formula() != nullptr;
  };
  PrecedentRecord scanned;
  for (size_t i = 0; i < wb.sheets.size() && stands; ++i) {
    model::for_each_formula_cell(wb.sheets[i]->cells, [&](const model::CellCursor& cur) {
      if (!stands) return;
      const model::Formula& f = *cur.cell().formula();
      const CellKey key{i, cur.row(), cur.col()};
      scan_precedents_into(wb, key.sheet, key.row, key.col, *f.shape, scanned, f.shape_rows, f.shape_cols);
      if (scanned.is_volatile) {
        stands = false;
        return;
      }
      order.check(key, scanned.areas, holds_formula);
      stands = order.proven();
    });
  }
  return stands;
}

}  // namespace calc

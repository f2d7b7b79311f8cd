#include "calc/calc_state.h"

#include <memory>
#include <utility>

#include "calc/precedents.h"
#include "core/cell_ref.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"
#include "model/workbook.h"

namespace calc {

CalcState new_calc_state() { return CalcState{}; }

void rebuild_dependency_index(CalcState& state, const model::Workbook& wb) {
  const core::RangeRef whole_sheet{{0, 0}, {core::kLastRow, core::kLastCol}};
  // Counting first sizes the record list exactly: it becomes the index's
  // formula map as it is.
  size_t formula_cells = 0;
  for (const model::SheetSlot& slot : wb.sheets) {
    for (model::CellCursor cur(slot->cells, whole_sheet); !cur.done(); cur.advance()) {
      formula_cells += cur.cell().has_formula() ? 1 : 0;
    }
  }
  FormulaRecords records;
  records.reserve(formula_cells);
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    const model::Sheet& sheet = *wb.sheets[i];
    for (model::CellCursor cur(sheet.cells, whole_sheet); !cur.done(); cur.advance()) {
      const model::CellView cell = cur.cell();
      const model::Formula* f = cell.formula();
      if (f == nullptr) continue;
      // The cached tree is only read, so it is scanned in place rather than
      // copied.
      const std::shared_ptr<const formula::Expr> tree = model::formula_ast(*f);
      if (!tree) continue;
      const CellKey key{i, cur.row(), cur.col()};
      records.emplace_back(key, scan_precedents(wb, key.sheet, key.row, key.col, *tree));
    }
  }
  bulk_load_dependency_index(state.index, std::move(records));
  state.names_fingerprint = compute_names_fingerprint(wb);
}

}  // namespace calc

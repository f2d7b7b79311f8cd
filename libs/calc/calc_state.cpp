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

void rebuild_dependency_index(CalcState& state, const model::Workbook& wb, RebuiltPrograms programs) {
  // Held to the end: `wb` may be the deferred source itself.
  const std::shared_ptr<const model::Workbook> deferred = std::move(state.index_source);
  state.programs.clear();
  const bool compile = programs == RebuiltPrograms::Compile;
  // Counting first sizes the record list exactly: it becomes the index's
  // formula map as it is, and no formula costs an allocation of its own.
  size_t formula_cells = 0;
  for (const model::SheetSlot& slot : wb.sheets) formula_cells += model::formula_count(slot->cells);
  IndexedRecords records;
  records.reserve(formula_cells);
  // Reserved pages cost nothing until written, so the guess errs large:
  // growing would copy every area read so far. Formulas that share a shape
  // write no areas at all.
  LargeVector<RefArea> areas;
  areas.reserve(formula_cells * 4);
  std::vector<AreaShape> shapes;
  RecordSignatures signatures;
  RecordWriter writer(areas, shapes, signatures);
  PrecedentRecord scanned;
  CellNumbers numbers{};
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    const model::Sheet& sheet = *wb.sheets[i];
    model::for_each_formula_cell(sheet.cells, [&](const model::CellCursor& cur) {
      const model::Formula* f = cur.cell().formula();
      if (f == nullptr) return;
      // The cached tree is only read, so it is scanned in place, neither
      // copied nor shared; only a formula without one is parsed (again).
      std::shared_ptr<const formula::Expr> parsed;
      const formula::Expr* tree = f->shape.get();
      if (tree == nullptr) {
        parsed = model::formula_ast(*f);
        if (!parsed) return;
        tree = parsed.get();
      }
      const CellKey key{i, cur.row(), cur.col()};
      scan_precedents_into(wb, key.sheet, key.row, key.col, *tree, scanned, f->shape_rows, f->shape_cols);
      records.emplace_back(key, writer.add(key, scanned));
      if (compile) (void)state.programs.find_or_compile(key, cur.cell().formula_ptr(), numbers);
    });
  }
  bulk_load_dependency_index(state.index, std::move(records), std::move(areas), std::move(shapes),
                             std::move(signatures));
  state.names_fingerprint = compute_names_fingerprint(wb);
}

void defer_dependency_index(CalcState& state, std::shared_ptr<const model::Workbook> source) {
  state.index = DependencyIndex{};
  state.index_source = std::move(source);
}

void ensure_dependency_index(CalcState& state) {
  if (!state.index_source) return;
  const std::shared_ptr<const model::Workbook> source = state.index_source;
  rebuild_dependency_index(state, *source);
}

}  // namespace calc

#include "calc/loaded_values.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

#include "calc/acyclic_check.h"
#include "calc/formula_parts.h"
#include "calc/precedents.h"
#include "core/parallel_tasks.h"
#include "model/cell_walk.h"
#include "model/workbook.h"

namespace calc {

namespace {

// The order check of one part's formulas; none when a formula is volatile.
std::optional<PrecedentOrderCheck> check_part(const model::Workbook& wb, const FormulaPart& part,
                                              const FormulaRowBounds& bounds, const std::atomic<bool>& given_up) {
  const auto holds_formula = [&](const CellKey& k) {
    const model::CellView cell = model::find_cell(wb.sheets[k.sheet]->cells, k.row, k.col);
    return cell && cell.formula() != nullptr;
  };
  PrecedentOrderCheck order(bounds);
  PrecedentRecord scanned;
  bool stands = true;
  model::for_each_formula_cell(
      wb.sheets[part.sheet]->cells, part.first_band, part.end_band, [&](const model::CellCursor& cur) {
        if (!stands) return;
        const model::Formula& f = *cur.cell().formula();
        const CellKey key{part.sheet, cur.row(), cur.col()};
        scan_precedents_into(wb, key.sheet, key.row, key.col, *f.shape, scanned, f.shape_rows, f.shape_cols);
        if (scanned.is_volatile) {
          stands = false;
          return;
        }
        order.check(key, scanned.areas, holds_formula);
        stands = order.proven() && !given_up.load(std::memory_order_relaxed);
      });
  if (!stands) return std::nullopt;
  return order;
}

}  // namespace

bool loaded_values_stand(const model::Workbook& wb, unsigned threads, size_t formulas_per_part) {
  if (!wb.load_dirty_cells || !wb.load_dirty_cells->empty()) return false;
  // Every formula cell goes into the bounds before any precedent is checked.
  FormulaRowBounds bounds;
  size_t formula_cells = 0;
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
      bounds.add(CellKey{i, cur.row(), cur.col()});
      ++formula_cells;
    });
  }
  if (!stands) return false;
  // The parts are checked apart, each on a thread where one is to be had,
  // and joined in order: the answer is the one walk's over them all.
  const unsigned wanted = threads != 0 ? threads : core::processors_available();
  const size_t count =
      std::clamp<size_t>(formula_cells / std::max<size_t>(formulas_per_part, 1), 1, size_t(wanted) * 4);
  const std::vector<FormulaPart> parts = cut_formula_parts(wb, formula_cells, count);
  std::vector<std::optional<PrecedentOrderCheck>> checks(parts.size());
  std::atomic<bool> given_up{false};
  core::run_tasks(
      parts.size(),
      [&](size_t i, unsigned) {
        if (given_up.load(std::memory_order_relaxed)) return;
        checks[i] = check_part(wb, parts[i], bounds, given_up);
        if (!checks[i]) given_up.store(true, std::memory_order_relaxed);
      },
      wanted);
  PrecedentOrderCheck order(bounds);
  for (const std::optional<PrecedentOrderCheck>& check : checks) {
    if (!check) return false;
    order.join(*check);
  }
  return order.proven();
}

}  // namespace calc

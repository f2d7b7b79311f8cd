/*
 * Keeps the sorted list of cells to compute from one trial to the next, keyed by the set of
 * changed cells. Each call passes the cheap test first; the costly one runs when the key differs
 * or nothing is kept. If either fails, the kept list is marked unusable and recalc_changed does
 * the work, so the next plain trial searches anew.
 */
#include "calc/trial_recalc.h"

#include <algorithm>

#include "calc/calc_state.h"
#include "calc/cell_key_sort.h"
#include "calc/dependency_queries.h"
#include "calc/names_fingerprint.h"
#include "calc/recalc.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace calc {
namespace {

bool has_spills(const model::Workbook& wb) {
  return std::any_of(wb.sheets.begin(), wb.sheets.end(),
                     [](const model::SheetSlot& slot) { return !slot->spill_anchors->empty(); });
}

// A formula showing #SPILL! may be freed or blocked by any edit near it.
bool shows_blocked_spill(const CalcState& state, const model::Workbook& wb) {
  return std::any_of(state.index.formulas.begin(), state.index.formulas.end(), [&](const auto& entry) {
    const CellKey& key = entry.first;
    // The index may name a sheet this workbook does not have; such an entry shows nothing.
    if (key.sheet >= wb.sheets.size()) return false;
    const core::Value* v = model::value_ref_at(*wb.sheets[key.sheet], key.row, key.col);
    return v && v->is_error() && v->as_error() == core::CellError::Spill;
  });
}

}  // namespace

// A changed cell that the index knows as a formula is refused, because a constant there takes away
// references and so alters the index.
bool trial_edit_is_plain(const CalcState& state, const model::Workbook& wb,
                         std::span<const CellKey> changed) {
  return !changed.empty() && wb.calc.mode != model::CalcMode::Manual && state.unsettled_cells.empty() &&
         !has_spills(wb) && std::none_of(changed.begin(), changed.end(), [&](const CellKey& k) {
           return state.index.formulas.count(k) != 0;
         });
}

bool trial_index_is_current(const CalcState& state, const model::Workbook& wb) {
  return compute_names_fingerprint(wb) == state.names_fingerprint && !shows_blocked_spill(state, wb);
}

RecalcOutcome TrialRecalc::recalc(CalcState& state, model::Workbook& wb, std::span<const CellKey> changed) {
  // Must come first, as the tests below and the closure all read the index.
  ensure_dependency_index(state);
  // Only an edit that leaves the index, the names and the spills alone has
  // the same cells to compute every time.
  if (!trial_edit_is_plain(state, wb, changed)) {
    usable_ = false;
    return recalc_changed(state, wb, changed);
  }
  sorted_.assign(changed.begin(), changed.end());
  // Order and repeats do not matter to the key: A2, A1 and A1, A2, A1 both become A1, A2 and find
  // the same kept list.
  sort_unique_cell_keys(sorted_);
  if (!usable_ || sorted_ != cells_) {
    if (!trial_index_is_current(state, wb)) {
      usable_ = false;
      return recalc_changed(state, wb, changed);
    }
    cells_ = sorted_;
    closure_ = dependency_closure(state.index, cells_, true);
    sort_unique_cell_keys(closure_);
    usable_ = true;
  }
  return run_recalc(state, wb, closure_);
}

}  // namespace calc

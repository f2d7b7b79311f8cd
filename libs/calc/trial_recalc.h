#pragma once

// Recalculation for what-if trials: many recalculations of throw-away copies
// of one workbook, each after new constants went into the same cells. The
// cells to compute are the same every time, so they are found once.

#include <span>
#include <vector>

#include "calc/eval_types.h"
#include "calc/recalc_driver.h"

namespace model {
struct Workbook;
}

namespace calc {

struct CalcState;

// Whether new constants in `changed` (cells the index holds no formula for)
// leave the index, the names and the spills as they are, so that every such
// edit has the same cells to compute. The first test is cheap; the second
// reads the names and every formula's value, and holds while the workbook
// and the state do not change.
bool trial_edit_is_plain(const CalcState& state, const model::Workbook& wb, std::span<const CellKey> changed);
bool trial_index_is_current(const CalcState& state, const model::Workbook& wb);

class TrialRecalc {
 public:
  // What recalc_changed(state, wb, changed) would do, for a workbook whose
  // changed cells held constants before and hold constants now. While the
  // changed cells, the index and the names stay as they were and the
  // workbook has no spills, the cells to compute come from the last call;
  // otherwise it runs recalc_changed itself.
  RecalcOutcome recalc(CalcState& state, model::Workbook& wb, std::span<const CellKey> changed);

  // Drops what was kept; call after the index changed.
  void forget() { usable_ = false; }

 private:
  std::vector<CellKey> cells_;    // sorted changed cells the closure belongs to
  std::vector<CellKey> closure_;  // sorted
  std::vector<CellKey> sorted_;   // scratch for the key of a call
  bool usable_ = false;
};

}  // namespace calc

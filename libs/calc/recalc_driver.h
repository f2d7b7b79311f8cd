#pragma once

// The recalculation driver: brings a set of formula cells up to date inside
// a workbook the caller owns. Cells are computed in rounds; each round
// computes its cells (on demand, see RecalcContext), repeats circular cells
// under iterative calculation, writes values and then dynamic-array spills
// back, and collects the cells that changed spills affect: those and their
// dependents are the next round.

#include <cstdint>
#include <vector>

#include "calc/eval_types.h"

namespace model {
struct Workbook;
}

namespace calc {

struct CalcState;

// Most rounds of one run; spills that still change after them are left.
inline constexpr uint32_t kMaxRecalcRounds = 8;
// Cell computations iterative calculation may spend, shared among the
// cells of the cycles.
inline constexpr uint64_t kIterationBudget = 10'000'000;

struct RecalcOutcome {
  // Rounds computed and written back.
  uint32_t rounds = 0;
  // The calculation was stopped (calc_stop.h): the round under way wrote
  // nothing, and its cells are among the unsettled ones.
  bool stopped = false;
  // Of those, the rounds computed level by level on several threads.
  uint32_t rounds_by_levels = 0;
  // Formula cells that still needed computing when the rounds ran out; they
  // keep stale values until a later recalculation reaches them. Sorted.
  std::vector<CellKey> unsettled;
};

// Computes the seeds (any order, duplicates allowed; cells that are not
// formulas are skipped) and whatever their spill changes affect, writes the
// values and spills into the workbook, and updates the state's random state,
// circular cells and evaluated count. A run stopped part way leaves every
// cell of the round it was in as it was and lists them as unsettled.
RecalcOutcome run_recalc(CalcState& state, model::Workbook& wb, std::vector<CellKey> seeds);

// Lets go of the storage the calling thread keeps between recalculations
// (the last round's cells and per-cell buffers): for a caller that
// recalculates once and needs the memory for what comes next.
void release_recalc_storage();

}  // namespace calc

#pragma once

// The ways into recalculation. Each decides which formula cells must be
// computed, keeps the dependency index in step with the workbook, and hands
// those cells to the driver. The workbook must be the caller's own copy:
// values and spills are written into it, sheets and bands made private as
// they are written.
//
// Each returns what the driver reports: normally nothing to act on; cells in
// `unsettled` still hold values from before their precedents last changed
// (spills kept moving for every round a run allows). The state keeps them
// too, and the next recalc_changed in an automatic mode computes them with
// its own cells.

#include <span>

#include "calc/eval_types.h"
#include "calc/recalc_driver.h"

namespace model {
struct Workbook;
}

namespace calc {

struct CalcState;

// Edited cells around which blocked spills are looked for: this many rows up
// and columns left.
inline constexpr uint32_t kSpillNeighbourhood = 64;

// After an ordinary edit, with every cell whose content or formula changed
// (duplicates are harmless): updates the index for those cells, shows #NAME?
// in formulas whose text does not parse, then computes what the edit affects
// (in Manual mode only the edited formulas, unless `whatever_the_mode`: a
// command whose answer is what the edit computes, such as Goal Seek's).
RecalcOutcome recalc_changed(CalcState& state, model::Workbook& wb, std::span<const CellKey> changed,
                             bool whatever_the_mode = false);

// Clears every spill and computes every formula. The index must be current
// (after a structural edit, rebuild it first).
RecalcOutcome recalc_all(CalcState& state, model::Workbook& wb);

// Calculate Now: computes every formula with the index as the edits kept
// it (each edit updates it, a structural one rebuilds it), after following
// defined names changed since as an edit would. The index is rebuilt first
// only when it does not hold every formula of the workbook.
RecalcOutcome calculate_now(CalcState& state, model::Workbook& wb);

// Rebuilds the dependency index, then recalc_all.
RecalcOutcome rebuild_and_recalc_all(CalcState& state, model::Workbook& wb);

// The first calculation of a new or loaded document. Consumes the workbook's
// load_dirty_cells: when the file named cells to compute and its formulas
// form no cycle, only those cells, formulas showing errors, volatile formulas
// and their dependents are computed and every other formula keeps the value
// the file stored; otherwise everything is computed.
RecalcOutcome recalc_after_load(CalcState& state, model::Workbook& wb);

}  // namespace calc

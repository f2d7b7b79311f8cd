#pragma once

// Trial evaluations for the what-if commands: what the formulas would show
// if some cells held other values, computed on throw-away copies of a
// document's workbook without touching the document.

#include <map>
#include <span>
#include <vector>

#include "calc/calc_state.h"
#include "calc/trial_recalc.h"
#include "core/cell_ref.h"
#include "core/value.h"
#include "model/cell_key.h"
#include "model/workbook.h"
#include "whatif/trial_input.h"
#include "whatif/trial_plan.h"

namespace whatif {

// The snapshot trials run on: a copy of the document's calculation state,
// carried from trial to trial, and a copy of its workbook set to automatic
// calculation, never written (each trial works on a fresh copy of it).
struct WhatIfScratch {
  calc::CalcState calc;
  model::Workbook workbook;
  // The cells the last trials' inputs reach, kept while the inputs stay.
  calc::TrialRecalc trials;
  // Trials on the same inputs over formulas that all compile, run without
  // a workbook copy while the scratch's workbook stays as it is.
  TrialPlan plan;
};

WhatIfScratch whatif_scratch(const calc::CalcState& calc, const model::Workbook& workbook);

// The values of `outputs` after writing the inputs (each cell keeping its
// style; inputs on sheets past the last are skipped, a later input on the
// same cell wins) into a fresh copy of the scratch's workbook and
// recalculating their dependents. An output on a sheet past the last gives
// Empty. The index records of formulas the inputs replace are put back
// after the trial, so later trials still see those formulas' precedents.
std::vector<core::Value> evaluate_with_inputs(WhatIfScratch& scratch, std::span<const TrialInput> inputs,
                                              std::span<const model::CellKey> outputs);

// Replaces any formula in the given cells of the scratch's workbook by its
// current value, once, so that trials writing those cells never replace a
// formula and the calculation state stays shared between them.
void detach_input_formulas(WhatIfScratch& scratch, std::span<const model::CellKey> cells);

// A scenario's changing cells and the values it gives them.
using ScenarioInputs = std::map<core::CellRef, core::Value>;

// Per scenario, in order, the values of the result cells with that
// scenario's inputs placed on `sheet`.
std::vector<std::vector<core::Value>> scenario_result_values(WhatIfScratch& scratch, size_t sheet,
                                                             std::span<const ScenarioInputs> scenarios,
                                                             std::span<const model::CellKey> result_cells);

}  // namespace whatif

/*
 * Runs what-if trials against a private snapshot of a document. Each trial first tries the
 * scratch's plan; when that declines, the inputs are written into a fresh clone of the snapshot
 * workbook, their dependents are recalculated and the outputs read from the clone. The calculation
 * state is shared by all trials, so whatever a trial takes out of its dependency index must be put
 * back before the next one. Changing the snapshot workbook itself makes the kept trial cells and
 * the plan stale, and both must then be forgotten.
 */
#include "whatif/whatif_trial.h"

#include <algorithm>

#include "calc/dependency_index.h"
#include "calc/recalc.h"
#include "model/sheet_cells.h"
#include "model/workbook_copy.h"

namespace whatif {

WhatIfScratch whatif_scratch(const calc::CalcState& calc, const model::Workbook& workbook) {
  WhatIfScratch scratch{calc, model::clone_workbook(workbook), {}, {}};
  // Trials read the index directly.
  calc::ensure_dependency_index(scratch.calc);
  // A trial must recalculate the dependents of its inputs even when the
  // document calculates by hand.
  scratch.workbook.calc.mode = model::CalcMode::Automatic;
  return scratch;
}

std::vector<core::Value> evaluate_with_inputs(WhatIfScratch& scratch, std::span<const TrialInput> inputs,
                                              std::span<const model::CellKey> outputs) {
  // The vector lives only inside this if, so values left unspecified by a declined plan can't leak
  // into the slower path below.
  if (std::vector<core::Value> values;
      scratch.plan.evaluate(scratch.calc, scratch.workbook, inputs, outputs, values))
    return values;
  model::Workbook trial = clone_workbook(scratch.workbook);
  std::vector<model::CellKey> changed;
  changed.reserve(inputs.size());
  // The index records of the formulas the inputs replace: the recalculation
  // drops them, and the next trial starts again from the scratch's workbook,
  // where those formulas are still there and still read their precedents.
  std::vector<std::pair<model::CellKey, calc::PrecedentRecord>> replaced;
  for (const TrialInput& input : inputs) {
    // The old cell is looked up in the scratch's workbook, not in the trial, where an earlier
    // input on the same cell may already have overwritten the formula.
    const model::Sheet* before = model::sheet_at(scratch.workbook, input.cell.sheet);
    if (!before) continue;
    const model::CellView old = model::find_cell(before->cells, input.cell.row, input.cell.col);
    if (old && old.has_formula()) {
      auto indexed = scratch.calc.index.formulas.find(input.cell);
      // An input cell listed twice is saved once. The record is taken here, before the
      // recalculation drops it from the index.
      if (indexed != scratch.calc.index.formulas.end() &&
          std::none_of(replaced.begin(), replaced.end(),
                       [&](const auto& r) { return r.first == input.cell; }))
        replaced.emplace_back(input.cell, calc::stored_record(scratch.calc.index, input.cell, indexed->second));
    }
    model::set_cell_value(*model::sheet_mut(trial, input.cell.sheet), input.cell.row, input.cell.col,
                          input.value);
    changed.push_back(input.cell);
  }
  // With no formula replaced the index stays as it was, so the cells reached by these inputs can
  // be kept for the next trial. Otherwise a plain recalculation runs and the kept cells are
  // forgotten.
  if (replaced.empty()) {
    scratch.trials.recalc(scratch.calc, trial, changed);
  } else {
    calc::recalc_changed(scratch.calc, trial, changed);
    // This has to follow the recalculation, which would drop the records again if they were
    // restored earlier.
    for (auto& [cell, record] : replaced)
      calc::set_formula_precedents(scratch.calc.index, cell, std::move(record));
    calc::compact_dependency_index(scratch.calc.index);
    scratch.trials.forget();
  }

  std::vector<core::Value> values;
  values.reserve(outputs.size());
  for (const model::CellKey& out : outputs) {
    const model::Sheet* sheet = model::sheet_at(trial, out.sheet);
    values.push_back(sheet ? model::cell_value(*sheet, out.row, out.col) : core::Value());
  }
  return values;
}

void detach_input_formulas(WhatIfScratch& scratch, std::span<const model::CellKey> cells) {
  std::vector<model::CellKey> detached;
  for (const model::CellKey& cell : cells) {
    const model::Sheet* sheet = model::sheet_at(scratch.workbook, cell.sheet);
    if (!sheet) continue;
    const model::CellView view = model::find_cell(sheet->cells, cell.row, cell.col);
    if (!view || !view.has_formula()) continue;
    const core::Value value = model::cell_value(*sheet, cell.row, cell.col);
    // The formula gives way to the value it currently shows, so the outputs don't change until a
    // trial writes the cell.
    model::set_cell_value(*model::sheet_mut(scratch.workbook, cell.sheet), cell.row, cell.col, value);
    detached.push_back(cell);
  }
  // When no cell held a formula the snapshot is unchanged, and the kept cells and plan stay valid.
  if (detached.empty()) return;
  calc::recalc_changed(scratch.calc, scratch.workbook, detached);
  scratch.trials.forget();
  scratch.plan.forget();
}

std::vector<std::vector<core::Value>> scenario_result_values(WhatIfScratch& scratch, size_t sheet,
                                                             std::span<const ScenarioInputs> scenarios,
                                                             std::span<const model::CellKey> result_cells) {
  std::vector<std::vector<core::Value>> results;
  results.reserve(scenarios.size());
  std::vector<TrialInput> inputs;
  for (const ScenarioInputs& scenario : scenarios) {
    inputs.clear();
    // The map yields its cells in sorted order, so scenarios that change the same cells list their
    // inputs in the same order.
    for (const auto& [cell, value] : scenario) inputs.push_back({{sheet, cell.row, cell.col}, value});
    results.push_back(evaluate_with_inputs(scratch, inputs, result_cells));
  }
  return results;
}

}  // namespace whatif

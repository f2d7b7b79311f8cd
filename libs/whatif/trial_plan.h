#pragma once

// Trials run again and again on the same input cells (a data table, Goal
// Seek, Solver) whose dependents are all formulas a program covers. Their
// cells are found, ordered so that each comes after what it reads, and given
// their programs once; every value they read that no trial changes is read
// once too. A trial then runs the programs over one array of values, with no
// workbook copy, no lookup of a cell and nothing written back.

#include <cstdint>
#include <span>
#include <vector>

#include "calc/formula_program.h"
#include "core/value.h"
#include "model/cell_key.h"
#include "whatif/trial_input.h"

namespace calc {
struct CalcState;
}
namespace model {
struct Workbook;
}

namespace whatif {

class TrialPlan {
 public:
  // The values of `outputs` with `inputs` placed, exactly as a
  // recalculation of a copy of `wb` with them placed shows them, into
  // `values`. False, with `values` unspecified, when these inputs are not
  // ones a plan covers: the first trial on a set of input cells, a
  // dependent that keeps its tree, a cycle, spills, an input holding a
  // formula. `wb` and `state` must be the ones of every earlier call until
  // forget().
  bool evaluate(calc::CalcState& state, const model::Workbook& wb, std::span<const TrialInput> inputs,
                std::span<const model::CellKey> outputs, std::vector<core::Value>& values);

  // Drops the plan; call after the workbook changed.
  void forget();

 private:
  enum class Status : uint8_t { None, Seen, Built, Refused };

  // One formula to compute: its program run for its cell, reading the
  // values its operands name, in order, from operands_.
  struct Step {
    uint32_t program;
    uint32_t row;
    uint32_t col;
    uint32_t value;  // where its result goes in values_
    calc::CellNumbers numbers;  // the formula's own, which its program runs with
  };

  bool build(calc::CalcState& state, const model::Workbook& wb);
  bool run();
  core::Value output_value(const model::Workbook& wb, const model::CellKey& cell) const;

  Status status_ = Status::None;
  std::vector<model::CellKey> cells_;  // the input cells, sorted
  std::vector<model::CellKey> keys_;   // scratch for a call's input cells

  bool date1904_ = false;
  std::vector<calc::FormulaProgram> programs_;
  std::vector<Step> steps_;                   // in computing order
  std::vector<uint32_t> operands_;            // indexes into values_, step by step
  std::vector<model::CellKey> formula_keys_;  // sorted; formula i's result is values_[i]
  std::vector<uint32_t> input_values_;        // per input cell, its place in values_
  // The formulas' results, then the inputs, then the values read that no
  // trial changes.
  std::vector<core::Value> values_;
};

}  // namespace whatif

#pragma once

// The calculation context: the EvalContext of a recalculation round, and of a
// formula evaluated outside any cell (then with no formulas of its own).
//
// A round's formula cells are computed on demand: reading a cell that is
// pending computes it through `eval_cell_fn`, which the recalculation sets.
// Everything the round produces (values, spills, circular cells) stays in the
// context until the driver copies it out.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "calc/eval_context.h"
#include "calc/eval_types.h"
#include "core/cell_ref.h"
#include "core/value.h"
#include "formula/expr.h"

namespace calc {

// The parsed tree of every formula cell of a round.
using FormulaTrees = std::unordered_map<CellKey, std::shared_ptr<const formula::Expr>, CellKeyHash>;
using CellKeySet = std::unordered_set<CellKey, CellKeyHash>;

class CalcContext;

// Computes one formula cell of the round and returns its value.
using CellEvaluator = core::Value (*)(CalcContext& context, const CellKey& key);

class CalcContext final : public EvalContext {
 public:
  CalcContext(const model::Workbook& wb, const FormulaTrees& formula_trees, uint64_t& random_state,
              double now_serial);

  const model::Workbook& context_workbook() const override { return workbook; }
  core::Value context_cell_value(uint64_t sheet, uint32_t row, uint32_t col) override;
  double context_now() override { return now; }
  double context_next_random() override;
  void context_note_volatile_call(EvalFrame& frame, std::span<const formula::Expr> args) override {}
  std::optional<core::RangeRef> context_spill_range(uint64_t sheet, uint32_t row, uint32_t col) override;
  void context_range_values(uint64_t sheet, const core::RangeRef& rect, std::vector<core::Value>& out) override;
  std::optional<core::RangeRef> context_used_range(uint64_t sheet) override;
  bool context_visit_range_values(uint64_t sheet, const core::RangeRef& rect, ValueVisitor& visitor) override;

  // A key held in `pending` or `results`.
  bool is_round_cell(const CellKey& key) const { return pending.count(key) != 0 || results.count(key) != 0; }

  std::vector<CellKey> circular;    // cells re-entered while iterative calculation is off
  std::vector<CellKey> eval_stack;  // iterative only: cells in progress, innermost last
  const model::Workbook& workbook;
  const FormulaTrees& trees;
  std::unordered_map<CellKey, core::Value, CellKeyHash> results;
  CellKeySet pending;
  CellKeySet in_progress;
  std::unordered_map<CellKey, core::SharedArray, CellKeyHash> spills;  // anchor -> array to spill
  std::unordered_map<uint64_t, std::optional<core::RangeRef>> used_ranges;
  uint64_t& rng;
  std::unordered_map<CellKey, core::Value, CellKeyHash> previous_values;
  CellKeySet cycle_members;
  CellKeySet cycle_affected;
  double now;
  uint64_t depth = 0;
  bool iterative = false;
  bool read_cycle_value = false;
  // Computes a pending cell of the round; set by the recalculation. Without
  // it, cells of the round read as the workbook holds them.
  CellEvaluator eval_cell_fn = nullptr;

 private:
  core::Value round_cell_value(const CellKey& key);
  // The spill area of an anchor of this round, bounds saturating.
  static core::RangeRef spill_area(const CellKey& anchor, const core::Array& a);
};

// A context over `trees` with `pending` holding every key of it.
CalcContext new_eval_context(const model::Workbook& wb, const FormulaTrees& trees, uint64_t& random_state,
                             double now);

// One step of the xorshift64* generator behind RAND: advances `state` and
// returns a number in [0, 1) with 53 random bits. A state of 0 stays 0.
double next_random(uint64_t& state);

// The value shaped to an array formula's rectangle: an array's single rows
// and columns repeat, positions outside it are #N/A; a scalar fills the
// rectangle. Above 16,000,000 cells, #NUM!.
core::Value fit_to_area(const core::Value& value, const core::RangeRef& rect);

// The visible value of a cell as the workbook holds it: the stored value, or
// at an empty position without formula a value spilled there. Empty for a
// sheet index out of range.
core::Value workbook_cell_value(const model::Workbook& wb, uint64_t sheet, uint32_t row, uint32_t col);

}  // namespace calc

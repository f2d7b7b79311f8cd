/*
 * Wraps a CalcContext and forwards the evaluator's reads to it, raising a public counter on the
 * way for cell reads, range copies and range visits. Tests read those counters to tell whether a
 * range was copied out or visited in place. The clock and the random numbers pass through
 * uncounted.
 */
#pragma once

// An evaluation context that reads through a calculation context and counts
// what the evaluator asks of it.

#include "calc/calc_context.h"

namespace calc_test {

class CountingContext final : public calc::EvalContext {
 public:
  explicit CountingContext(const model::Workbook& wb) : inner_(wb, kNoTrees, rng_, 45000.25) {}

  const model::Workbook& context_workbook() const override { return inner_.context_workbook(); }
  core::Value context_cell_value(uint64_t sheet, uint32_t row, uint32_t col) override {
    ++cell_reads;
    return inner_.context_cell_value(sheet, row, col);
  }
  double context_now() override { return inner_.context_now(); }
  double context_next_random() override { return inner_.context_next_random(); }
  // Stops here instead of reaching inner_: the call is counted and its number of arguments kept,
  // so a later call overwrites last_volatile_args.
  void context_note_volatile_call(calc::EvalFrame& frame, std::span<const formula::Expr> args) override {
    ++volatile_notes;
    last_volatile_args = args.size();
  }
  std::optional<core::RangeRef> context_spill_range(uint64_t sheet, uint32_t row, uint32_t col) override {
    return inner_.context_spill_range(sheet, row, col);
  }
  void context_range_values(uint64_t sheet, const core::RangeRef& rect, std::vector<core::Value>& out) override {
    ++range_reads;
    inner_.context_range_values(sheet, rect, out);
  }
  std::optional<core::RangeRef> context_used_range(uint64_t sheet) override {
    return inner_.context_used_range(sheet);
  }
  bool context_visit_range_values(uint64_t sheet, const core::RangeRef& rect, calc::ValueVisitor& visitor) override {
    ++visits;
    return inner_.context_visit_range_values(sheet, rect, visitor);
  }

  int cell_reads = 0;
  int range_reads = 0;
  int visits = 0;
  int volatile_notes = 0;
  size_t last_volatile_args = 0;

 private:
  inline static const calc::FormulaTrees kNoTrees{};
  // Declared before inner_, since members are initialised in declaration order and the constructor
  // hands rng_ to inner_.
  uint64_t rng_ = 1;
  calc::CalcContext inner_;
};

}  // namespace calc_test

#pragma once

// Whether the recorded precedents of a workbook's formulas form no cycle:
// the test a load makes before it trusts the values a file stored.

#include <cstdint>
#include <span>
#include <vector>

#include "calc/eval_types.h"
#include "formula/function_ref.h"

namespace calc {

struct DependencyIndex;

// Steps (one per precedent area met and one per formula cell met inside a
// range) the test takes before it gives up and answers false.
inline constexpr uint64_t kAcyclicStepBudget = 200'000'000;

// First one pass over the records each for row-major and column-major
// order: when every formula reads only formula cells that come before it,
// there is no cycle. Otherwise a depth-first search over formula cells and
// the multi-cell rectangles they read, each rectangle a node of its own: a
// range read by many formulas (a lookup table, a column every row sums) has
// its formula cells walked once, not once per reader. False for a cycle, or
// when the search runs past the step budget.
bool formulas_acyclic(const DependencyIndex& index, uint64_t step_budget = kAcyclicStepBudget);

// Per sheet and column, the first and last row holding a formula: enough
// to tell that a rectangle holds no formula at or after a given cell.
class FormulaRowBounds {
 public:
  struct Rows {
    uint32_t first = UINT32_MAX;
    uint32_t last = 0;
  };
  void add(const CellKey& formula_cell);
  // The columns of the sheet that hold formulas, indexed by column.
  std::span<const Rows> columns(uint64_t sheet) const;

 private:
  std::vector<std::vector<Rows>> sheets_;
};

// The first pass of formulas_acyclic, both orders at once, for precedents
// scanned one formula at a time without an index: first every formula cell
// is added to the bounds, then each formula's areas are checked. Proven
// here means formulas_acyclic of the index built from the same records
// answers true. The formulas may be checked in parts, each part apart (on
// threads of their own), and the parts joined in order.
class PrecedentOrderCheck {
 public:
  explicit PrecedentOrderCheck(const FormulaRowBounds& bounds, uint64_t step_budget = kAcyclicStepBudget)
      : bounds_(&bounds), step_budget_(step_budget) {}

  // `holds_formula` tells whether a cell holds one of the formulas.
  void check(const CellKey& key, std::span<const RefArea> areas,
             formula::FunctionRef<bool(const CellKey&)> holds_formula);
  bool proven() const { return orders_[0].open || orders_[1].open; }
  // Goes on as if this check had checked the formulas `later` checked,
  // after its own.
  void join(const PrecedentOrderCheck& later);

 private:
  struct Order {
    uint64_t steps = 0;
    bool open = true;  // no formula has yet failed this order
  };
  const FormulaRowBounds* bounds_;
  uint64_t step_budget_;
  Order orders_[2];  // rows first, columns first
};

}  // namespace calc

#pragma once

// Whether the recorded precedents of a workbook's formulas form no cycle:
// the test a load makes before it trusts the values a file stored.

#include <cstdint>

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

}  // namespace calc

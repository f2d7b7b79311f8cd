#pragma once

#include <cstddef>
#include <cstdint>

#include "model/band.h"

namespace model {

// The formula of (row, col) in `band` for a walk of its cells in order:
// `next` is where the walk expects the next formula in the band's list and
// is moved past the one found, so formulas met in order, or the same cell
// asked again, are found without a search. Any `next` gives the right
// answer; a stale one costs a search. Null when the cell holds none.
const FormulaPtr* formula_in_walk(const Band& band, uint32_t row, uint32_t col, size_t& next);

}  // namespace model

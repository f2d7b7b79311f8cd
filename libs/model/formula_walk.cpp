/*
 * Finds a cell's formula by trying the caller's cursor, then the slot before it, and only then
 * searching the band.
 */
#include "model/formula_walk.h"

#include <span>

namespace model {

const FormulaPtr* formula_in_walk(const Band& band, uint32_t row, uint32_t col, size_t& next) {
  const std::span<const FormulaSlot> formulas = band.formulas();
  const auto is_here = [&](size_t at) {
    return at < formulas.size() && formulas[at].row == row && formulas[at].col == col;
  };
  size_t at = next;
  if (!is_here(at)) {
    // Same cell asked again; next already stands past it.
    if (at > 0 && is_here(at - 1)) return &formulas[at - 1].formula;
    at = band.lower_formula(row, col);
    if (!is_here(at)) return nullptr;
  }
  next = at + 1;
  return &formulas[at].formula;
}

}  // namespace model

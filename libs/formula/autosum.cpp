/*
 * Writes one call of the given function per column, all over the same rows, after putting the two
 * row bounds in order. Results follow the order of the columns, repeats included; no columns give
 * an empty vector.
 */
#include "formula/autosum.h"

#include <algorithm>

namespace formula {

std::vector<AutoSumFormula> autosum_formulas(std::string_view function, uint32_t target_row, uint32_t bound_a,
                                             uint32_t bound_b, std::span<const uint32_t> columns) {
  const uint32_t top = std::min(bound_a, bound_b);
  const uint32_t bottom = std::max(bound_a, bound_b);
  std::vector<AutoSumFormula> out;
  out.reserve(columns.size());
  for (uint32_t col : columns) {
    std::string formula = "=";
    formula.append(function);
    formula.push_back('(');
    formula += core::range_ref_text(core::RangeRef{{top, col}, {bottom, col}});
    formula.push_back(')');
    out.push_back(AutoSumFormula{core::CellRef{target_row, col}, std::move(formula)});
  }
  return out;
}

}  // namespace formula

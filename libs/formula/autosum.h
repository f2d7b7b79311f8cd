#pragma once

// The formulas AutoSum places below (or beside) a block of numbers.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"

namespace formula {

struct AutoSumFormula {
  core::CellRef target;
  std::string formula;  // "=SUM(B3:B10)"
};
// One formula per column over the rows between the bounds (either order),
// placed in the target row.
std::vector<AutoSumFormula> autosum_formulas(std::string_view function, uint32_t target_row, uint32_t bound_a,
                                             uint32_t bound_b, std::span<const uint32_t> columns);

}  // namespace formula

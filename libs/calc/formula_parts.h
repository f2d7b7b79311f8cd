#pragma once

// A workbook's formula cells cut into parts of about as many formulas each,
// at band boundaries of the cell stores, for walks that read the parts on
// threads of their own and join them in key order.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/cell_store.h"

namespace model {
struct Workbook;
}

namespace calc {

struct FormulaPart {
  size_t sheet = 0;
  uint32_t first_band = 0;
  uint32_t end_band = model::kNoBand;
  size_t formulas = 0;
};

// About `count` parts of the `formula_cells` formulas, in key order; none
// for a workbook without formulas.
std::vector<FormulaPart> cut_formula_parts(const model::Workbook& wb, size_t formula_cells, size_t count);

}  // namespace calc

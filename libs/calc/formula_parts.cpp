/*
 * Walks the sheets in order and gathers runs of bands into parts of similar formula counts, never
 * mixing two sheets in one part.
 */
#include "calc/formula_parts.h"

#include "model/workbook.h"

namespace calc {

std::vector<FormulaPart> cut_formula_parts(const model::Workbook& wb, size_t formula_cells, size_t count) {
  std::vector<FormulaPart> parts;
  // Rounded up: 10 formulas and a count of 4 give a share of 3, and bands of 2 formulas each then
  // make parts of 4, 4 and 2.
  const size_t share = (formula_cells + count - 1) / (count == 0 ? 1 : count);
  for (size_t s = 0; s < wb.sheets.size(); ++s) {
    const model::CellStore& store = wb.sheets[s]->cells;
    for (uint32_t b = store.next_band(0); b != model::kNoBand; b = store.next_band(b + 1)) {
      const size_t n = store.band(b)->formula_count();
      if (n == 0) continue;
      if (parts.empty() || parts.back().sheet != s || parts.back().formulas >= share) {
        // The last part of a sheet keeps kNoBand as its end.
        if (!parts.empty() && parts.back().sheet == s) parts.back().end_band = b;
        parts.emplace_back();
        parts.back().sheet = s;
        parts.back().first_band = b;
      }
      parts.back().formulas += n;
    }
  }
  return parts;
}

}  // namespace calc

/*
 * Tests a cell against each rectangle of an editable range; an empty list contains nothing.
 */
#include "model/protection.h"

namespace model {

bool edit_range_contains(const EditRange& range, uint32_t row, uint32_t col) {
  for (const core::RangeRef& r : range.ranges)
    if (r.contains(core::CellRef{row, col})) return true;
  return false;
}

}  // namespace model

#include "structure/cells_moved.h"

#include <optional>

#include "structure/structure_adjust.h"

namespace structure {

bool range_stays(size_t sheet, const core::RangeRef& range, std::span<const CellsMoved> moves) {
  for (const CellsMoved& move : moves) {
    if (move.sheet != sheet) continue;
    if (const auto* block = std::get_if<core::RangeRef>(&move.how)) {
      if (core::range_intersection(*block, range)) return false;
      continue;
    }
    const std::optional<core::RangeRef> after =
        structure::adjust_range_for_change(range, std::get<formula::StructuralChange>(move.how));
    if (!after || *after != range) return false;
  }
  return true;
}

}  // namespace structure

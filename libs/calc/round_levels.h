#pragma once

// The cells of a recalculation round grouped by dependency level, from the
// precedents the dependency index records: a cell's level is one more than
// the highest level among the round cells its records name (0 when they name
// none). No cell reads, by its record, a cell of its own level or a later
// one, so the cells of one level may be computed in any order once every
// earlier level is done. Reads the index and the round only.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "calc/large_alloc.h"

namespace calc {

class RoundCells;
struct DependencyIndex;

struct RoundLevels {
  LargeVector<uint32_t> level_of;  // per slot
  // The slots by level, in slot order within a level: level L is
  // slots[starts[L], starts[L + 1]).
  LargeVector<uint32_t> slots;
  std::vector<uint32_t> starts;

  uint32_t level_count() const { return uint32_t(starts.size() - 1); }
  std::span<const uint32_t> level(uint32_t l) const {
    return {slots.data() + starts[l], slots.data() + starts[l + 1]};
  }
};

// None when the records make a cycle among the round's cells, or when
// following them would visit more than `budget` precedent slots (rectangles
// over many formulas, read by many formulas). The precedents are gathered by
// up to `threads` threads; the levels do not depend on how many.
std::optional<RoundLevels> round_levels(const RoundCells& cells, const DependencyIndex& index,
                                        uint64_t budget, unsigned threads = 1);

}  // namespace calc

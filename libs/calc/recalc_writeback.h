#pragma once

// Writing a round's results into the workbook: cell values first, then the
// spills of the round's anchors in key order, which also finds the cells the
// spill changes affect.

#include <cstdint>
#include <span>
#include <vector>

#include "calc/eval_types.h"
#include "core/cell_ref.h"

namespace model {
struct Workbook;
}

namespace calc {

struct DependencyIndex;
class RecalcContext;

struct FreedArea {
  uint64_t sheet = 0;
  core::RangeRef area;
};

struct SpillChanges {
  // Formula cells to compute in the next round (unsorted, repeats possible).
  std::vector<CellKey> next;
  // Old spill areas that the new spills no longer cover.
  std::vector<FreedArea> freed;
  // Whether dependents of some spill area were queued.
  bool queued_dependents = false;
};

// Replaces the value of every computed cell that still exists and shows
// something else; a large round's on up to `threads` threads.
void write_back_values(model::Workbook& wb, const RecalcContext& context, unsigned threads = 1);

// For each seed (sorted), replaces its old spill by its new one, or shows
// #SPILL! where the new one is now blocked, and queues the dependents of
// whatever changed.
void write_back_spills(const DependencyIndex& index, model::Workbook& wb, std::span<const CellKey> seeds,
                       const RecalcContext& context, SpillChanges& changes);

// Appends the formula cells showing #SPILL! that lie above and left of the
// bottom-right corner of a freed area on their sheet: they may now fit.
void queue_anchors_near_freed(const DependencyIndex& index, const model::Workbook& wb,
                              std::span<const FreedArea> freed, std::vector<CellKey>& next);

}  // namespace calc

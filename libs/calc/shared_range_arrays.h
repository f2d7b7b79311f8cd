#pragma once

// The range arrays the threads computing one round share (see
// level_round.h): one array per rectangle whose round cells are all
// computed, so that every thread reads, and names in the calls it
// remembers, the same array. Safe to use from any number of threads.

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "calc/sheet_rect.h"
#include "core/cell_ref.h"
#include "core/value.h"

namespace calc {

class SharedRangeArrays {
 public:
  // The array kept for the rectangle if there is one, else `array` (its
  // values, read by the caller), which is kept from now on. Past `max_cells`
  // kept cells, everything kept so far is let go.
  core::Value share(uint64_t sheet, const core::RangeRef& rect, core::Value array, uint64_t max_cells);

 private:
  std::mutex mutex_;
  std::unordered_map<SheetRect, core::Value, SheetRectHash> arrays_;
  uint64_t cells_ = 0;
};

}  // namespace calc

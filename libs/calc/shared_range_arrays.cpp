/*
 * Under one mutex, keeps the first array offered for a rectangle and hands it to later callers
 * until a clear.
 */
#include "calc/shared_range_arrays.h"

namespace calc {

core::Value SharedRangeArrays::share(uint64_t sheet, const core::RangeRef& rect, core::Value array,
                                     uint64_t max_cells) {
  const uint64_t cells = rect.rows() * rect.cols();
  std::lock_guard<std::mutex> lock(mutex_);
  auto [it, inserted] = arrays_.try_emplace(SheetRect{sheet, rect}, array);
  if (!inserted) return it->second;
  // An array larger than max_cells by itself is still kept, alone.
  if (cells_ + cells > max_cells) {
    arrays_.clear();
    cells_ = 0;
    arrays_.emplace(SheetRect{sheet, rect}, array);
  }
  cells_ += cells;
  return array;
}

}  // namespace calc

/*
 * Removes ranges touched by a set of targets, then conditional formats whose range list is empty,
 * so the second function is useful after the first.
 */
#include "cf/cf_prune.h"

#include <algorithm>

namespace cf {

namespace {

bool rects_meet(const core::RangeRef& a, const core::RangeRef& b) {
  // Both ends are inclusive: A1:B2 and B2:C3 meet in the single cell B2.
  return a.start.row <= b.end.row && b.start.row <= a.end.row && a.start.col <= b.end.col &&
         b.start.col <= a.end.col;
}

}  // namespace

void ranges_intersect_any(std::vector<core::RangeRef>& ranges, std::span<const core::RangeRef> targets) {
  std::erase_if(ranges, [&](const core::RangeRef& r) {
    return std::any_of(targets.begin(), targets.end(),
                       [&](const core::RangeRef& t) { return rects_meet(r, t); });
  });
}

void retain_live_cond_formats(std::vector<model::CondFormat>& formats) {
  std::erase_if(formats, [](const model::CondFormat& f) { return f.ranges.empty(); });
}

}  // namespace cf

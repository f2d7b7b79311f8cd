/*
 * Keeps sorted insertion points beside running totals, so a line's shift takes one binary search
 * and one lookup.
 */
#include "core/line_insertions.h"

#include <algorithm>

namespace core {

LineInsertions::LineInsertions(std::span<const LineInsertion> points) {
  std::vector<LineInsertion> sorted(points.begin(), points.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const LineInsertion& a, const LineInsertion& b) { return a.at < b.at; });
  at_.reserve(sorted.size());
  through_.reserve(sorted.size());
  uint64_t total = 0;
  for (const LineInsertion& p : sorted) {
    if (p.count == 0) continue;
    total += p.count;
    if (!at_.empty() && at_.back() == p.at) {
      through_.back() = total;
      continue;
    }
    at_.push_back(p.at);
    through_.push_back(total);
  }
}

LineInsertion LineInsertions::point(size_t i) const {
  return {at_[i], uint32_t(through_[i] - inserted_before_point(i))};
}

uint64_t LineInsertions::shift_of(uint64_t index) const {
  const auto it = std::upper_bound(at_.begin(), at_.end(), index);
  const size_t n = size_t(it - at_.begin());
  return n == 0 ? 0 : through_[n - 1];
}

}  // namespace core

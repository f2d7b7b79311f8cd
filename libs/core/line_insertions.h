#pragma once

// Rows or columns inserted at several places in one change. Each point names
// a line as it stood before the change and how many new lines go in before
// it. The result equals inserting each point's lines on its own, starting
// with the last point and working back to the first, so that no insertion
// moves a point still to come: line i ends up at i plus the number of lines
// inserted at points at or before i.

#include <cstdint>
#include <span>
#include <vector>

namespace core {

struct LineInsertion {
  uint32_t at = 0;     // the line the new lines go in before
  uint32_t count = 0;  // how many
};

class LineInsertions {
 public:
  LineInsertions() = default;
  // Any order; points naming the same line add up and empty ones drop out.
  explicit LineInsertions(std::span<const LineInsertion> points);

  bool empty() const { return at_.empty(); }
  size_t size() const { return at_.size(); }
  // The i-th point in ascending order, with its count.
  LineInsertion point(size_t i) const;
  // Lines inserted at the points before the i-th one.
  uint64_t inserted_before_point(size_t i) const { return i == 0 ? 0 : through_[i - 1]; }
  uint64_t total() const { return through_.empty() ? 0 : through_.back(); }
  // Lines inserted at points at or before `index`: how far line `index` moves.
  uint64_t shift_of(uint64_t index) const;

  friend bool operator==(const LineInsertions&, const LineInsertions&) = default;

 private:
  std::vector<uint32_t> at_;       // ascending, distinct
  std::vector<uint64_t> through_;  // lines inserted at at_[0..i]
};

}  // namespace core

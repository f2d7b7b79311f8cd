#pragma once

// The merged areas of a sheet, indexed by bands of rows, for commands that
// merge or unmerge many ranges at once: finding the areas a range overlaps
// looks only at the bands the range spans, never at every area.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/cell_ref.h"

namespace engine {

class MergeAreaIndex {
 public:
  explicit MergeAreaIndex(const std::vector<core::RangeRef>& areas);

  // Removes every area that overlaps `range`, appending each to `removed`.
  void take_overlapping(const core::RangeRef& range, std::vector<core::RangeRef>& removed);
  // Appends an area; it must overlap none of those kept.
  void add(const core::RangeRef& area);
  // The areas kept, in the order they were first listed or added.
  std::vector<core::RangeRef> areas() const;

 private:
  static constexpr uint32_t kBandRows = 64;
  // Taller areas are kept in one list that every lookup reads.
  static constexpr uint32_t kMaxBandsPerArea = 64;

  void take(uint32_t id, std::vector<core::RangeRef>& removed);

  std::vector<core::RangeRef> areas_;
  std::vector<uint8_t> alive_;
  std::vector<uint32_t> seen_;
  uint32_t stamp_ = 0;
  size_t alive_count_ = 0;
  std::unordered_map<uint32_t, std::vector<uint32_t>> bands_;
  std::vector<uint32_t> tall_;
};

}  // namespace engine

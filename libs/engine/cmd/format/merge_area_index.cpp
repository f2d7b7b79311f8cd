/*
 * Keeps a set of merged areas and takes out those that overlap a given range. An area's id is its
 * position in `areas_`, and the band lists and the tall list hold such ids. Removal only clears
 * the alive flag, so ids stay valid, and dead ids are swept from a list when a lookup reads it.
 */
#include "engine/cmd/format/merge_area_index.h"

namespace engine {
namespace {

bool overlaps(const core::RangeRef& a, const core::RangeRef& b) {
  return a.start.row <= b.end.row && b.start.row <= a.end.row && a.start.col <= b.end.col &&
         b.start.col <= a.end.col;
}

}  // namespace

MergeAreaIndex::MergeAreaIndex(const std::vector<core::RangeRef>& areas) {
  areas_.reserve(areas.size());
  for (const core::RangeRef& area : areas) add(area);
}

void MergeAreaIndex::add(const core::RangeRef& area) {
  const uint32_t id = uint32_t(areas_.size());
  areas_.push_back(area);
  alive_.push_back(1);
  seen_.push_back(0);
  alive_count_ += 1;
  const uint32_t first = area.start.row / kBandRows;
  const uint32_t last = area.end.row / kBandRows;
  // Rows 0 to 4095 touch 64 bands and are still banded; one row more touches 65 and goes to the
  // tall list.
  if (last - first >= kMaxBandsPerArea) {
    tall_.push_back(id);
    return;
  }
  for (uint32_t band = first; band <= last; ++band) bands_[band].push_back(id);
}

void MergeAreaIndex::take(uint32_t id, std::vector<core::RangeRef>& removed) {
  alive_[id] = 0;
  alive_count_ -= 1;
  removed.push_back(areas_[id]);
}

void MergeAreaIndex::take_overlapping(const core::RangeRef& range, std::vector<core::RangeRef>& removed) {
  if (alive_count_ == 0) return;
  // A new stamp for each lookup lets an area listed in several bands be tested only once.
  stamp_ += 1;
  auto visit = [&](uint32_t id) {
    if (!alive_[id] || seen_[id] == stamp_) return;
    seen_[id] = stamp_;
    if (overlaps(areas_[id], range)) take(id, removed);
  };
  const uint64_t first = range.start.row / kBandRows;
  const uint64_t last = range.end.row / kBandRows;
  // A range over more bands than there are areas (a whole sheet, say) reads
  // the areas instead.
  if (last - first + 1 > alive_count_) {
    // The lists aren't swept on this path; dead ids left in them are skipped by `visit`.
    for (uint32_t id = 0; id < areas_.size(); ++id) visit(id);
    return;
  }
  for (uint64_t band = first; band <= last; ++band) {
    auto it = bands_.find(uint32_t(band));
    if (it == bands_.end()) continue;
    std::vector<uint32_t>& ids = it->second;
    for (uint32_t id : ids) visit(id);
    std::erase_if(ids, [&](uint32_t id) { return !alive_[id]; });
  }
  for (uint32_t id : tall_) visit(id);
  std::erase_if(tall_, [&](uint32_t id) { return !alive_[id]; });
}

std::vector<core::RangeRef> MergeAreaIndex::areas() const {
  std::vector<core::RangeRef> out;
  out.reserve(alive_count_);
  for (size_t id = 0; id < areas_.size(); ++id) {
    if (alive_[id]) out.push_back(areas_[id]);
  }
  return out;
}

}  // namespace engine

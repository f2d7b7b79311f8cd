#include "model/line_map.h"

#include <algorithm>
#include <cmath>

namespace model {

// Prefix sums over the entries: before entry k, `prefix[k].sized` adds up the
// sizes of the visible entries that have one and `prefix[k].defaulted` counts
// the visible entries without one. An entry's effective size is then a sum plus a count
// times whatever default the sheet has at the time of the question.
struct LineMap::Sums {
  struct Prefix {
    double sized;
    uint32_t defaulted;
    uint32_t index;  // of the entry this prefix precedes
  };
  // The entries' indexes again, packed, so a bisection touches few cache lines.
  std::vector<uint32_t> index;
  std::vector<Prefix> prefix;  // one per entry, then the totals
  // No negative or NaN size: offsets never decrease along the map, so a
  // distance can be found by bisection.
  bool monotonic = true;
};

LineMap& LineMap::operator=(const LineMap& other) {
  if (this != &other) {
    entries_ = other.entries_;
    invalidate();
  }
  return *this;
}

LineMap& LineMap::operator=(LineMap&& other) noexcept {
  if (this != &other) {
    entries_ = std::move(other.entries_);
    invalidate();
    other.invalidate();
  }
  return *this;
}

void LineMap::invalidate() { delete sums_.exchange(nullptr, std::memory_order_acq_rel); }

LineMap::const_iterator LineMap::lower_bound(uint32_t index) const {
  return std::lower_bound(entries_.begin(), entries_.end(), index,
                          [](const Entry& e, uint32_t i) { return e.first < i; });
}

const LineInfo* LineMap::find(uint32_t index) const {
  auto it = lower_bound(index);
  return it != entries_.end() && it->first == index ? &it->second : nullptr;
}

LineInfo& LineMap::entry(uint32_t index) {
  invalidate();
  if (entries_.empty() || entries_.back().first < index)
    return entries_.emplace_back(index, LineInfo{}).second;
  auto it = entries_.begin() + (lower_bound(index) - entries_.cbegin());
  if (it != entries_.end() && it->first == index) return it->second;
  return entries_.emplace(it, index, LineInfo{})->second;
}

bool LineMap::erase(uint32_t index) {
  auto it = lower_bound(index);
  if (it == entries_.end() || it->first != index) return false;
  invalidate();
  entries_.erase(it);
  return true;
}

void LineMap::clear() {
  invalidate();
  entries_.clear();
}

const LineMap::Sums& LineMap::sums() const {
  if (const Sums* s = sums_.load(std::memory_order_acquire)) return *s;
  auto* built = new Sums;
  built->index.reserve(entries_.size());
  built->prefix.reserve(entries_.size() + 1);
  double sized = 0;
  uint32_t defaulted = 0;
  for (const auto& [index, info] : entries_) {
    built->index.push_back(index);
    built->prefix.push_back({sized, defaulted, index});
    if (info.hidden) continue;
    if (info.size) {
      if (!(*info.size >= 0)) built->monotonic = false;
      sized += *info.size;
    } else {
      ++defaulted;
    }
  }
  built->prefix.push_back({sized, defaulted, 0});
  // Readers of a shared map may race to build; the first one in wins.
  const Sums* expected = nullptr;
  if (sums_.compare_exchange_strong(expected, built, std::memory_order_acq_rel)) return *built;
  delete built;
  return *expected;
}

double LineMap::offset_of(uint32_t index, double default_size) const {
  const Sums& s = sums();
  const size_t k = size_t(std::lower_bound(s.index.begin(), s.index.end(), index) - s.index.begin());
  const Sums::Prefix& p = s.prefix[k];
  return double(index) * default_size + p.sized + (double(p.defaulted) - double(k)) * default_size;
}

namespace {

// d + floor((x - e) / size) within [0, 2^32 - 1], as the unlisted lines from d
// onward measure `size` each.
uint64_t unlisted_line(uint64_t d, double x, double e, double size) {
  const double q = std::floor((x - e) / size);
  const double clamped = std::isnan(q) ? 0.0 : std::clamp(q, 0.0, 4294967295.0);
  return d + uint64_t(clamped);
}

uint32_t cap(uint64_t line, uint32_t count) { return uint32_t(std::min<uint64_t>(line, count - 1)); }

// Past the last entry: the unlisted lines run to the end.
uint32_t after_last(uint64_t d, double x, double e, double default_size, uint32_t count) {
  if (!(default_size > 0)) return cap(d, count);
  const uint64_t line = unlisted_line(d, x, e, default_size);
  return line >= count ? count - 1 : uint32_t(line);
}

}  // namespace

uint32_t LineMap::line_at(double x, double default_size, uint32_t count) const {
  if (count == 0 || !(x > 0)) return 0;
  const Sums& s = sums();
  auto effective = [&](const LineInfo& info) { return line_effective_size(info, default_size); };

  if (!s.monotonic || !(default_size >= 0)) {
    // Sizes that shrink the offsets: walk every entry in order.
    uint64_t d = 0;
    double e = 0;
    for (const auto& [h, info] : entries_) {
      const double l = e + (double(h) - double(d)) * default_size;
      if (x < l) return cap(unlisted_line(d, x, e, default_size), count);
      const double bottom = l + effective(info);
      if (x < bottom) return cap(h, count);
      d = uint64_t(h) + 1;
      e = bottom;
    }
    return after_last(d, x, e, default_size, count);
  }

  auto top = [&](size_t j) {
    const Sums::Prefix& p = s.prefix[j];
    return double(p.index) * default_size + p.sized + (double(p.defaulted) - double(j)) * default_size;
  };
  // c: the number of entries that start at or before x.
  size_t lo = 0, hi = entries_.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (top(mid) <= x)
      lo = mid + 1;
    else
      hi = mid;
  }
  const size_t c = lo;
  if (c == 0) return after_last(0, x, 0, default_size, count);  // before the first entry
  const size_t j = c - 1;
  const double bottom = top(j) + effective(entries_[j].second);
  if (x < bottom) return cap(entries_[j].first, count);
  const uint64_t d = uint64_t(entries_[j].first) + 1;
  if (c < entries_.size()) return cap(unlisted_line(d, x, bottom, default_size), count);
  return after_last(d, x, bottom, default_size, count);
}

}  // namespace model

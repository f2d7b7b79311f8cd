#pragma once

// Row and column settings (size, hidden, outline, style) kept only for the
// lines that differ from the sheet's defaults, in index order.
//
// A LineMap also answers "how far from the edge does line i start" and
// "which line lies at this distance" in logarithmic time: it keeps prefix
// sums over its entries, built on the first question after a change. The
// sums do not depend on the sheet's default size, so changing a default
// needs no rebuild. Building is safe while other threads read a shared map.

#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace model {

struct LineInfo {
  std::optional<float> size;  // none: the sheet default
  bool hidden = false;        // measures 0 while hidden; the size is kept
  uint8_t outline = 0;
  bool collapsed = false;
  std::optional<uint32_t> style;
  bool custom = false;  // set by the user rather than fitted
  friend bool operator==(const LineInfo&, const LineInfo&) = default;
};

// 0 when hidden, else the size when set, else the default.
inline double line_effective_size(const LineInfo& info, double default_size) {
  return info.hidden ? 0.0 : info.size ? double(*info.size) : default_size;
}

class LineMap {
 public:
  using Entry = std::pair<uint32_t, LineInfo>;
  using const_iterator = std::vector<Entry>::const_iterator;

  LineMap() = default;
  LineMap(const LineMap& other) : entries_(other.entries_) {}
  LineMap(LineMap&& other) noexcept : entries_(std::move(other.entries_)) { other.invalidate(); }
  LineMap& operator=(const LineMap& other);
  LineMap& operator=(LineMap&& other) noexcept;
  ~LineMap() { invalidate(); }

  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  // The first entry whose index is at or after `index`.
  const_iterator lower_bound(uint32_t index) const;

  const LineInfo* find(uint32_t index) const;
  // The entry of `index`, inserted with defaults when absent.
  LineInfo& entry(uint32_t index);
  void set(uint32_t index, LineInfo info) { entry(index) = std::move(info); }
  bool erase(uint32_t index);
  void clear();

  friend bool operator==(const LineMap& a, const LineMap& b) { return a.entries_ == b.entries_; }

  // ---- Offsets (sizes in the sheet's size unit) ----
  // Distance from the edge to the start of line `index`.
  double offset_of(uint32_t index, double default_size) const;
  // The line containing distance x, never `count` or more.
  uint32_t line_at(double x, double default_size, uint32_t count) const;

 private:
  struct Sums;
  const Sums& sums() const;
  void invalidate();

  std::vector<Entry> entries_;
  mutable std::atomic<const Sums*> sums_{nullptr};
};

}  // namespace model

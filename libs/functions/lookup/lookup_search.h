#pragma once

// The searches of the lookup functions: the approximate bisection of
// VLOOKUP, HLOOKUP, LOOKUP and MATCH, their exact scan, and the match and
// search modes of XLOOKUP and XMATCH. Each works over a list of values that
// may be a row, a column or the whole of a table, without copying it, and
// reads only the elements it reaches.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/cell_error.h"
#include "core/value.h"

namespace functions {

class RangeView;

// Elements first[0], first[stride], first[2 * stride], ...; or `size` cells
// of a row or column of a range view, read one by one as a search reaches
// them (a range whose cells are computed as they are read, see PartialArea).
class ValueList {
 public:
  ValueList(const core::Value* first, size_t size, size_t stride = 1)
      : first_(first), size_(size), stride_(stride) {}
  // The cells of `view` from (row, col) down a column, or along a row.
  ValueList(const RangeView& view, uint32_t row, uint32_t col, size_t size, bool down)
      : size_(size), view_(&view), row_(row), col_(col), down_(down) {}

  size_t size() const { return size_; }
  // Set for a view's cells: they are read with read(), not operator[].
  const RangeView* view() const { return view_; }
  // Stored elements only.
  size_t stride() const { return stride_; }
  const core::Value* first() const { return first_; }
  const core::Value& operator[](size_t i) const { return first_[i * stride_]; }
  // A view's cell, read now.
  core::Value read(size_t i) const;

 private:
  const core::Value* first_ = nullptr;
  size_t size_;
  size_t stride_ = 0;
  const RangeView* view_ = nullptr;
  uint32_t row_ = 0;
  uint32_t col_ = 0;
  bool down_ = false;
};

// The lookup value every search receives: errors returned first, an array's
// first element, Empty as the number 0.
core::CellResult<core::Value> normalise_lookup_value(const core::Value& value);

// Bisection over elements of the lookup value's kind (others are skipped):
// on sorted data the last element equal to the value, else the last one
// before it (below it ascending, above it descending). None when nothing
// lies before the value, or when the value is no number, text or logical.
std::optional<size_t> approximate_search(const core::Value& value, const ValueList& list, bool descending);

// The first element equal to the value under the lookup equality; texts
// holding "*", "?" or "~" match as wildcard patterns.
std::optional<size_t> exact_search(const core::Value& value, const ValueList& list);

// A sorted MATCH over cells of a text with wildcards matches its pattern as
// an exact search does, whatever the order of the elements: the first element
// it matches and then, as with equal elements in a sorted search, the last of
// those right after it that match too. None when no element matches; the
// search then compares the text as it stands, as it always does over an
// array that is no range.
std::optional<size_t> wildcard_run(const core::Value& value, const ValueList& list);

// XLOOKUP's and XMATCH's search. match_mode: 0 exact, -1 exact or next
// smaller, 1 exact or next larger, 2 wildcard. search_mode: 1 first to last,
// -1 last to first, 2 bisection over ascending data, -2 over descending.
// #VALUE! for a mode outside these.
core::CellResult<std::optional<size_t>> mode_search(const core::Value& value, const ValueList& list,
                                                    int64_t match_mode, int64_t search_mode);

}  // namespace functions

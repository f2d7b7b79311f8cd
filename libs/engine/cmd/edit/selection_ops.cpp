/*
 * Computes on a Selection's ranges, active cell and anchor, touching nothing but the Selection
 * handed in. Extending and Enter/Tab stepping work on the last range, while the bounds and the
 * containment test look at every range. The anchor is the fixed corner for extending, and the
 * active cell is what stepping moves; neither operation changes the other's cell.
 */
#include "engine/cmd/edit/selection_ops.h"

#include <algorithm>

namespace engine {

namespace {

// Orders each axis separately, so any two opposite corners work: (5,1) and (2,4) give (2,1) to
// (5,4).
core::RangeRef normalized(core::CellRef a, core::CellRef b) {
  return {{std::min(a.row, b.row), std::min(a.col, b.col)}, {std::max(a.row, b.row), std::max(a.col, b.col)}};
}

}  // namespace

Selection selection_of_range(const core::RangeRef& range) {
  return Selection{{range}, range.start, range.start};
}

core::RangeRef selection_bounds(const Selection& selection) {
  if (selection.ranges.empty()) return {selection.active, selection.active};
  core::RangeRef b = selection.ranges.front();
  for (const core::RangeRef& r : selection.ranges) {
    b.start.row = std::min(b.start.row, r.start.row);
    b.start.col = std::min(b.start.col, r.start.col);
    b.end.row = std::max(b.end.row, r.end.row);
    b.end.col = std::max(b.end.col, r.end.col);
  }
  return b;
}

bool selection_contains(const Selection& selection, uint32_t row, uint32_t col) {
  return std::any_of(selection.ranges.begin(), selection.ranges.end(), [&](const core::RangeRef& r) {
    return r.contains({row, col});
  });
}

void extend_selection_to(Selection& selection, uint32_t row, uint32_t col) {
  const core::RangeRef spanned = normalized(selection.anchor, {row, col});
  if (selection.ranges.empty()) {
    selection.ranges.push_back(spanned);
  } else {
    selection.ranges.back() = spanned;
  }
}

void advance_in_selection(Selection& selection, bool forward, bool by_row) {
  const core::RangeRef area =
      selection.ranges.empty() ? core::RangeRef{selection.active, selection.active} : selection.ranges.back();
  // Only a lone one-cell range stops here; with several ranges, a step can still bring the active
  // cell into a one-cell last range.
  if (selection.ranges.size() == 1 && area.start == area.end) return;
  // Signed 64-bit coordinates let a backward step from row 0 reach -1, which the wrap tests below
  // need.
  const int64_t s = forward ? 1 : -1;
  // "Major" is the coordinate that steps; "minor" moves on when it wraps.
  int64_t major = by_row ? selection.active.col : selection.active.row;
  int64_t minor = by_row ? selection.active.row : selection.active.col;
  const int64_t major_lo = by_row ? area.start.col : area.start.row;
  const int64_t major_hi = by_row ? area.end.col : area.end.row;
  const int64_t minor_lo = by_row ? area.start.row : area.start.col;
  const int64_t minor_hi = by_row ? area.end.row : area.end.col;
  // In B2:C3, Enter from B3 passes the last row, so it returns to row 2 and moves on to C2.
  // Backwards from B2, both coordinates wrap and give C3.
  major += s;
  if (major > major_hi) {
    major = major_lo;
    minor += 1;
  } else if (major < major_lo) {
    major = major_hi;
    minor -= 1;
  }
  if (minor > minor_hi) minor = minor_lo;
  if (minor < minor_lo) minor = minor_hi;
  const int64_t row = std::clamp<int64_t>(by_row ? minor : major, 0, core::kLastRow);
  const int64_t col = std::clamp<int64_t>(by_row ? major : minor, 0, core::kLastCol);
  selection.active = {uint32_t(row), uint32_t(col)};
}

std::string format_range_list(std::span<const core::RangeRef> ranges) {
  std::string out;
  for (const core::RangeRef& r : ranges) {
    if (!out.empty()) out += ',';
    out += core::range_ref_text(r);
  }
  return out;
}

}  // namespace engine

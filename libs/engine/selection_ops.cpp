/*
 * Works out where a selection, its active cell or a jump across data ends up, in zero-based row
 * and column coordinates with inclusive ends. The selection functions use the Selection alone: the
 * last range is the one that extending replaces and advancing walks, while the anchor stays put.
 * The others read the sheet, with two different ideas of a filled cell: growing a region counts a
 * formula or a spill whatever its value, while the jump counts only values that are not Empty.
 * Steps that may go below zero use int64_t and are narrowed only after a bounds check or a clamp.
 */
#include "engine/selection_ops.h"

#include <algorithm>

#include "model/cell_walk.h"
#include "model/sheet_cells.h"

namespace engine {

namespace {

// The cells may be any two opposite corners: (5, 1) and (2, 4) give rows 2 to 5 and columns 1 to
// 4.
core::RangeRef normalized(core::CellRef a, core::CellRef b) {
  return {{std::min(a.row, b.row), std::min(a.col, b.col)}, {std::max(a.row, b.row), std::max(a.col, b.col)}};
}

// Ends are inclusive, so sharing one cell is an overlap; lying side by side is not.
bool overlaps(const core::RangeRef& a, const core::RangeRef& b) {
  return a.start.row <= b.end.row && b.start.row <= a.end.row && a.start.col <= b.end.col &&
         b.start.col <= a.end.col;
}

// A value or a formula, else a spill at the position.
bool region_filled_in(const model::Sheet& sheet, const core::RangeRef& rect) {
  for (model::CellCursor c(sheet.cells, rect); !c.done(); c.advance()) {
    if (c.cell().has_content()) return true;
  }
  const model::SpilledValues& spills = *sheet.spilled_values;
  if (spills.empty()) return false;
  // One lookup per row is enough: positions are ordered by row, then column, so the first spill at
  // or after the left column decides the row.
  for (uint32_t r = rect.start.row;; ++r) {
    auto it = spills.lower_bound({r, rect.start.col});
    if (it != spills.end() && it->first.row == r && it->first.col <= rect.end.col) return true;
    // Leaving after the last row's check needs a rect whose start row is not below its end row;
    // otherwise the equality is missed.
    if (r == rect.end.row) break;
  }
  return false;
}

// A stored value that is not Empty; where no value or formula is stored, a
// spilled value that is not Empty.
bool value_filled(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  const model::CellView c = model::find_cell(sheet.cells, row, col);
  if (c && !c.value().is_empty()) return true;
  // A stored formula whose value is Empty settles the answer; spills are not consulted for it.
  if (c && c.has_formula()) return false;
  auto it = sheet.spilled_values->find({row, col});
  return it != sheet.spilled_values->end() && !it->second.is_empty();
}

// Takes signed coordinates because a step up from row 0 gives -1, which would wrap to a huge row
// as uint32_t.
bool inside(int64_t row, int64_t col) {
  return row >= 0 && col >= 0 && row <= core::kLastRow && col <= core::kLastCol;
}

}  // namespace

Selection selection_of_range(const core::RangeRef& range) {
  return Selection{{range}, range.start, range.start};
}

// The result can cover cells that are not selected: A1 and C3 give A1:C3. Without ranges it is the
// active cell.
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

// Replaces the last range instead of adding one, and leaves the anchor and active cell alone, so
// repeated calls can shrink the range again. With the anchor at (4, 2), a call for (1, 3) gives
// rows 1 to 4 and columns 2 to 3.
void extend_selection_to(Selection& selection, uint32_t row, uint32_t col) {
  const core::RangeRef spanned = normalized(selection.anchor, {row, col});
  if (selection.ranges.empty()) {
    selection.ranges.push_back(spanned);
  } else {
    selection.ranges.back() = spanned;
  }
}

// Walks the last range and wraps at its ends. Forward by row over rows 0 to 1 and columns 0 to 2,
// (0, 2) steps to column 3, wraps to column 0 and moves to (1, 0); from (1, 2) both coordinates
// wrap, giving (0, 0).
void advance_in_selection(Selection& selection, bool forward, bool by_row) {
  const core::RangeRef area =
      selection.ranges.empty() ? core::RangeRef{selection.active, selection.active} : selection.ranges.back();
  // Only a lone one-cell range stops here. With several ranges the walk goes on even if the last
  // is one cell, which brings the active cell onto it.
  if (selection.ranges.size() == 1 && area.start == area.end) return;
  const int64_t s = forward ? 1 : -1;
  // "Major" is the coordinate that steps; "minor" moves on when it wraps.
  int64_t major = by_row ? selection.active.col : selection.active.row;
  int64_t minor = by_row ? selection.active.row : selection.active.col;
  const int64_t major_lo = by_row ? area.start.col : area.start.row;
  const int64_t major_hi = by_row ? area.end.col : area.end.row;
  const int64_t minor_lo = by_row ? area.start.row : area.start.col;
  const int64_t minor_hi = by_row ? area.end.row : area.end.col;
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
  // The wraps have already put both coordinates inside the area, so the clamp matters only for an
  // area reaching past the sheet's limits.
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

// Each range grows separately until a whole pass over the merges changes nothing, because growing
// for one merge can reach another already passed. With merges C2:D2 and B1:C1 in that order, A1:B2
// first grows to A1:C2 and only the second pass takes in C2:D2, giving A1:D2. Ranges that come to
// overlap are not joined.
void expand_to_merges(std::vector<core::RangeRef>& ranges, const model::Sheet& sheet) {
  if (sheet.merges.empty()) return;
  for (core::RangeRef& range : ranges) {
    core::RangeRef grown = range;
    bool changed = true;
    while (changed) {
      changed = false;
      for (const core::RangeRef& m : sheet.merges) {
        if (!overlaps(grown, m)) continue;
        const core::RangeRef both{
            {std::min(grown.start.row, m.start.row), std::min(grown.start.col, m.start.col)},
            {std::max(grown.end.row, m.end.row), std::max(grown.end.col, m.end.col)}};
        if (both != grown) {
          grown = both;
          changed = true;
        }
      }
    }
    range = grown;
  }
}

// Grows a rectangle from the given cell, which need not be filled itself, while the line just
// outside a side holds content. Those lines reach one cell past the corners, so diagonal
// neighbours join: with only B2 and C3 filled, B2 gives B2:C3.
core::RangeRef current_region(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  uint32_t top = row, bottom = row, left = col, right = col;
  while (true) {
    const uint32_t old_top = top, old_bottom = bottom, old_left = left, old_right = right;
    const uint32_t c0 = left > 0 ? left - 1 : 0;
    const uint32_t c1 = std::min(right + 1, core::kLastCol);
    while (top > 0 && region_filled_in(sheet, {{top - 1, c0}, {top - 1, c1}})) --top;
    while (bottom < core::kLastRow && region_filled_in(sheet, {{bottom + 1, c0}, {bottom + 1, c1}})) ++bottom;
    const uint32_t r0 = top > 0 ? top - 1 : 0;
    const uint32_t r1 = std::min(bottom + 1, core::kLastRow);
    while (left > 0 && region_filled_in(sheet, {{r0, left - 1}, {r1, left - 1}})) --left;
    while (right < core::kLastCol && region_filled_in(sheet, {{r0, right + 1}, {r1, right + 1}})) ++right;
    // A round without growth is required, since a side that moved late lengthens the lines to test
    // on sides already checked.
    if (top == old_top && bottom == old_bottom && left == old_left && right == old_right) break;
  }
  return {{top, left}, {bottom, right}};
}

// With only rows 0 to 3 and row 7 of a column filled, jumping down goes from row 0 to 3, from 3 to
// 7, and from 7 to the sheet's last row. A zero step, or one leaving the sheet at once, returns
// the start.
core::CellRef jump_to_data_edge(const model::Sheet& sheet, uint32_t row, uint32_t col, int64_t drow,
                                int64_t dcol) {
  const core::CellRef start{row, col};
  if (drow == 0 && dcol == 0) return start;
  int64_t r = int64_t(row) + drow, c = int64_t(col) + dcol;
  if (!inside(r, c)) return start;

  if (value_filled(sheet, row, col) && value_filled(sheet, uint32_t(r), uint32_t(c))) {
    while (inside(r + drow, c + dcol) && value_filled(sheet, uint32_t(r + drow), uint32_t(c + dcol))) {
      r += drow;
      c += dcol;
    }
    return {uint32_t(r), uint32_t(c)};
  }

  const std::optional<core::RangeRef> used = model::used_range(sheet);
  // An axis that does not move keeps its coordinate; the other goes to the limit in the direction
  // of travel.
  auto sheet_edge = [&](int64_t at_row, int64_t at_col) {
    const int64_t er = drow > 0 ? core::kLastRow : drow < 0 ? 0 : at_row;
    const int64_t ec = dcol > 0 ? core::kLastCol : dcol < 0 ? 0 : at_col;
    return core::CellRef{uint32_t(er), uint32_t(ec)};
  };
  if (!used)
    return value_filled(sheet, uint32_t(r), uint32_t(c)) ? core::CellRef{uint32_t(r), uint32_t(c)}
                                                         : sheet_edge(r, c);
  while (true) {
    if (value_filled(sheet, uint32_t(r), uint32_t(c))) return {uint32_t(r), uint32_t(c)};
    // Past the used range in the direction of travel, the jump goes straight to the edge instead
    // of testing each remaining cell.
    const bool beyond =
        (drow > 0 && r > int64_t(used->end.row)) || (drow < 0 && r < int64_t(used->start.row)) ||
        (dcol > 0 && c > int64_t(used->end.col)) || (dcol < 0 && c < int64_t(used->start.col));
    if (beyond) return sheet_edge(r, c);
    if (!inside(r + drow, c + dcol)) return {uint32_t(r), uint32_t(c)};
    r += drow;
    c += dcol;
  }
}

}  // namespace engine

#include "model/sheet_regions.h"

#include <algorithm>
#include <optional>

#include "model/cell_walk.h"
#include "model/sheet_cells.h"

namespace model {

namespace {

bool overlaps(const core::RangeRef& a, const core::RangeRef& b) {
  return a.start.row <= b.end.row && b.start.row <= a.end.row && a.start.col <= b.end.col &&
         b.start.col <= a.end.col;
}

// A value or a formula, else a spill at the position.
bool region_filled_in(const Sheet& sheet, const core::RangeRef& rect) {
  for (CellCursor c(sheet.cells, rect); !c.done(); c.advance()) {
    if (c.cell().has_content()) return true;
  }
  const SpilledValues& spills = *sheet.spilled_values;
  if (spills.empty()) return false;
  for (uint32_t r = rect.start.row;; ++r) {
    auto it = spills.lower_bound({r, rect.start.col});
    if (it != spills.end() && it->first.row == r && it->first.col <= rect.end.col) return true;
    if (r == rect.end.row) break;
  }
  return false;
}

// A stored value that is not Empty; where no value or formula is stored, a
// spilled value that is not Empty.
bool value_filled(const Sheet& sheet, uint32_t row, uint32_t col) {
  const CellView c = find_cell(sheet.cells, row, col);
  if (c && !c.value().is_empty()) return true;
  if (c && c.has_formula()) return false;
  auto it = sheet.spilled_values->find({row, col});
  return it != sheet.spilled_values->end() && !it->second.is_empty();
}

bool inside(int64_t row, int64_t col) {
  return row >= 0 && col >= 0 && row <= core::kLastRow && col <= core::kLastCol;
}

}  // namespace

void expand_to_merges(std::vector<core::RangeRef>& ranges, const Sheet& sheet) {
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

core::RangeRef current_region(const Sheet& sheet, uint32_t row, uint32_t col) {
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
    if (top == old_top && bottom == old_bottom && left == old_left && right == old_right) break;
  }
  return {{top, left}, {bottom, right}};
}

core::CellRef jump_to_data_edge(const Sheet& sheet, uint32_t row, uint32_t col, int64_t drow, int64_t dcol) {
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

  const std::optional<core::RangeRef> used = used_range(sheet);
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
    const bool beyond =
        (drow > 0 && r > int64_t(used->end.row)) || (drow < 0 && r < int64_t(used->start.row)) ||
        (dcol > 0 && c > int64_t(used->end.col)) || (dcol < 0 && c < int64_t(used->start.col));
    if (beyond) return sheet_edge(r, c);
    if (!inside(r + drow, c + dcol)) return {uint32_t(r), uint32_t(c)};
    r += drow;
    c += dcol;
  }
}

}  // namespace model

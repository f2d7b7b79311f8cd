/*
 * Tests where an array result may spill and moves its values in and out of a sheet's two maps:
 * spilled_values, keyed by position in row-major order, and spill_anchors, which gives the area
 * each anchor fills. Searches and removals over the values share next_inside, which depends on
 * that order. place_spill overwrites whatever it meets and leaves the anchor's own value out of
 * the map, so a write-back needs take_spill first, then spill_blocked_in_sheet, and place_spill
 * only once that answers false.
 */
#include "calc/spill.h"

#include <algorithm>

#include "calc/round_cells.h"
#include "model/cell_walk.h"
#include "model/sheet.h"
#include "model/table.h"

namespace calc {

using core::CellRef;
using core::RangeRef;

namespace {

uint32_t saturating_end(uint32_t start, uint64_t count) {
  // A count of 0 is taken as 1: start 5 then ends at 5, while a count of 3 ends at 7. The sum is
  // made in 64 bits so that an end past the 32-bit range is clamped, not wrapped.
  const uint64_t end = uint64_t(start) + std::max<uint64_t>(count, 1) - 1;
  return end > UINT32_MAX ? UINT32_MAX : uint32_t(end);
}

bool anchor_in_table(const model::Sheet& sheet, CellRef anchor) {
  for (const model::Table& t : sheet.tables)
    if (t.range.contains(anchor)) return true;
  return false;
}

// The first spilled value at or after `it` that lies inside the area, in
// row-major order, or the map's end. Rows are crossed by searching, so a
// tall area over a sparse map costs one search per row that holds values.
model::SpilledValues::const_iterator next_inside(const model::SpilledValues& spilled,
                                                 model::SpilledValues::const_iterator it,
                                                 const RangeRef& area) {
  while (it != spilled.end() && it->first.row <= area.end.row) {
    const CellRef p = it->first;
    if (p.col < area.start.col) {
      it = spilled.lower_bound(CellRef{p.row, area.start.col});
    } else if (p.col > area.end.col) {
      // With an area of rows 1 to 3 and columns 2 to 4, an entry at (1, 7) sends the search on to
      // (2, 2). Stopping in the last row also keeps p.row + 1 from wrapping.
      if (p.row >= area.end.row) break;
      it = spilled.lower_bound(CellRef{p.row + 1, area.start.col});
    } else {
      return it;
    }
  }
  return spilled.end();
}

// Calls `fn` with each spilled position inside the area until it answers
// true; answers whether it did.
template <typename Fn>
bool any_spilled_value_in(const model::SpilledValues& spilled, const RangeRef& area, Fn&& fn) {
  for (auto it = next_inside(spilled, spilled.lower_bound(area.start), area); it != spilled.end();
       it = next_inside(spilled, std::next(it), area)) {
    if (fn(it->first)) return true;
  }
  return false;
}

// Removes the spilled values inside the area, handing each to `take`.
template <typename Fn>
void remove_spilled_values(model::SpilledValues& spilled, const RangeRef& area, Fn&& take) {
  auto it = next_inside(spilled, spilled.lower_bound(area.start), area);
  while (it != spilled.end()) {
    // The value is handed over before erase destroys it.
    take(it->second);
    it = next_inside(spilled, spilled.erase(it), area);
  }
}

}  // namespace

RangeRef spill_area(uint32_t row, uint32_t col, uint64_t rows, uint64_t cols) {
  return RangeRef{{row, col}, {saturating_end(row, rows), saturating_end(col, cols)}};
}

bool spill_fits_sheet(const RangeRef& area) {
  return area.end.row <= core::kLastRow && area.end.col <= core::kLastCol;
}

bool areas_intersect(const RangeRef& a, const RangeRef& b) {
  return a.start.row <= b.end.row && b.start.row <= a.end.row && a.start.col <= b.end.col &&
         b.start.col <= a.end.col;
}

bool spill_meets_merge(const model::Sheet& sheet, const RangeRef& area) {
  return std::any_of(sheet.merges.begin(), sheet.merges.end(),
                     [&](const RangeRef& m) { return areas_intersect(m, area); });
}

bool spill_meets_stored_cell(const model::Sheet& sheet, const RangeRef& area, CellRef anchor) {
  for (model::CellCursor cur(sheet.cells, area); !cur.done(); cur.advance()) {
    if (cur.row() == anchor.row && cur.col() == anchor.col) continue;
    if (cur.cell().has_content()) return true;
  }
  return false;
}

bool spill_has_value_in(const model::Sheet& sheet, const RangeRef& area) {
  return any_spilled_value_in(*sheet.spilled_values, area, [](CellRef) { return true; });
}

bool spill_blocked_in_round(const model::Sheet& sheet, uint64_t sheet_index, CellRef anchor,
                            const RangeRef& area, const RoundCells& round) {
  if (!spill_fits_sheet(area)) return true;
  if (spill_meets_merge(sheet, area)) return true;
  if (anchor_in_table(sheet, anchor)) return true;
  if (spill_meets_stored_cell(sheet, area, anchor)) return true;
  const model::SpilledValues& spilled = *sheet.spilled_values;
  if (spilled.empty()) return false;
  const model::SpillAnchors& anchors = *sheet.spill_anchors;
  std::optional<RangeRef> own;
  if (auto it = anchors.find(anchor); it != anchors.end()) own = it->second;
  // A spilled value blocks when it belongs to another anchor that keeps its
  // spill through this round.
  return any_spilled_value_in(spilled, area, [&](CellRef p) {
    // The anchor's earlier spill gives way to the new one, so its values do not block.
    if (own && own->contains(p)) return false;
    for (const auto& [a, a_area] : anchors) {
      if (a == anchor || !a_area.contains(p)) continue;
      // A value whose anchor is a round cell is passed over; one that no anchor's area covers does
      // not block either.
      if (round.find(sheet_index, a.row, a.col) == kNoSlot) return true;
    }
    return false;
  });
}

bool spill_blocked_in_sheet(const model::Sheet& sheet, CellRef anchor, const RangeRef& area) {
  if (!spill_fits_sheet(area)) return true;
  if (spill_meets_stored_cell(sheet, area, anchor)) return true;
  // Values left from this anchor's own earlier spill block here, unlike in spill_blocked_in_round.
  if (any_spilled_value_in(*sheet.spilled_values, area, [&](CellRef p) { return p != anchor; })) return true;
  if (spill_meets_merge(sheet, area)) return true;
  return anchor_in_table(sheet, anchor);
}

void erase_spilled_values(model::Sheet& sheet, const RangeRef& area) {
  if (sheet.spilled_values->empty()) return;
  remove_spilled_values(sheet.spilled_values.mut(), area, [](const core::Value&) {});
}

std::optional<TakenSpill> take_spill(model::Sheet& sheet, CellRef anchor) {
  const model::SpillAnchors& anchors = *sheet.spill_anchors;
  auto found = anchors.find(anchor);
  if (found == anchors.end()) return std::nullopt;
  // The area is copied out because found->second goes away with the anchor's entry below.
  TakenSpill taken{found->second, {}};
  if (!sheet.spilled_values->empty()) {
    remove_spilled_values(sheet.spilled_values.mut(), taken.area,
                          [&](const core::Value& v) { taken.values.push_back(v); });
  }
  sheet.spill_anchors.mut().erase(anchor);
  return taken;
}

void place_spill(model::Sheet& sheet, CellRef anchor, const RangeRef& area, const core::Array& array) {
  model::SpilledValues& spilled = sheet.spilled_values.mut();
  uint64_t k = 0;
  // Positions are visited in the map's own order, so the place after one insertion is usually the
  // right hint for the next and spares a search; a wrong hint costs only time.
  auto hint = spilled.lower_bound(area.start);
  // 64-bit counters let the loops finish even when an end is UINT32_MAX.
  for (uint64_t r = area.start.row; r <= area.end.row; ++r) {
    for (uint64_t c = area.start.col; c <= area.end.col; ++c, ++k) {
      if (k == 0) continue;
      // k counts along the area row by row, so the area must be as wide as the array; positions
      // past the array's data get a default Value.
      core::Value v = k < array.data.size() ? array.data[k] : core::Value();
      hint = spilled.insert_or_assign(hint, CellRef{uint32_t(r), uint32_t(c)}, std::move(v));
      ++hint;
    }
  }
  sheet.spill_anchors.mut()[anchor] = area;
}

}  // namespace calc

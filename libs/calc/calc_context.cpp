// The calculation context: cells, rectangles, spills and used ranges as a
// recalculation round (or an evaluation outside any cell) sees them.

#include "calc/calc_context.h"

#include <algorithm>

#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace calc {

using core::CellError;
using core::RangeRef;
using core::Value;

namespace {

// Gives the inclusive last index of a run of `count` cells from `start`, adding in 64 bits so that
// a run past the 32-bit range clamps to UINT32_MAX instead of wrapping. A count of 0 is taken as
// 1, so the end does not fall before the start: start 5 gives 7 for count 3 and 5 for count 0.
uint32_t saturating_end(uint32_t start, uint64_t count) {
  const uint64_t n = count == 0 ? 1 : count;
  const uint64_t end = uint64_t(start) + n - 1;
  return end > UINT32_MAX ? UINT32_MAX : uint32_t(end);
}

// Both ends are inclusive, so rectangles that share a single edge row or corner cell do intersect.
bool intersects(const RangeRef& a, const RangeRef& b) {
  return a.start.row <= b.end.row && b.start.row <= a.end.row && a.start.col <= b.end.col &&
         b.start.col <= a.end.col;
}

// Element (r, c) of a spilled array, Empty beyond its data.
Value spilled_element(const core::Array& a, uint64_t r, uint64_t c) {
  // Row-major: in an array 3 columns wide, (1, 2) is element 5. The size test covers the whole
  // array and not one row, so callers must keep `c` below `a.cols` or they read from the next row.
  const uint64_t i = r * a.cols + c;
  return i < a.data.size() ? a.data[i] : Value();
}

}  // namespace

// The workbook, the trees and the random state are held by reference and must outlive the context.
// At the start every key is pending and `results` is empty.
CalcContext::CalcContext(const model::Workbook& wb, const FormulaTrees& formula_trees, uint64_t& random_state,
                         double now_serial)
    : workbook(wb), trees(formula_trees), rng(random_state), now(now_serial) {
  results.reserve(trees.size());
  pending.reserve(trees.size());
  for (const auto& entry : trees) pending.insert(entry.first);
}

CalcContext new_eval_context(const model::Workbook& wb, const FormulaTrees& trees, uint64_t& random_state,
                             double now) {
  return CalcContext(wb, trees, random_state, now);
}

double next_random(uint64_t& state) {
  uint64_t x = state;
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  state = x;
  // The shift keeps the top 53 bits of the product, which a double holds exactly; scaling by 2^-53
  // makes the largest result 1 - 2^-53, so 1 is not reached.
  return double((x * 0x2545F4914F6CDD1Dull) >> 11) * 0x1.0p-53;
}

double CalcContext::context_next_random() { return next_random(rng); }

Value workbook_cell_value(const model::Workbook& wb, uint64_t sheet, uint32_t row, uint32_t col) {
  const model::Sheet* s = model::sheet_at(wb, sheet);
  return s != nullptr ? model::cell_value(*s, row, col) : Value();
}

RangeRef CalcContext::spill_area(const CellKey& anchor, const core::Array& a) {
  return RangeRef{{anchor.row, anchor.col}, {saturating_end(anchor.row, a.rows), saturating_end(anchor.col, a.cols)}};
}

// With an evaluator set, even a cell already in `results` goes through it, so the evaluator
// decides whether to compute again. The stored lookups below serve contexts without one.
Value CalcContext::round_cell_value(const CellKey& key) {
  if (eval_cell_fn != nullptr) return eval_cell_fn(*this, key);
  if (auto it = results.find(key); it != results.end()) return it->second;
  return workbook_cell_value(workbook, key.sheet, key.row, key.col);
}

Value CalcContext::context_cell_value(uint64_t sheet, uint32_t row, uint32_t col) {
  const CellKey key{sheet, row, col};
  if (!trees.empty() && is_round_cell(key)) return round_cell_value(key);
  for (const auto& [anchor, array] : spills) {
    // Anchors below or right of the cell are dropped here, which keeps the unsigned subtractions
    // that follow from wrapping.
    if (anchor.sheet != sheet || anchor.row > row || anchor.col > col) continue;
    const core::Array& a = *array;
    if (row - anchor.row >= a.rows || col - anchor.col >= a.cols) continue;
    // Records that the value just read came from an array whose anchor is affected by a cycle.
    if (iterative && cycle_affected.count(anchor) != 0) read_cycle_value = true;
    return spilled_element(a, row - anchor.row, col - anchor.col);
  }
  return workbook_cell_value(workbook, sheet, row, col);
}

std::optional<RangeRef> CalcContext::context_spill_range(uint64_t sheet, uint32_t row, uint32_t col) {
  const CellKey key{sheet, row, col};
  const model::Sheet* s = model::sheet_at(workbook, sheet);
  if (!trees.empty() && is_round_cell(key)) {
    // Called for its effect, not its value: computing the anchor is what may enter its array in
    // `spills`, so the lookup must come after.
    round_cell_value(key);
    auto it = spills.find(key);
    if (it == spills.end()) return std::nullopt;
    const RangeRef area = spill_area(key, *it->second);
    // An array too large for the sheet has no spill range. The saturated ends matter here, as a
    // wrapped end could look as if it fitted.
    if (s == nullptr || area.end.row > core::kLastRow || area.end.col > core::kLastCol) return std::nullopt;
    for (auto [r, c, cell] : model::cells_in_range(s->cells, area)) {
      if (r == row && c == col) continue;
      // Content anywhere in the area except at the anchor blocks the spill, as does a merge that
      // touches it.
      if (cell.has_content()) return std::nullopt;
    }
    for (const RangeRef& m : s->merges)
      if (intersects(m, area)) return std::nullopt;
    return area;
  }
  if (s == nullptr) return std::nullopt;
  const auto& anchors = *s->spill_anchors;
  if (auto it = anchors.find(core::CellRef{row, col}); it != anchors.end()) return it->second;
  return std::nullopt;
}

// Fills `out` row by row in layers: stored values, stored spills, computed formulas, then the
// round's spills, where a later layer may overwrite an earlier one. Positions that none of them
// reaches, or a missing sheet, stay Empty.
void CalcContext::context_range_values(uint64_t sheet, const RangeRef& rect, std::vector<Value>& out) {
  const uint64_t cols = rect.cols();
  out.assign(rect.rows() * cols, Value());
  const model::Sheet* s = model::sheet_at(workbook, sheet);
  if (s == nullptr) return;
  const auto index = [&](uint32_t r, uint32_t c) { return uint64_t(r - rect.start.row) * cols + (c - rect.start.col); };

  struct FormulaCell {
    uint64_t index;
    uint32_t row, col;
  };
  std::vector<FormulaCell> formulas;
  for (model::CellCursor cur(s->cells, rect); !cur.done(); cur.advance()) {
    const model::CellView cell = cur.cell();
    if (cell.has_formula())
      formulas.push_back({index(cur.row(), cur.col()), cur.row(), cur.col()});
    else
      out[index(cur.row(), cur.col())] = cell.value();
  }
  const auto& spilled = *s->spilled_values;
  if (!spilled.empty()) {
    // The walk runs row by row from the rectangle's top-left corner, so it also meets entries left
    // or right of the rectangle, which the column test passes over.
    for (auto it = spilled.lower_bound(rect.start); it != spilled.end() && it->first.row <= rect.end.row; ++it) {
      const core::CellRef p = it->first;
      if (p.col < rect.start.col || p.col > rect.end.col) continue;
      Value& slot = out[index(p.row, p.col)];
      if (slot.is_empty()) slot = it->second;
    }
  }
  // Computing these cells can add to `spills`, so the spills are looked at only afterwards.
  for (const FormulaCell& f : formulas) out[f.index] = context_cell_value(sheet, f.row, f.col);

  if (spills.empty()) return;
  if (iterative) {
    for (const auto& [anchor, array] : spills)
      if (anchor.sheet == sheet && cycle_affected.count(anchor) != 0 && intersects(spill_area(anchor, *array), rect))
        read_cycle_value = true;
  }
  for (const auto& [anchor, array] : spills) {
    if (anchor.sheet != sheet) continue;
    const core::Array& a = *array;
    const RangeRef area = spill_area(anchor, a);
    if (!intersects(area, rect)) continue;
    // Only the part of the spill inside the rectangle is visited.
    const uint64_t r1 = std::max(area.start.row, rect.start.row), r2 = std::min(area.end.row, rect.end.row);
    const uint64_t c1 = std::max(area.start.col, rect.start.col), c2 = std::min(area.end.col, rect.end.col);
    for (uint64_t r = r1; r <= r2; ++r)
      for (uint64_t c = c1; c <= c2; ++c) {
        const uint64_t i = r - anchor.row, k = c - anchor.col;
        // The anchor's own value was settled above and is left alone. The size tests matter for an
        // array with 0 rows or columns, whose area still covers at least the anchor.
        if ((i == 0 && k == 0) || i >= a.rows || k >= a.cols) continue;
        out[index(uint32_t(r), uint32_t(c))] = spilled_element(a, i, k);
      }
  }
}

std::optional<RangeRef> CalcContext::context_used_range(uint64_t sheet) {
  // The first answer for a sheet is kept, including the empty one for a sheet that does not exist.
  if (auto it = used_ranges.find(sheet); it != used_ranges.end()) return it->second;
  const model::Sheet* s = model::sheet_at(workbook, sheet);
  std::optional<RangeRef> used = s != nullptr ? model::used_range(*s) : std::nullopt;
  used_ranges.emplace(sheet, used);
  return used;
}

// False means that the stored cells cannot answer for the rectangle, and it is returned before the
// visitor has seen any value, so the caller can start over another way. True also covers a visitor
// that stopped early.
bool CalcContext::context_visit_range_values(uint64_t sheet, const RangeRef& rect, ValueVisitor& visitor) {
  const model::Sheet* s = model::sheet_at(workbook, sheet);
  if (s == nullptr) return false;
  // Formula cells of the round are computed first so that their spills are
  // known before deciding whether the stored cells tell the whole story.
  if (!trees.empty()) {
    for (model::CellCursor cur(s->cells, rect); !cur.done(); cur.advance())
      if (cur.cell().has_formula()) context_cell_value(sheet, cur.row(), cur.col());
  }
  // One spill anywhere on the sheet is enough to give up; whether it meets the rectangle is not
  // checked.
  for (const auto& entry : spills)
    if (entry.first.sheet == sheet) return false;
  const auto& spilled = *s->spilled_values;
  if (!spilled.empty()) {
    for (auto it = spilled.lower_bound(rect.start); it != spilled.end() && it->first.row <= rect.end.row; ++it)
      if (it->first.col >= rect.start.col && it->first.col <= rect.end.col) return false;
  }
  for (model::CellCursor cur(s->cells, rect); !cur.done(); cur.advance()) {
    const model::CellView cell = cur.cell();
    bool go_on;
    if (cell.has_formula()) {
      const Value v = context_cell_value(sheet, cur.row(), cur.col());
      go_on = visitor.visit(v);
    } else {
      go_on = visitor.visit(cell.value());
    }
    if (!go_on) return true;
  }
  return true;
}

Value fit_to_area(const Value& value, const RangeRef& rect) {
  const uint32_t rows = rect.end.row + 1 - rect.start.row;
  const uint32_t cols = rect.end.col + 1 - rect.start.col;
  // Widened before multiplying: 1,048,576 rows by 16,384 columns is 17,179,869,184, beyond 32
  // bits. The limit is tested before anything is allocated.
  const uint64_t n = uint64_t(rows) * cols;
  if (n > 16'000'000) return Value::error(CellError::Num);
  if (value.is_array()) {
    const core::Array& a = value.as_array();
    // A one-cell area takes the array's top-left element, not the array itself.
    if (n == 1) return a.data.empty() ? Value() : a.data.front();
    std::vector<Value> data;
    data.reserve(n);
    for (uint64_t i = 0; i < rows; ++i)
      for (uint64_t j = 0; j < cols; ++j) {
        // A 1x3 array in a 2x4 area repeats its row in the second row, while the fourth column,
        // index 3, lies outside the array and becomes #N/A.
        const uint64_t si = a.rows == 1 ? 0 : i, sj = a.cols == 1 ? 0 : j;
        if (si >= a.rows || sj >= a.cols)
          data.push_back(Value::error(CellError::NA));
        else
          data.push_back(spilled_element(a, si, sj));
      }
    auto array = core::array_new(rows, cols, std::move(data));
    return array ? Value::array(std::move(*array)) : Value::error(CellError::Value);
  }
  if (n == 1) return value;
  auto array = core::array_new(rows, cols, std::vector<Value>(n, value));
  return array ? Value::array(std::move(*array)) : Value::error(CellError::Value);
}

}  // namespace calc

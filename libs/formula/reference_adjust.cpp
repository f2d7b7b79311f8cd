// How one reference follows a structural change of its sheet: lines or cells
// inserted or deleted, a block moved on the sheet or to another sheet.

#include <algorithm>
#include <utility>

#include "formula/rewrite.h"

namespace formula {

namespace {

uint32_t last_index(Axis axis) { return axis == Axis::Rows ? core::kLastRow : core::kLastCol; }

// One end of a reference along the changed axis: the index and its "$" mark,
// which travel together when the ends are reordered.
struct End {
  uint32_t index;
  bool absolute;
};

// The stored ends of `area` along `axis`; a cell has one, other areas two.
// Areas that do not run along the axis (whole columns under a rows change,
// whole rows under a columns change) have none.
struct AxisEnds {
  uint32_t* index[2] = {nullptr, nullptr};
  bool* absolute[2] = {nullptr, nullptr};
  int count = 0;
};

AxisEnds ends_along(Area& a, Axis axis) {
  AxisEnds ends;
  const bool rows = axis == Axis::Rows;
  if (a.kind == (rows ? Area::Kind::Cols : Area::Kind::Rows)) return ends;
  ends.index[0] = rows ? &a.start.row : &a.start.col;
  ends.absolute[0] = rows ? &a.start.row_abs : &a.start.col_abs;
  ends.count = 1;
  if (a.kind == Area::Kind::Cell) return ends;
  ends.index[1] = rows ? &a.end.row : &a.end.col;
  ends.absolute[1] = rows ? &a.end.row_abs : &a.end.col_abs;
  ends.count = 2;
  return ends;
}

// Adjusts a two-ended area: `move` maps the smaller and the larger end to
// their new indices (or fails), and the result is stored smaller end first.
template <typename Move>
bool adjust_span(AxisEnds& ends, Move&& move) {
  End lo{*ends.index[0], *ends.absolute[0]};
  End hi{*ends.index[1], *ends.absolute[1]};
  if (hi.index < lo.index) std::swap(lo, hi);
  if (!move(lo.index, hi.index)) return false;
  *ends.index[0] = lo.index;
  *ends.absolute[0] = lo.absolute;
  *ends.index[1] = hi.index;
  *ends.absolute[1] = hi.absolute;
  return true;
}

bool insert_lines(Reference& ref, Axis axis, uint64_t at, uint64_t count) {
  AxisEnds ends = ends_along(ref.area, axis);
  const uint64_t limit = last_index(axis);
  if (ends.count == 0) return true;
  if (ends.count == 1) {
    uint64_t v = *ends.index[0];
    if (v >= at) v += count;
    if (v > limit) return false;
    *ends.index[0] = uint32_t(v);
    return true;
  }
  return adjust_span(ends, [&](uint32_t& lo, uint32_t& hi) {
    const uint64_t new_lo = lo >= at ? lo + count : lo;
    // A span reaching the sheet's edge stays at the edge.
    const uint64_t new_hi = hi >= at ? std::min<uint64_t>(hi + count, limit) : hi;
    if (new_lo > new_hi) return false;
    lo = uint32_t(new_lo);
    hi = uint32_t(new_hi);
    return true;
  });
}

// Each end moves by the lines inserted at or before it, which is where the
// insertions one at a time, the last point first, would leave it.
bool insert_lines_at(Reference& ref, Axis axis, const core::LineInsertions& lines) {
  AxisEnds ends = ends_along(ref.area, axis);
  const uint64_t limit = last_index(axis);
  if (ends.count == 0 || lines.empty()) return true;
  if (ends.count == 1) {
    const uint64_t v = *ends.index[0] + lines.shift_of(*ends.index[0]);
    if (v > limit) return false;
    *ends.index[0] = uint32_t(v);
    return true;
  }
  return adjust_span(ends, [&](uint32_t& lo, uint32_t& hi) {
    const uint64_t new_lo = lo + lines.shift_of(lo);
    const uint64_t new_hi = std::min<uint64_t>(hi + lines.shift_of(hi), limit);
    if (new_lo > new_hi) return false;
    lo = uint32_t(new_lo);
    hi = uint32_t(new_hi);
    return true;
  });
}

bool delete_lines(Reference& ref, Axis axis, uint64_t at, uint64_t count) {
  AxisEnds ends = ends_along(ref.area, axis);
  if (ends.count == 0 || count == 0) return true;
  const uint64_t last = at + count - 1;  // last deleted line
  if (ends.count == 1) {
    const uint64_t v = *ends.index[0];
    if (v < at) return true;
    if (v <= last) return false;
    *ends.index[0] = uint32_t(v - count);
    return true;
  }
  return adjust_span(ends, [&](uint32_t& lo, uint32_t& hi) {
    const bool lo_inside = lo >= at && lo <= last;
    const bool hi_inside = hi >= at && hi <= last;
    if (lo_inside && hi_inside) return false;
    const uint64_t new_lo = lo < at ? lo : lo_inside ? at : lo - count;
    uint64_t new_hi = hi < at ? hi : hi_inside ? (at > 0 ? at - 1 : 0) : hi - count;
    if (new_hi < new_lo) new_hi = new_lo;
    lo = uint32_t(new_lo);
    hi = uint32_t(new_hi);
    return true;
  });
}

struct Block {
  uint32_t top, left, bottom, right;
};

bool rect_inside(const core::RangeRef& rect, const Block& b) {
  return rect.start.row >= b.top && rect.end.row <= b.bottom && rect.start.col >= b.left &&
         rect.end.col <= b.right;
}

bool move_index(uint32_t& index, int64_t offset, uint32_t last) {
  const int64_t v = int64_t(index) + offset;
  if (v < 0 || v > int64_t(last)) return false;
  index = uint32_t(v);
  return true;
}

// Moves a reference lying inside the block by the block's displacement,
// absolute parts included. Returns false when it leaves the sheet.
bool move_block(Reference& ref, const Block& b, uint32_t dest_row, uint32_t dest_col) {
  const int64_t dr = int64_t(dest_row) - int64_t(b.top);
  const int64_t dc = int64_t(dest_col) - int64_t(b.left);
  Area& a = ref.area;
  const bool has_rows = a.kind != Area::Kind::Cols;
  const bool has_cols = a.kind != Area::Kind::Rows;
  const bool two_ends = a.kind != Area::Kind::Cell;
  if (has_rows && !move_index(a.start.row, dr, core::kLastRow)) return false;
  if (has_rows && two_ends && !move_index(a.end.row, dr, core::kLastRow)) return false;
  if (has_cols && !move_index(a.start.col, dc, core::kLastCol)) return false;
  if (has_cols && two_ends && !move_index(a.end.col, dc, core::kLastCol)) return false;
  return true;
}

// Inserting or deleting cells acts like inserting or deleting lines, but only
// on references that lie wholly within the block's span across the axis.
template <typename LinesFn>
bool shift_cells(Reference& ref, const Block& b, Axis axis, LinesFn&& lines) {
  const core::RangeRef rect = reference_rect(ref);
  if (axis == Axis::Rows) {
    if (rect.start.col < b.left || rect.end.col > b.right) return true;
    return lines(ref, Axis::Rows, b.top, uint64_t(b.bottom) - b.top + 1);
  }
  if (rect.start.row < b.top || rect.end.row > b.bottom) return true;
  return lines(ref, Axis::Cols, b.left, uint64_t(b.right) - b.left + 1);
}

}  // namespace

core::RangeRef reference_rect(const Reference& ref) {
  const Area& a = ref.area;
  switch (a.kind) {
    case Area::Kind::Cell:
      return {{a.start.row, a.start.col}, {a.start.row, a.start.col}};
    case Area::Kind::Range:
      return {{std::min(a.start.row, a.end.row), std::min(a.start.col, a.end.col)},
              {std::max(a.start.row, a.end.row), std::max(a.start.col, a.end.col)}};
    case Area::Kind::Rows:
      return {{std::min(a.start.row, a.end.row), 0}, {std::max(a.start.row, a.end.row), core::kLastCol}};
    case Area::Kind::Cols:
      return {{0, std::min(a.start.col, a.end.col)}, {core::kLastRow, std::max(a.start.col, a.end.col)}};
  }
  return {};
}

std::optional<Reference> adjust_reference(const Reference& ref, const StructuralChange& change) {
  Reference out = ref;
  bool kept = true;
  if (const auto* c = std::get_if<InsertLines>(&change)) {
    kept = insert_lines(out, c->axis, c->at, c->count);
  } else if (const auto* c = std::get_if<InsertLinesAt>(&change)) {
    kept = insert_lines_at(out, c->axis, c->lines);
  } else if (const auto* c = std::get_if<DeleteLines>(&change)) {
    kept = delete_lines(out, c->axis, c->at, c->count);
  } else if (const auto* c = std::get_if<MoveRange>(&change)) {
    const Block block{c->top, c->left, c->bottom, c->right};
    if (rect_inside(reference_rect(ref), block)) kept = move_block(out, block, c->dest_row, c->dest_col);
  } else if (const auto* c = std::get_if<InsertCells>(&change)) {
    kept = shift_cells(out, {c->top, c->left, c->bottom, c->right}, c->axis, insert_lines);
  } else if (const auto* c = std::get_if<DeleteCells>(&change)) {
    kept = shift_cells(out, {c->top, c->left, c->bottom, c->right}, c->axis, delete_lines);
  } else if (const auto* c = std::get_if<MoveRangeToSheet>(&change)) {
    const Block block{c->top, c->left, c->bottom, c->right};
    if (rect_inside(reference_rect(ref), block)) {
      kept = move_block(out, block, c->dest_row, c->dest_col);
      out.sheet = SheetSpec::sheet(c->sheet);
    }
  }
  if (!kept) return std::nullopt;
  return out;
}

}  // namespace formula

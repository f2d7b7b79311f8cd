// The cell store checked against a plain ordered map that follows the
// store's rules literally, over long random sequences of writes, removals,
// takes, moves, row rearrangements and copies.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "model/cell_store.h"
#include "model/cell_store_diff.h"
#include "model/cell_walk.h"

namespace {

using core::CellRef;
using core::RangeRef;
using core::Value;
using model::Cell;
using model::CellStore;
using Reference = std::map<CellRef, Cell>;

// Both corners are included, so a walk over this range has to meet each stored cell, also those on
// the last row and column.
const RangeRef kSheet{{0, 0}, {core::kLastRow, core::kLastCol}};

// Seeded source of random positions, cells and rectangles for one run. Every choice draws from the
// one generator, so a seed replays the same sequence, and adding or reordering a draw changes all
// that follows it.
struct Rig {
  std::mt19937_64 rng;
  std::vector<model::FormulaPtr> formulas;

  explicit Rig(uint64_t seed) : rng(seed) {
    // Four formulas, F0 to F3, are shared by pointer. The checks can then compare identity, and
    // the rearrange step can number them.
    for (int i = 0; i < 4; ++i)
      formulas.push_back(model::make_formula(model::Formula{"F" + std::to_string(i), {}, {}}));
  }
  // n must not be 0, as the remainder would divide by zero. Callers that pass the map's size test
  // for an empty map first.
  uint32_t pick(uint32_t n) { return uint32_t(rng() % n); }

  // One row in four falls in the last 70 of the sheet and the others in the first 260. Writes so
  // gather in a few bands, often hit the same places and come close to both edges.
  uint32_t row() {
    switch (pick(4)) {
      case 0:
        return core::kLastRow - pick(70);
      default:
        return pick(260);
    }
  }
  uint32_t col() { return pick(5) == 0 ? core::kLastCol - pick(4) : pick(12); }
  // The cell can come out with no value, formula or style. Writing such a cell counts as a
  // removal.
  Cell cell() {
    Cell c;
    switch (pick(5)) {
      case 0:
        break;  // Empty value
      case 1:
        c.value = Value::text("t" + std::to_string(pick(3)));
        break;
      default:
        c.value = Value::number(pick(1000));
        break;
    }
    if (pick(4) == 0) c.formula = formulas[pick(uint32_t(formulas.size()))];
    if (pick(3) == 0) c.style = pick(3);
    return c;
  }
  // The corners are sorted on each axis, so the rectangle covers at least one cell.
  RangeRef rect() {
    uint32_t r0 = row(), r1 = row(), c0 = col(), c1 = col();
    return RangeRef{{std::min(r0, r1), std::min(c0, c1)}, {std::max(r0, r1), std::max(c0, c1)}};
  }
};

// Empty cells are kept out of the map, which lets its size be compared with the store's len().
void ref_set(Reference& m, CellRef p, Cell c) {
  if (model::cell_is_empty(c))
    m.erase(p);
  else
    m[p] = std::move(c);
}

// Moves every cell selected by `moves` by the delta along one axis, taking all
// out before putting any back, as the store promises.
template <typename Pred>
void ref_shift(Reference& m, Pred moves, bool rows, int64_t delta) {
  std::vector<std::pair<CellRef, Cell>> taken;
  for (auto it = m.begin(); it != m.end();) {
    if (moves(it->first)) {
      taken.emplace_back(it->first, std::move(it->second));
      it = m.erase(it);
    } else {
      ++it;
    }
  }
  // The second pass keeps a cell from being moved twice: with a delta of +1, row 5 put on row 6
  // during the scan would be met there again.
  for (auto& [p, c] : taken) {
    // The sum is signed, so row 2 moved by -5 gives -3 and is discarded as off the sheet, not
    // wrapped to a huge row.
    int64_t v = int64_t(rows ? p.row : p.col) + delta;
    if (v < 0 || v > int64_t(rows ? core::kLastRow : core::kLastCol)) continue;
    CellRef q = p;
    (rows ? q.row : q.col) = uint32_t(v);
    // Replaces a cell that did not move. Two moved cells cannot meet, since they shift by the same
    // amount.
    m[q] = std::move(c);
  }
}

// Compares the store with the map by count, by a walk over the sheet, by a walk over columns 1 and
// 2 and by bounds. The walks run in step with the map, which relies on CellRef ordering by row and
// then column. Formulas are compared by pointer, so an equal formula in another object fails.
void expect_same(const CellStore& s, const Reference& m, const char* what) {
  ASSERT_EQ(s.len(), m.size()) << what;
  auto it = m.begin();
  for (auto [row, col, cell] : model::cells_in_range(s, kSheet)) {
    ASSERT_NE(it, m.end()) << what;
    ASSERT_EQ((CellRef{row, col}), it->first) << what;
    ASSERT_TRUE(model::cells_equal(cell.to_cell(), it->second)) << what << " at " << row << "," << col;
    ASSERT_EQ(cell.formula(), it->second.formula.get()) << what;
    ++it;
  }
  // Catches a walk that stops early, which the loop alone would accept.
  ASSERT_EQ(it, m.end()) << what;
  // A walk over a few columns skips formulas between the cells it meets.
  const RangeRef columns{{0, 1}, {core::kLastRow, 2}};
  auto in = m.begin();
  for (auto [row, col, cell] : model::cells_in_range(s, columns)) {
    while (in != m.end() && !columns.contains(in->first)) ++in;
    ASSERT_NE(in, m.end()) << what;
    ASSERT_EQ((CellRef{row, col}), in->first) << what;
    ASSERT_EQ(cell.formula(), in->second.formula.get()) << what << " at " << row << "," << col;
    ++in;
  }
  auto b = model::cells_bounds(s);
  ASSERT_EQ(b.has_value(), !m.empty());
  if (b) {
    uint32_t c0 = UINT32_MAX, c1 = 0;
    // The map is ordered by row first, so its ends give the row bounds, but the columns need a
    // scan.
    for (auto& [p, c] : m) c0 = std::min(c0, p.col), c1 = std::max(c1, p.col);
    EXPECT_EQ(*b, (RangeRef{{m.begin()->first.row, c0}, {m.rbegin()->first.row, c1}})) << what;
  }
}

class CellStoreRandom : public ::testing::TestWithParam<uint64_t> {};

// Applies 1500 random operations to the store and the map side by side and compares the two after
// each. Of 100 draws, 55 set, 15 remove, 5 take, 4 mutate, 8 rearrange, 8 shift and 5 compare
// snapshots.
TEST_P(CellStoreRandom, MatchesAnOrderedMapThroughEveryOperation) {
  Rig rig(GetParam());
  CellStore s;
  Reference m;
  CellStore snap;
  Reference snap_ref;
  for (int step = 0; step < 1500; ++step) {
    const uint32_t op = rig.pick(100);
    const char* what = "";
    if (op < 55) {
      what = "set";
      CellRef p{rig.row(), rig.col()};
      Cell c = rig.cell();
      // The map gets its copy first, because the store's call moves the cell away.
      ref_set(m, p, c);
      model::cell_store_set(s, p.row, p.col, std::move(c));
    } else if (op < 70) {
      what = "remove";
      CellRef p{rig.row(), rig.col()};
      if (rig.pick(2) && !m.empty()) {  // aim at a stored cell
        auto it = m.begin();
        std::advance(it, rig.pick(uint32_t(m.size())));
        p = it->first;
      }
      auto got = model::remove_cell(s, p.row, p.col);
      auto it = m.find(p);
      ASSERT_EQ(got.has_value(), it != m.end());
      if (got) {
        EXPECT_TRUE(model::cells_equal(*got, it->second));
        m.erase(it);
      }
    } else if (op < 75) {
      what = "take";
      RangeRef r = rig.rect();
      auto got = model::take_cells_in_range(s, r);
      // Counts the map's cells inside the rectangle in step with the result, so both the order and
      // the number must agree.
      size_t i = 0;
      for (auto it = m.begin(); it != m.end();) {
        if (r.contains(it->first)) {
          ASSERT_LT(i, got.size());
          EXPECT_EQ((CellRef{got[i].row, got[i].col}), it->first);
          ++i;
          it = m.erase(it);
        } else {
          ++it;
        }
      }
      EXPECT_EQ(i, got.size());
    } else if (op < 79) {
      what = "mutate";
      if (m.empty()) continue;
      auto it = m.begin();
      std::advance(it, rig.pick(uint32_t(m.size())));
      auto c = model::cell_mut(s, it->first.row, it->first.col);
      ASSERT_TRUE(c);
      // The value -1 keeps the cell from becoming empty, so the count stays the same even when its
      // formula is dropped below.
      c.value() = Value::number(-1);
      it->second.value = Value::number(-1);
      auto f = rig.pick(2) ? rig.formulas[0] : nullptr;
      c.set_formula(f);
      it->second.formula = f;
    } else if (op < 87) {
      what = "rearrange";
      // Rows of a block reordered (a sort) or compacted (duplicates dropped).
      // Now and then a long block, whose rows land thousands of rows away.
      const uint32_t length = rig.pick(10) == 0 ? 1 + rig.pick(20'000) : 1 + rig.pick(150);
      // The block is cut at the last row: starting three rows above it leaves at most four rows.
      const uint32_t first = rig.row(), n = std::min<uint32_t>(length, core::kLastRow - first + 1);
      uint32_t c0 = rig.col(), c1 = rig.col();
      if (c0 > c1) std::swap(c0, c1);
      std::vector<uint32_t> sources(n);
      for (uint32_t i = 0; i < n; ++i) sources[i] = i;
      if (rig.pick(2)) {
        std::shuffle(sources.begin(), sources.end(), rig.rng);
      } else {
        // Closes the gaps in place: 0, 1, 2, 3 with 1 dropped becomes 0, 2, 3 and a row without
        // source. kept does not pass i, so no unread entry is overwritten.
        uint32_t kept = 0;
        for (uint32_t i = 0; i < n; ++i)
          if (rig.pick(3)) sources[kept++] = i;
        for (uint32_t i = kept; i < n; ++i) sources[i] = model::kNoSourceRow;
      }
      // The moved formula names the move, so a wrong offset shows.
      auto index_of = [&](const model::FormulaPtr& f) {
        return size_t(std::find(rig.formulas.begin(), rig.formulas.end(), f) - rig.formulas.begin());
      };
      // Steps the formula's number by the distance moved, modulo 4: F1 moved three rows up or down
      // becomes F0.
      const model::FormulaMover move = [&](const model::FormulaPtr& f, int64_t rows) {
        return rig.formulas[(index_of(f) + size_t(rows < 0 ? -rows : rows)) % rig.formulas.size()];
      };
      // The block's old cells are lifted out first, so each target row reads the state before the
      // move although rows replace one another.
      std::map<uint32_t, std::vector<std::pair<uint32_t, Cell>>> span;  // by row offset
      for (auto it = m.begin(); it != m.end();) {
        const CellRef p = it->first;
        if (p.row >= first && p.row - first < n && p.col >= c0 && p.col <= c1) {
          span[p.row - first].emplace_back(p.col, std::move(it->second));
          it = m.erase(it);
        } else {
          ++it;
        }
      }
      std::vector<CellRef> want_changed;
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t from = sources[i] == model::kNoSourceRow ? UINT32_MAX : sources[i];
        // A row that stays is put back with its formulas untouched by move, yet its cells are
        // expected among the changed ones.
        if (from == i) {
          for (auto& [col, c] : span[i]) {
            m[{first + i, col}] = c;
            want_changed.push_back({first + i, col});
          }
          continue;
        }
        // A position counts as changed when it held a cell before or holds one now, so a cell
        // cleared without a replacement is listed too. The set lists a column once when both rows
        // have it.
        std::set<uint32_t> cols;
        for (auto& [col, c] : span[i]) cols.insert(col);
        if (from != UINT32_MAX)
          for (auto& [col, c] : span[from]) {
            Cell moved = c;
            if (moved.formula) moved.formula = move(moved.formula, int64_t(i) - int64_t(from));
            m[{first + i, col}] = moved;
            cols.insert(col);
          }
        for (uint32_t col : cols) want_changed.push_back({first + i, col});
      }
      std::vector<CellRef> changed;
      model::rearrange_rows(s, first, sources, c0, c1, &move, &changed);
      // Sorting both sides leaves the order of the report open, but a position reported twice
      // still fails.
      std::sort(changed.begin(), changed.end());
      std::sort(want_changed.begin(), want_changed.end());
      EXPECT_EQ(changed, want_changed);
    } else if (op < 95) {
      what = "shift";
      // Lies between -69 and 69 and leans negative, as half the draws add 4 at most.
      const int64_t delta = int64_t(rig.pick(2) ? rig.pick(70) : rig.pick(5)) - int64_t(rig.pick(70));
      const uint32_t a = rig.pick(3) ? rig.row() : rig.col(), b = rig.row();
      const uint32_t c_first = rig.col(), r_first = rig.row();
      switch (rig.pick(4)) {
        case 0:
          model::shift_columns_from(s, c_first, delta);
          ref_shift(
              m, [&](CellRef p) { return p.col >= c_first; }, false, delta);
          break;
        case 1:
          model::shift_rows_from(s, r_first, delta);
          ref_shift(
              m, [&](CellRef p) { return p.row >= r_first; }, true, delta);
          break;
        case 2: {
          model::shift_row_block_right(s, a, b, c_first, delta);
          // The store takes the two rows in either order, so the reference has to sort them
          // itself.
          uint32_t lo = std::min(a, b), hi = std::max(a, b);
          ref_shift(
              m, [&](CellRef p) { return p.row >= lo && p.row <= hi && p.col >= c_first; }, false, delta);
          break;
        }
        default: {
          uint32_t ca = rig.col(), cb = rig.col();
          model::shift_column_block_down(s, ca, cb, r_first, delta);
          uint32_t lo = std::min(ca, cb), hi = std::max(ca, cb);
          ref_shift(
              m, [&](CellRef p) { return p.col >= lo && p.col <= hi && p.row >= r_first; }, true, delta);
          break;
        }
      }
    } else {
      what = "snapshot";
      // The diff against the previous snapshot lists exactly the changed positions.
      auto diff = model::diff_cell_stores(snap, s);
      // First the old positions whose cell is gone or different, then the positions that are new
      // since the snapshot.
      std::vector<CellRef> want;
      for (auto& [p, c] : snap_ref) {
        auto it = m.find(p);
        if (it == m.end() || !model::cells_equal(c, it->second)) want.push_back(p);
      }
      for (auto& [p, c] : m)
        if (!snap_ref.count(p)) want.push_back(p);
      auto sorted = diff;
      std::sort(sorted.begin(), sorted.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(sorted, want);
      // The diff promises ascending order by band only, and row >> 6 is the band: row 130 lies in
      // band 2. Order within a band is left open here.
      for (size_t i = 1; i < diff.size(); ++i) EXPECT_LE(diff[i - 1].row >> 6, diff[i].row >> 6);
      snap = s;
      snap_ref = m;
    }
    expect_same(s, m, what);
    // A fatal assertion in expect_same leaves just that function, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
  }
  // Every write after the last snapshot went to private bands.
  expect_same(snap, snap_ref, "snapshot kept");
}

INSTANTIATE_TEST_SUITE_P(Seeds, CellStoreRandom, ::testing::Values(1, 2, 3, 4, 5, 6));

}  // namespace

/*
 * Pins the cell store's behaviour case by case: which writes store, replace or remove a cell, how
 * cells fall into bands of 64 rows, and how walks, shifts, copies and diffs treat them. Small
 * helpers build number cells and read a store back as positions and numbers, so that expected
 * results can stand in tables. Values are often derived from the position, which shows where a
 * cell came from. Copies share bands until one side writes, so several tests keep a copy and check
 * that it did not change.
 */
#include "model/cell_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "model/band.h"
#include "model/cell_store_diff.h"
#include "model/cell_walk.h"
#include "model/formula_walk.h"

namespace {

using core::CellRef;
using core::RangeRef;
using core::Value;
using model::Cell;
using model::CellStore;

Cell num(double x, uint32_t style = 0) { return Cell{Value::number(x), nullptr, style}; }

RangeRef rect(uint32_t r0, uint32_t c0, uint32_t r1, uint32_t c1) { return RangeRef{{r0, c0}, {r1, c1}}; }

// The positions keep the order of the walk, so comparing them checks the order as well as the
// content. Without a rectangle the whole sheet is read.
std::vector<CellRef> positions(const CellStore& s, RangeRef r = rect(0, 0, core::kLastRow, core::kLastCol)) {
  std::vector<CellRef> out;
  for (auto [row, col, cell] : model::cells_in_range(s, r)) out.push_back({row, col});
  return out;
}

// Gives -1 where no cell is stored.
double number_at(const CellStore& s, uint32_t row, uint32_t col) {
  auto c = model::find_cell(s, row, col);
  return c ? c.value().as_number() : -1;
}

TEST(CellStore, EmptyCellRemovesThePositionAndNeverCreatesABand) {
  CellStore s;
  // True although nothing is stored: the result tells that the position lies on the sheet, not
  // that a cell was kept. Positions off the sheet give false.
  EXPECT_TRUE(model::cell_store_set(s, 5, 5, Cell{}));
  EXPECT_EQ(s.len(), 0u);
  EXPECT_EQ(s.band_count_for_testing(), 0u);

  model::cell_store_set(s, 5, 5, num(1));
  model::cell_store_set(s, 5, 6, num(2));
  EXPECT_EQ(s.len(), 2u);
  // Writing an empty cell over a stored one removes it. Its neighbour in the same row and band has
  // to stay.
  model::cell_store_set(s, 5, 5, Cell{});
  EXPECT_EQ(s.len(), 1u);
  EXPECT_FALSE(model::find_cell(s, 5, 5));
  EXPECT_EQ(number_at(s, 5, 6), 2);

  // A style alone, or a formula with an Empty value, is not empty.
  model::cell_store_set(s, 7, 0, Cell{Value(), nullptr, 3});
  model::cell_store_set(s, 7, 1, model::Cell{{}, model::make_formula(model::Formula{"A1", {}, {}})});
  EXPECT_EQ(s.len(), 3u);
  EXPECT_TRUE(model::find_cell(s, 7, 0));
  // Being stored and having content differ: the cell with just a style is found by a lookup, but
  // content takes a value or a formula.
  EXPECT_FALSE(model::cell_has_content(s, 7, 0));
  EXPECT_TRUE(model::cell_has_content(s, 7, 1));
}

TEST(CellStore, ReplacingKeepsTheCountAndRemovingTheLastCellDropsTheBand) {
  CellStore s;
  model::cell_store_set(s, 10, 2, num(1));
  model::cell_store_set(s, 10, 2, num(9, 4));
  EXPECT_EQ(s.len(), 1u);
  EXPECT_EQ(model::find_cell(s, 10, 2).style(), 4u);
  auto removed = model::remove_cell(s, 10, 2);
  ASSERT_TRUE(removed);
  // The removed cell comes back with what the second write left there, 9 and not 1.
  EXPECT_EQ(removed->value.as_number(), 9);
  EXPECT_EQ(s.len(), 0u);
  EXPECT_EQ(s.band_count_for_testing(), 0u);
  EXPECT_FALSE(model::cells_bounds(s));
  EXPECT_FALSE(model::remove_cell(s, 10, 2));
}

TEST(CellStore, BandsHoldSixtyFourRows) {
  struct Case {
    uint32_t row;
    uint32_t band;
  } cases[] = {{0, 0}, {63, 0}, {64, 1}, {127, 1}, {128, 2}, {core::kLastRow, core::kLastRow / 64}};
  // A new store for each row, so the count of one band can only come from that row's write.
  for (const auto& c : cases) {
    CellStore s;
    model::cell_store_set(s, c.row, 0, num(1));
    EXPECT_TRUE(s.band(c.band)) << c.row;
    EXPECT_EQ(s.band_count_for_testing(), 1u);
  }
  CellStore s;
  // Written out of order: 60 and 63 go to band 0, 64 and 70 to band 1. The walk below has to cross
  // from row 63 to 64 without a break.
  for (uint32_t r : {70u, 60u, 63u, 64u}) model::cell_store_set(s, r, 1, num(r));
  EXPECT_EQ(s.band_count_for_testing(), 2u);
  std::vector<CellRef> want = {{60, 1}, {63, 1}, {64, 1}, {70, 1}};
  EXPECT_EQ(positions(s, rect(60, 0, 70, 5)), want);
}

// Rows and formulas are found by their distance from the band's first one
// when a column is filled, and by a search when that distance points at
// another position: rows missing, several formulas in a row, a row before
// the first.
TEST(CellStore, FindsCellsAndFormulasOfFilledAndGappedBands) {
  // Three different formulas are used in turn, so a lookup that lands one formula off returns a
  // wrong pointer and fails.
  std::vector<model::FormulaPtr> formulas;
  for (int i = 0; i < 3; ++i)
    formulas.push_back(model::make_formula(model::Formula{"F" + std::to_string(i), {}, {}}));
  struct Case {
    const char* name;
    std::vector<CellRef> numbers;
    std::vector<CellRef> formula_cells;
  } cases[] = {
      {"filled column", {{64, 0}, {65, 0}, {66, 0}, {67, 0}}, {{64, 1}, {65, 1}, {66, 1}, {67, 1}}},
      {"gaps", {{66, 0}, {70, 0}, {71, 0}, {127, 0}}, {{66, 1}, {71, 1}, {127, 1}}},
      {"two formulas a row", {{64, 0}, {65, 0}, {66, 0}}, {{64, 1}, {64, 2}, {65, 2}, {66, 1}, {66, 2}}},
      {"formulas from a later row", {{64, 0}, {65, 0}, {66, 0}, {67, 0}}, {{65, 1}, {66, 1}, {67, 1}}},
  };
  for (const Case& c : cases) {
    CellStore s;
    std::map<std::pair<uint32_t, uint32_t>, const model::Formula*> want;
    // The value names the position: row 64, column 0 holds 640. Columns stay below 10, so no two
    // positions share a value.
    for (const CellRef& at : c.numbers) model::cell_store_set(s, at.row, at.col, num(at.row * 10 + at.col));
    for (size_t i = 0; i < c.formula_cells.size(); ++i) {
      const CellRef& at = c.formula_cells[i];
      const model::FormulaPtr& f = formulas[i % formulas.size()];
      model::cell_store_set(s, at.row, at.col, Cell{Value::number(at.row * 10 + at.col), f, 0});
      want[{at.row, at.col}] = f.get();
    }
    // Starts four rows before band 1 and ends two rows after it, so rows before the first, in the
    // gaps and past the last are asked for too. Column 3 holds nothing in any case.
    for (uint32_t row = 60; row < 130; ++row) {
      for (uint32_t col = 0; col < 4; ++col) {
        // A plain search of the case's lists gives the expected answer, independent of how a band
        // finds its rows.
        const bool stored = std::count(c.numbers.begin(), c.numbers.end(), CellRef{row, col}) != 0 ||
                            want.count({row, col}) != 0;
        EXPECT_EQ(number_at(s, row, col), stored ? double(row * 10 + col) : -1.0)
            << c.name << " " << row << "," << col;
        auto found = model::find_cell(s, row, col);
        const auto it = want.find({row, col});
        EXPECT_EQ(found && found.has_formula() ? found.formula() : nullptr,
                  it != want.end() ? it->second : nullptr)
            << c.name << " " << row << "," << col;
      }
    }
  }
}

// A walk finds each formula of a band whatever it was told to expect: in
// order, each cell asked twice, with a hint from elsewhere or past the end,
// and none at a cell without one.
TEST(CellStore, FormulasOfAWalkAreFoundWhateverTheHint) {
  std::vector<model::FormulaPtr> formulas;
  for (int i = 0; i < 4; ++i)
    formulas.push_back(model::make_formula(model::Formula{"F" + std::to_string(i), {}, {}}));
  const std::vector<CellRef> formula_cells = {{64, 1}, {64, 2}, {64, 5}, {65, 2}, {67, 0}, {67, 1}, {67, 3}};
  CellStore s;
  std::map<std::pair<uint32_t, uint32_t>, const model::Formula*> want;
  // Column 4 gets plain numbers, so the walk also meets stored cells without a formula. Row 66 has
  // nothing but such a number.
  for (uint32_t row = 64; row < 68; ++row) model::cell_store_set(s, row, 4, num(row));
  for (size_t i = 0; i < formula_cells.size(); ++i) {
    const CellRef& at = formula_cells[i];
    model::cell_store_set(s, at.row, at.col, Cell{Value::number(1), formulas[i % formulas.size()], 0});
    want[{at.row, at.col}] = formulas[i % formulas.size()].get();
  }
  // This refers to the band inside the store, so s must not be written while the lookups below use
  // it.
  const model::Band& band = *s.band(model::band_of_row(64));
  // next is the hint. It belongs to the caller and carries over from one lookup of a walk to the
  // next.
  auto found = [&](uint32_t row, uint32_t col, size_t& next) {
    const model::FormulaPtr* f = model::formula_in_walk(band, row, col, next);
    return f ? f->get() : nullptr;
  };
  // The band has seven formulas, numbered 0 to 6, so 7 is just past the end and 1000 far beyond
  // it.
  for (const size_t start : {size_t(0), size_t(3), size_t(6), size_t(7), size_t(1000)}) {
    size_t next = start;
    for (uint32_t row = 64; row < 68; ++row)
      for (uint32_t col = 0; col < 6; ++col) {
        const auto it = want.find({row, col});
        const model::Formula* expected = it != want.end() ? it->second : nullptr;
        // The second question shows that finding a formula does not make the next lookup of the
        // same cell miss it.
        for (int ask = 0; ask < 2; ++ask)
          EXPECT_EQ(found(row, col, next), expected) << "from " << start << " at " << row << "," << col;
      }
  }
  // Out of order, each with a hint of its own.
  for (const size_t hint : {size_t(0), size_t(2), size_t(5), size_t(9)})
    for (const auto& [at, f] : want) {
      size_t next = hint;
      EXPECT_EQ(found(at.first, at.second, next), f) << at.first << "," << at.second << " hint " << hint;
    }
}

TEST(CellStore, PositionsOutsideTheSheetAreNotStored) {
  CellStore s;
  // A refused write returns false and adds nothing, so the count further down is 1, from the cell
  // in the sheet's last corner.
  EXPECT_FALSE(model::cell_store_set(s, core::kMaxRows, 0, num(1)));
  EXPECT_FALSE(model::cell_store_set(s, 0, core::kMaxCols, num(1)));
  EXPECT_TRUE(model::cell_store_set(s, core::kLastRow, core::kLastCol, num(1)));
  EXPECT_EQ(s.len(), 1u);
  // Reading off the sheet is a plain miss, also for the largest row number the type can hold.
  EXPECT_FALSE(model::find_cell(s, UINT32_MAX, 0));
}

TEST(CellStore, WalksVisitOnlyTheRectangleInRowMajorOrder) {
  CellStore s;
  // Written out of order, across three bands.
  for (CellRef p : {CellRef{130, 4}, CellRef{2, 9}, CellRef{2, 1}, CellRef{64, 3}, CellRef{2, 5},
                    CellRef{63, 0}, CellRef{130, 0}, CellRef{64, 2}})
    model::cell_store_set(s, p.row, p.col, num(p.row * 100 + p.col));
  struct Case {
    RangeRef r;
    std::vector<CellRef> want;
  } cases[] = {
      {rect(0, 0, 200, 20), {{2, 1}, {2, 5}, {2, 9}, {63, 0}, {64, 2}, {64, 3}, {130, 0}, {130, 4}}},
      {rect(2, 2, 64, 4), {{64, 2}, {64, 3}}},
      {rect(3, 0, 129, 20), {{63, 0}, {64, 2}, {64, 3}}},
      {rect(65, 0, 129, 20), {}},
      {rect(2, 5, 2, 5), {{2, 5}}},
      {rect(2, 1, 2, 5), {{2, 1}, {2, 5}}},
      {rect(0, 10, 200, 20), {}},
      {rect(64, 3, 130, 3), {{64, 3}}},
  };
  // A rectangle is not a run of cells from corner to corner: the one from 2,2 to 64,4 leaves out
  // 2,5 and 63,0, which lie between its corners in row-major order. The column limits apply in
  // each row.
  for (const auto& c : cases) EXPECT_EQ(positions(s, c.r), c.want) << core::range_ref_text(c.r);

  // Values come with the positions.
  for (auto [row, col, cell] : model::cells_in_range(s, rect(0, 0, 200, 20)))
    EXPECT_EQ(cell.value().as_number(), row * 100 + col);
}

TEST(CellStore, ReversedRectangleYieldsNothing) {
  CellStore s;
  model::cell_store_set(s, 5, 5, num(1));
  // Rows are reversed here and columns in the next check. Cell 5,5 lies between the corners both
  // times, so the result shows that the walk does not sort them; a caller with reversed corners
  // has to do so first.
  EXPECT_TRUE(positions(s, RangeRef{{9, 0}, {0, 9}}).empty());
  EXPECT_TRUE(positions(s, RangeRef{{0, 9}, {9, 0}}).empty());
}

TEST(CellStore, BoundsCoverEveryStoredCellIncludingStyleOnlyOnes) {
  CellStore s;
  model::cell_store_set(s, 100, 7, num(1));
  model::cell_store_set(s, 3, 12, Cell{Value(), nullptr, 2});
  model::cell_store_set(s, 70, 2, num(1));
  auto b = model::cells_bounds(s);
  ASSERT_TRUE(b);
  // No cell sits on the top left or bottom right corner. Row 3 and column 12 come from the cell
  // with just a style, row 100 from one number and column 2 from the other.
  EXPECT_EQ(*b, rect(3, 2, 100, 12));
}

TEST(CellStore, CopySharesBandsAndAWriteCopiesOnlyItsBand) {
  CellStore a;
  // A step of seven rows puts cells into each of bands 0 to 4, so every index compared below has a
  // band.
  for (uint32_t r = 0; r < 64 * 5; r += 7) model::cell_store_set(a, r, r % 11, num(r));
  CellStore b = a;
  for (uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(a.shares_band_for_testing(b, i));

  // Row 130 lies in band 2, which holds rows 128 to 191. The position was free, so the copy ends
  // up one cell longer than the source.
  model::cell_store_set(b, 130, 3, num(-1));
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(a.shares_band_for_testing(b, i), i != 2) << i;
  EXPECT_FALSE(model::find_cell(a, 130, 3));
  EXPECT_EQ(number_at(b, 130, 3), -1);
  EXPECT_EQ(a.len() + 1, b.len());
  EXPECT_EQ(model::diff_cell_stores(a, b), (std::vector<CellRef>{{130, 3}}));
  EXPECT_TRUE(model::diff_cell_stores(a, a).empty());
}

TEST(CellStore, MissesNeverCopyASharedBand) {
  CellStore a;
  model::cell_store_set(a, 1, 1, num(1));
  CellStore b = a;
  // Band 0 holds 1,1 alone. A missing column, a missing row and a rectangle that meets no cell
  // must all be recognised before the band is made private, or a mere miss would cost a copy.
  EXPECT_FALSE(model::remove_cell(b, 1, 2));
  EXPECT_FALSE(model::remove_cell(b, 2, 1));
  EXPECT_FALSE(model::cell_mut(b, 1, 2));
  // Spans all 64 rows of the band but no stored column, so overlapping the band's rows is not
  // reason enough to copy it.
  EXPECT_TRUE(model::take_cells_in_range(b, rect(0, 5, 63, 9)).empty());
  EXPECT_TRUE(a.shares_band_for_testing(b, 0));

  // A hit does copy, and leaves the source alone.
  auto m = model::cell_mut(b, 1, 1);
  ASSERT_TRUE(m);
  m.value() = Value::number(5);
  // Asking for a handle on a stored cell makes the band private, so the write of 5 does not reach
  // the source.
  EXPECT_FALSE(a.shares_band_for_testing(b, 0));
  EXPECT_EQ(number_at(a, 1, 1), 1);
  EXPECT_EQ(number_at(b, 1, 1), 5);
}

TEST(CellStore, FormulasTravelWithTheirCells) {
  auto f1 = model::make_formula(model::Formula{"A1+1", {}, {}});
  auto f2 = model::make_formula(model::Formula{"B2*2", {}, {}});
  CellStore s;
  model::cell_store_set(s, 4, 3, Cell{Value::number(2), f1, 0});
  model::cell_store_set(s, 4, 1, num(7));
  model::cell_store_set(s, 4, 2, Cell{Value(), f2, 1});
  // The row was filled in the order of columns 3, 1, 2. Later cells landed before earlier ones,
  // and each must still find its own formula.
  EXPECT_EQ(model::find_cell(s, 4, 3).formula(), f1.get());
  EXPECT_EQ(model::find_cell(s, 4, 2).formula(), f2.get());
  EXPECT_FALSE(model::find_cell(s, 4, 1).has_formula());

  // Replacing a formula cell by a constant drops the formula, and back.
  model::cell_store_set(s, 4, 3, num(3));
  EXPECT_FALSE(model::find_cell(s, 4, 3).has_formula());
  // Dropping the formula of column 3 must not disturb that of column 2 in the same row.
  EXPECT_EQ(model::find_cell(s, 4, 2).formula(), f2.get());
  model::cell_store_set(s, 4, 1, Cell{Value(), f1, 0});
  EXPECT_EQ(model::find_cell(s, 4, 1).formula(), f1.get());

  auto m = model::cell_mut(s, 4, 2);
  m.set_formula(nullptr);
  EXPECT_FALSE(model::find_cell(s, 4, 2).has_formula());
  // The same handle is used again after the formula was dropped. The cell kept its style 1 in
  // between, so it had not become empty.
  m.set_formula(f1);
  EXPECT_EQ(model::find_cell(s, 4, 2).formula(), f1.get());

  auto taken = model::remove_cell(s, 4, 1);
  ASSERT_TRUE(taken);
  // Both 4,1 and 4,2 held f1 at this point. The removed cell takes its pointer along, and the
  // other one keeps its own.
  EXPECT_EQ(taken->formula, f1);
  EXPECT_EQ(model::find_cell(s, 4, 2).formula(), f1.get());
}

TEST(CellStore, TakeCellsInRangeRemovesAndReturnsThemInOrder) {
  CellStore s;
  for (uint32_t r : {1u, 65u, 66u})
    for (uint32_t c : {0u, 2u, 4u}) model::cell_store_set(s, r, c, num(r * 10 + c));
  // Takes columns 2 and 4 of rows 1 and 65. Column 0 stays, and so does row 66, although it shares
  // band 1 with row 65.
  auto taken = model::take_cells_in_range(s, rect(1, 1, 65, 4));
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[0].row, 1u);
  EXPECT_EQ(taken[0].col, 2u);
  EXPECT_EQ(taken[3].row, 65u);
  EXPECT_EQ(taken[3].col, 4u);
  // Row 65, column 4 was stored as 65 * 10 + 4.
  EXPECT_EQ(taken[3].cell.value.as_number(), 654);
  EXPECT_EQ(s.len(), 5u);
  std::vector<CellRef> want = {{1, 0}, {65, 0}, {66, 0}, {66, 2}, {66, 4}};
  EXPECT_EQ(positions(s), want);
}

TEST(CellStore, TakeFromASharedBandLeavesTheSourceWhole) {
  auto f = model::make_formula(model::Formula{"A1+1", {}, {}});
  CellStore a;
  for (uint32_t r : {1u, 2u, 3u})
    for (uint32_t c : {0u, 2u, 4u})
      model::cell_store_set(a, r, c, Cell{Value::number(r * 10 + c), c == 2 ? f : nullptr, c});
  CellStore b = a;
  // Hits 2,2 and 3,2, both with a formula. The copy keeps one formula of three, in row 1, which
  // must still belong to its cell afterwards.
  auto taken = model::take_cells_in_range(b, rect(2, 1, 3, 2));
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].cell.formula, f);
  EXPECT_EQ(taken[1].cell.value.as_number(), 32);
  // Styles were set to the column number, so a style taken from a neighbouring cell would show.
  EXPECT_EQ(taken[1].cell.style, 2u);
  EXPECT_EQ(a.len(), 9u);
  EXPECT_EQ(number_at(a, 2, 2), 22);
  EXPECT_EQ(b.len(), 7u);
  EXPECT_FALSE(model::find_cell(b, 3, 2));
  // The cells left behind keep their formulas and styles.
  EXPECT_EQ(model::find_cell(b, 1, 2).formula(), f.get());
  EXPECT_EQ(model::find_cell(b, 3, 4).style(), 4u);
  EXPECT_EQ(model::diff_cell_stores(a, b), (std::vector<CellRef>{{2, 2}, {3, 2}}));
}

// One move: the cells stored beforehand, the shift to run and the full content expected afterwards
// in row-major order. The shift is a plain function pointer, so the lambdas in the table cannot
// capture anything.
struct ShiftCase {
  const char* name;
  std::vector<CellRef> before;
  void (*shift)(CellStore&);
  std::vector<std::pair<CellRef, double>> after;  // position and the value (old row*100000+col)
};

// Encodes where a cell started: row 5, column 4 gives 500004. Found again after a move, the value
// tells which cell arrived.
double tag(CellRef p) { return p.row * 100000.0 + p.col; }

TEST(CellStore, ShiftsMoveCellsAndDiscardThoseLeavingTheSheet) {
  const uint32_t L = core::kLastCol, R = core::kLastRow;
  // The first case loses one cell of five: column L - 1 moved by 2 passes the last column. Cells
  // at columns 1 and 2 stay, as they lie before the first moving column 3.
  ShiftCase cases[] = {
      {"columns from 3 by +2",
       {{0, 1}, {0, 3}, {0, L - 1}, {5, 2}, {5, 4}},
       [](CellStore& s) { model::shift_columns_from(s, 3, 2); },
       {{{0, 1}, tag({0, 1})}, {{0, 5}, tag({0, 3})}, {{5, 2}, tag({5, 2})}, {{5, 6}, tag({5, 4})}}},
      {"columns from 3 by -2 replaces cells that did not move",
       {{0, 1}, {0, 2}, {0, 3}, {0, 4}},
       [](CellStore& s) { model::shift_columns_from(s, 3, -2); },
       {{{0, 1}, tag({0, 3})}, {{0, 2}, tag({0, 4})}}},
      {"columns from 0 by -1 drops column 0",
       {{3, 0}, {3, 1}},
       [](CellStore& s) { model::shift_columns_from(s, 0, -1); },
       {{{3, 0}, tag({3, 1})}}},
      {"rows from 1 by -2 drops row 1",
       {{0, 0}, {1, 0}, {2, 0}, {70, 3}},
       [](CellStore& s) { model::shift_rows_from(s, 1, -2); },
       {{{0, 0}, tag({2, 0})}, {{68, 3}, tag({70, 3})}}},
      {"rows from 0 by +1 drops the last row and crosses bands",
       {{63, 1}, {R, 0}, {R - 1, 5}},
       [](CellStore& s) { model::shift_rows_from(s, 0, 1); },
       {{{64, 1}, tag({63, 1})}, {{R, 5}, tag({R - 1, 5})}}},
      {"rows moving by whole bands keep every cell",
       {{0, 0}, {1, 1}, {64, 2}, {200, 3}},
       [](CellStore& s) { model::shift_rows_from(s, 1, 64); },
       {{{0, 0}, tag({0, 0})}, {{65, 1}, tag({1, 1})}, {{128, 2}, tag({64, 2})}, {{264, 3}, tag({200, 3})}}},
      {"row block given as 9 and 5 moves rows 5 to 9 only",
       {{4, 3}, {5, 3}, {9, 3}, {10, 3}, {7, 1}},
       [](CellStore& s) { model::shift_row_block_right(s, 9, 5, 2, 1); },
       {{{4, 3}, tag({4, 3})},
        {{5, 4}, tag({5, 3})},
        {{7, 1}, tag({7, 1})},
        {{9, 4}, tag({9, 3})},
        {{10, 3}, tag({10, 3})}}},
      {"column block moves down within its columns",
       {{2, 1}, {2, 2}, {3, 3}, {5, 2}, {1, 2}},
       [](CellStore& s) { model::shift_column_block_down(s, 2, 1, 2, 3); },
       {{{1, 2}, tag({1, 2})},
        {{3, 3}, tag({3, 3})},
        {{5, 1}, tag({2, 1})},
        {{5, 2}, tag({2, 2})},
        {{8, 2}, tag({5, 2})}}},
      {"column block moving up discards what leaves the sheet",
       {{0, 0}, {1, 0}, {3, 0}},
       [](CellStore& s) { model::shift_column_block_down(s, 0, 0, 1, -2); },
       {{{0, 0}, tag({0, 0})}, {{1, 0}, tag({3, 0})}}},
      {"column block moving up replaces a cell that did not move",
       {{0, 0}, {2, 0}, {2, 1}},
       [](CellStore& s) { model::shift_column_block_down(s, 0, 0, 2, -2); },
       {{{0, 0}, tag({2, 0})}, {{2, 1}, tag({2, 1})}}},
  };
  for (const auto& c : cases) {
    CellStore s;
    for (CellRef p : c.before) model::cell_store_set(s, p.row, p.col, num(tag(p)));
    // The copy shares its bands with s, so a shift that changed a shared band in place would show
    // up in the checks on it below.
    CellStore before = s;
    c.shift(s);
    std::vector<std::pair<CellRef, double>> got;
    for (auto [row, col, cell] : model::cells_in_range(s, rect(0, 0, R, L)))
      got.push_back({{row, col}, cell.value().as_number()});
    // Compares the whole sequence, so a cell left at its old place fails just like a missing one.
    EXPECT_EQ(got, c.after) << c.name;
    EXPECT_EQ(s.len(), c.after.size()) << c.name;
    // The copy taken before the move still holds the old cells.
    EXPECT_EQ(before.len(), c.before.size()) << c.name;
    for (CellRef p : c.before) EXPECT_EQ(number_at(before, p.row, p.col), tag(p)) << c.name;
  }
}

TEST(CellStoreDiff, ListsChangedCellsByBandThenCellsOnlyInTheSecond) {
  CellStore a;
  model::cell_store_set(a, 1, 1, num(1));
  model::cell_store_set(a, 2, 2, num(2));
  model::cell_store_set(a, 3, 3, num(3));
  model::cell_store_set(a, 200, 0, num(4));
  CellStore b = a;
  model::cell_store_set(b, 0, 9, num(9));     // only in b, before the others
  model::cell_store_set(b, 2, 2, num(2, 7));  // style only
  model::remove_cell(b, 3, 3);                // only in a
  model::cell_store_set(b, 199, 0, num(5));   // other band, only in b
  // Within band 0 the cells of the first store come before those found only in the second, so 0,9
  // follows 3,3 despite its smaller row. 199,0 is in band 3 and comes last. The untouched 1,1 and
  // 200,0 are absent.
  std::vector<CellRef> want = {{2, 2}, {3, 3}, {0, 9}, {199, 0}};
  EXPECT_EQ(model::diff_cell_stores(a, b), want);

  // Equal content in separate bands is no difference.
  CellStore c, d;
  model::cell_store_set(c, 5, 5, Cell{Value::text("x"), nullptr, 1});
  model::cell_store_set(d, 5, 5, Cell{Value::text("x"), nullptr, 1});
  EXPECT_TRUE(model::diff_cell_stores(c, d).empty());
  // NaN never equals NaN.
  model::cell_store_set(c, 6, 6, num(std::nan("")));
  model::cell_store_set(d, 6, 6, num(std::nan("")));
  EXPECT_EQ(model::diff_cell_stores(c, d), (std::vector<CellRef>{{6, 6}}));
}

TEST(CellStoreDiff, FormulasCompareByTextTreeAndArray) {
  // This is the tree of the text 1, so it agrees with that text and contradicts the text 2.
  auto tree = std::make_shared<formula::Expr>(formula::Expr::number(1));
  // Each call builds a new formula object, so equal pointers cannot settle the comparison; where
  // both sides have a tree, they share this one.
  auto make = [&](std::string text, bool with_tree, std::optional<RangeRef> array = {}) {
    return model::make_formula(model::Formula{std::move(text), array, with_tree ? tree : nullptr});
  };
  struct Case {
    const char* name;
    model::FormulaPtr x, y;
    bool differ;
  } cases[] = {
      {"same text, no trees", make("1", false), make("1", false), false},
      {"same text, equal trees", make("1", true), make("1", true), false},
      // A formula without its tree stands for the parse of its text.
      {"only one has a tree, its text's", make("1", true), make("1", false), false},
      {"only one has a tree, not its text's", make("2", true), make("2", false), true},
      {"different text", make("1", false), make("2", false), true},
      {"different array", make("1", false, rect(0, 0, 1, 1)), make("1", false), true},
      {"formula against none", make("1", false), nullptr, true},
  };
  for (const auto& c : cases) {
    CellStore a, b;
    // Value and style are the same on both sides, so a listed cell can only come from the
    // formulas.
    model::cell_store_set(a, 0, 0, Cell{Value::number(1), c.x, 0});
    model::cell_store_set(b, 0, 0, Cell{Value::number(1), c.y, 0});
    EXPECT_EQ(model::diff_cell_stores(a, b).size(), c.differ ? 1u : 0u) << c.name;
  }
}

}  // namespace

// Rows are found at their distance from the first row when a band has no
// gaps; with gaps, before the first row or past the last, the answer is
// still that of a search.
TEST(CellStore, BandRowsAreFoundWithAndWithoutGaps) {
  // Each set is in ascending order and stays within one band. The reference search needs the
  // order, and the base computed from the first row needs the single band.
  const std::vector<std::vector<uint32_t>> row_sets = {{0, 1, 2, 3}, {64, 65, 66}, {3, 4, 5, 9, 10},
                                                       {0, 2, 4, 6}, {7},          {1, 2, 3, 62, 63}};
  for (const std::vector<uint32_t>& rows : row_sets) {
    model::Band band;
    for (uint32_t r : rows) band.set(r, 2, num(r));
    // First row of the band: a set starting at row 7 gives 0, one starting at 64 gives 64.
    const uint32_t base = rows.front() / 64 * 64;
    for (uint32_t row = base; row < base + 64; ++row) {
      // The answer is an index among the stored rows and not a row number: with rows 3, 4, 5, 9,
      // 10, asking for row 7 gives 3, the index of row 9.
      const size_t want = size_t(std::lower_bound(rows.begin(), rows.end(), row) - rows.begin());
      EXPECT_EQ(band.lower_row(row), want) << "row " << row << " of a band starting at " << rows.front();
      const bool held = want < rows.size() && rows[want] == row;
      // A miss gives the number of stored rows, one past the last index: 5 for row 7 in that set.
      // A caller has to compare with the count before using the result as an index.
      EXPECT_EQ(band.find_row(row), held ? want : rows.size()) << "row " << row;
    }
  }
}

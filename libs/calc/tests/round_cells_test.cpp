// The round's cell set: key sorting against a plain sort, slot lookups and
// rectangle queries against brute force, and the round context's deferral of
// deep on-demand computations.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "calc/cell_key_sort.h"
#include "calc/program_cache.h"
#include "calc/recalc_context.h"
#include "calc/round_cells.h"
#include "model/formula_tree.h"
#include "recalc_fixture.h"

namespace {

using calc::CellKey;
using recalc_test::Doc;

TEST(CellKeySort, MatchesAComparisonSort) {
  // The fixed seed repeats the same keys on each run, so a failure can be reproduced.
  std::mt19937_64 rng(7);
  struct Case {
    size_t count;
    uint32_t max_row;
    uint32_t max_col;
    uint64_t sheets;
    bool out_of_bounds;
  };
  // The limits are inclusive. The case of 100 keys has only 6 * 6 * 2 = 72 possible cells, so
  // duplicates are certain, and the last case goes past the sheet's 1048576 rows and 16384
  // columns.
  const Case cases[] = {{0, 10, 10, 1, false},          {1, 10, 10, 1, false},
                        {100, 5, 5, 2, false},          {5000, 1048575, 16383, 3, false},
                        {5000, 50, 3, 1, false},        {70000, 1048575, 16383, 40, false},
                        {5000, 2000000, 70000, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<CellKey> keys;
    for (size_t i = 0; i < c.count; ++i)
      keys.push_back(CellKey{rng() % c.sheets, uint32_t(rng() % (uint64_t(c.max_row) + 1)),
                             uint32_t(rng() % (uint64_t(c.max_col) + 1))});
    // A sheet index of 2 to the power 40 doesn't fit in 32 bits, so a sort that packs keys tightly
    // must notice it and still order them correctly.
    if (c.out_of_bounds && !keys.empty()) keys[0].sheet = uint64_t(1) << 40;
    std::vector<CellKey> expected = keys;
    std::sort(expected.begin(), expected.end());
    // std::unique drops only neighbouring duplicates, which is why the sort has to come first.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    calc::sort_unique_cell_keys(keys);
    EXPECT_EQ(keys, expected);
  }
}

TEST(RoundCells, FindsExactlyTheFormulaCellsOfTheRound) {
  std::mt19937 rng(11);
  Doc d;
  d.add_sheet("Two");
  std::set<CellKey> formulas;
  std::vector<CellKey> keys;
  for (int i = 0; i < 3000; ++i) {
    const CellKey k{rng() % 2, uint32_t(rng() % 5000), uint32_t(rng() % 300)};
    const bool formula = rng() % 3 != 0;
    model::cell_store_set(d.sheet_mut(k.sheet).cells, k.row, k.col,
                          recalc_test::typed_cell(formula ? "=1+1" : "5"));
    // The same cell can be drawn twice and the last write wins, so a constant written over a
    // formula must take its key out of the set again.
    if (formula)
      formulas.insert(k);
    else
      formulas.erase(k);
    // Keys of constants are kept too, and find has to report no slot for them.
    keys.push_back(k);
  }
  keys.push_back(CellKey{2, 0, 0});     // no such sheet
  keys.push_back(CellKey{0, 6000, 0});  // no such cell
  calc::sort_unique_cell_keys(keys);
  const calc::RoundCells cells(d.wb, keys);
  // Equal sizes must be certain before std::equal, which would otherwise read past the end of the
  // shorter set.
  ASSERT_EQ(cells.size(), formulas.size());
  EXPECT_TRUE(std::equal(cells.keys().begin(), cells.keys().end(), formulas.begin()));
  for (const CellKey& k : keys) {
    const uint32_t slot = cells.find(k.sheet, k.row, k.col);
    if (formulas.count(k) != 0) {
      ASSERT_NE(slot, calc::kNoSlot);
      EXPECT_EQ(cells.key(slot), k);
    } else {
      EXPECT_EQ(slot, calc::kNoSlot);
    }
  }

  for (int i = 0; i < 300; ++i) {
    // Index 2 names no sheet, so about a third of the queries must come back with nothing.
    const uint64_t sheet = rng() % 3;
    const uint32_t r1 = rng() % 5200, c1 = rng() % 320;
    const core::RangeRef rect{{r1, c1}, {r1 + uint32_t(rng() % 700), c1 + uint32_t(rng() % 40)}};
    std::vector<uint32_t> got;
    cells.slots_in(sheet, rect, got);
    std::vector<uint32_t> want;
    // Slots are collected in ascending order and compared as lists, so slots_in has to return them
    // in that order as well.
    for (uint32_t s = 0; s < cells.size(); ++s) {
      const CellKey& k = cells.key(s);
      if (k.sheet == sheet && rect.contains(core::CellRef{k.row, k.col})) want.push_back(s);
    }
    EXPECT_EQ(got, want);
  }
}

// A round large enough to be placed on several threads, of every kind of
// formula cell: formulas that compile, trees kept, trees shared with the
// cells they were filled from, legacy arrays, texts parsed only now and
// texts that do not parse (left out of the round). Each slot comes out as
// one thread places it, with caches still empty and with the caches the
// first placing filled.
TEST(RoundCells, SeveralThreadsPlaceTheCellsAsOneThreadDoes) {
  constexpr uint32_t kRows = 30000;
  Doc d;
  // The cells in column C are all printed from this one shape, moved down by their row index: the
  // cell at r = 4 stands for =A5*3-B5.
  const model::Formula filled = model::formula_from_text("=A1*3-B1");
  std::set<CellKey> unparsable;
  for (uint32_t r = 0; r < kRows; ++r) {
    model::Sheet& sheet = d.sheet_mut();
    const std::string n = std::to_string(r + 1);
    model::sheet_set_cell(sheet, r, 0, recalc_test::typed_cell(n));
    model::sheet_set_cell(sheet, r, 1, recalc_test::typed_cell("=A" + n + "*2+1"));
    model::sheet_set_cell(
        sheet, r, 2,
        model::Cell{{}, model::make_formula(model::Formula::printed(filled.shape, int32_t(r), 0))});
    model::Formula odd;
    // Column D cycles through the kinds of formula, with remainders 4 and 5 both getting the SUM.
    // Texts ending in a plus sign don't parse and are noted, so that the expected count can leave
    // them out.
    switch (r % 6) {
      case 0:
        odd = model::formula_from_text("=INDIRECT(\"A" + n + "\")&\"!\"");
        break;
      case 1:
        odd = model::formula_from_text("=A" + n + ":A" + std::to_string(r + 2) + "*2");
        odd.set_array(core::RangeRef{{r, 3}, {r, 3}});
        break;
      case 2:
        odd = model::Formula("A" + n + "+3");
        break;
      case 3:
        odd = model::Formula("A" + n + "+");
        unparsable.insert(CellKey{0, r, 3});
        break;
      default:
        odd = model::formula_from_text("=SUM(A1:A" + n + ")");
        break;
    }
    model::sheet_set_cell(sheet, r, 3, model::Cell{{}, model::make_formula(std::move(odd))});
  }
  // Going row by row on one sheet gives keys that are already sorted and free of duplicates.
  std::vector<CellKey> keys;
  for (uint32_t r = 0; r < kRows; ++r)
    for (uint32_t c = 0; c < 4; ++c) keys.push_back(CellKey{0, r, c});

  // Each placing has its own cache, so neither can profit from what the other has stored.
  calc::ProgramCache one_cache, several_cache;
  calc::RoundCells one, several;
  // The second pass assigns to the same objects again, so old slots must be replaced and not added
  // to.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "empty caches" : "filled caches");
    one.assign(d.wb, keys, &one_cache, 1);
    several.assign(d.wb, keys, &several_cache, 4);
    ASSERT_EQ(several.size(), one.size());
    // Column A holds constants, which leaves three formula columns. One row in six has an
    // unparsable text: 30000 * 3 - 5000 = 85000.
    ASSERT_EQ(one.size(), kRows * 3 - unparsable.size());
    for (uint32_t slot = 0; slot < one.size(); ++slot) {
      const CellKey& k = one.key(slot);
      ASSERT_EQ(several.key(slot), k);
      ASSERT_EQ(several.find(k.sheet, k.row, k.col), slot);
      EXPECT_EQ(several.shape_offsets(slot), one.shape_offsets(slot));
      // A slot may have no program, but then it must lack one in both placings, and numbers is
      // read only where a program exists.
      ASSERT_EQ(several.program(slot) != nullptr, one.program(slot) != nullptr) << slot;
      if (one.program(slot) != nullptr) EXPECT_EQ(several.numbers(slot), one.numbers(slot));
      const model::Formula& f = *model::find_cell(d.sheet().cells, k.row, k.col).formula();
      // A formula with a shape must yield the very same tree object in both, so addresses are
      // compared. Formulas held only as text are left out of this check.
      if (f.shape != nullptr) EXPECT_EQ(&several.tree(slot), &one.tree(slot)) << slot;
      const core::RangeRef* area = one.array_area(slot);
      const core::RangeRef* several_area = several.array_area(slot);
      ASSERT_EQ(several_area != nullptr, area != nullptr) << slot;
      if (area != nullptr) EXPECT_EQ(*several_area, *area);
    }
    for (const CellKey& k : unparsable) EXPECT_EQ(several.find(k.sheet, k.row, k.col), calc::kNoSlot);
  }
}

// Rows whose chains, read to the right, are deeper than computations may
// nest, all read by one cell that comes first.
void fan_of_deep_chains(Doc& d, int rows, int cols) {
  d.put("A1", "=B1:B" + std::to_string(rows));
  for (int r = 1; r <= rows; ++r) {
    // Each cell is its right neighbour plus 1 and the last column is 0, so the value in column
    // index c is cols - c. A1 reads column B, where every chain is at its deepest.
    for (int c = 1; c < cols; ++c)
      d.put(core::column_letters(c) + std::to_string(r),
            "=" + core::column_letters(c + 1) + std::to_string(r) + "+1");
    d.put(core::column_letters(cols) + std::to_string(r), "0");
  }
}

TEST(RecalcContext, RestartsStayFewWhenTheIndexOrdersTheRound) {
  constexpr int kRows = 120, kCols = 60;
  // With chains no deeper than the nesting limit no computation would need a restart, and the
  // counts below would prove nothing.
  static_assert(kCols > int(calc::kMaxNestedComputations));
  Doc d;
  fan_of_deep_chains(d, kRows, kCols);
  calc::rebuild_dependency_index(d.state, d.wb);
  std::vector<CellKey> keys;
  for (const auto& entry : d.state.index.formulas) keys.push_back(entry.first);
  calc::sort_unique_cell_keys(keys);
  const calc::RoundCells cells(d.wb, keys);

  for (bool with_index : {false, true}) {
    SCOPED_TRACE(with_index);
    uint64_t rng = 1;
    // A new context for each pass starts without results, so the run with the index can't reuse
    // those of the run without it.
    calc::RecalcContext context(d.wb, cells, rng, 45000);
    if (with_index) context.set_dependency_index(&d.state.index);
    // Slots are computed in key order, so A1 comes first and pulls in all 120 chains before any
    // cell of theirs has a result.
    for (uint32_t slot = 0; slot < cells.size(); ++slot) context.compute(slot);
    EXPECT_EQ(context.result_count(), cells.size());
    EXPECT_TRUE(context.circular.empty());
    const uint32_t b7 = cells.find(0, 6, 1);
    ASSERT_TRUE(context.computed(b7));
    // B has column index 1, so B7 is 60 - 1 = 59, the number of links in its chain.
    EXPECT_EQ(context.result(b7).as_number(), kCols - 1);
    // Both runs reach the same results; only the restarts differ. Without the index there is at
    // least one for each row, while with it the count must stay below 10 however many rows there
    // are in this sheet.
    if (with_index)
      EXPECT_LT(context.restarted_count_for_testing(), 10u);
    else
      EXPECT_GE(context.restarted_count_for_testing(), uint64_t(kRows));
  }
}

}  // namespace

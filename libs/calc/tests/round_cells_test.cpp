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
#include "calc/recalc_context.h"
#include "calc/round_cells.h"
#include "recalc_fixture.h"

namespace {

using calc::CellKey;
using recalc_test::Doc;

TEST(CellKeySort, MatchesAComparisonSort) {
  std::mt19937_64 rng(7);
  struct Case {
    size_t count;
    uint32_t max_row;
    uint32_t max_col;
    uint64_t sheets;
    bool out_of_bounds;
  };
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
    if (c.out_of_bounds && !keys.empty()) keys[0].sheet = uint64_t(1) << 40;
    std::vector<CellKey> expected = keys;
    std::sort(expected.begin(), expected.end());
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
    if (formula)
      formulas.insert(k);
    else
      formulas.erase(k);
    keys.push_back(k);
  }
  keys.push_back(CellKey{2, 0, 0});     // no such sheet
  keys.push_back(CellKey{0, 6000, 0});  // no such cell
  calc::sort_unique_cell_keys(keys);
  const calc::RoundCells cells(d.wb, keys);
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
    const uint64_t sheet = rng() % 3;
    const uint32_t r1 = rng() % 5200, c1 = rng() % 320;
    const core::RangeRef rect{{r1, c1}, {r1 + uint32_t(rng() % 700), c1 + uint32_t(rng() % 40)}};
    std::vector<uint32_t> got;
    cells.slots_in(sheet, rect, got);
    std::vector<uint32_t> want;
    for (uint32_t s = 0; s < cells.size(); ++s) {
      const CellKey& k = cells.key(s);
      if (k.sheet == sheet && rect.contains(core::CellRef{k.row, k.col})) want.push_back(s);
    }
    EXPECT_EQ(got, want);
  }
}

// Rows whose chains, read to the right, are deeper than computations may
// nest, all read by one cell that comes first.
void fan_of_deep_chains(Doc& d, int rows, int cols) {
  d.put("A1", "=B1:B" + std::to_string(rows));
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c < cols; ++c)
      d.put(core::column_letters(c) + std::to_string(r),
            "=" + core::column_letters(c + 1) + std::to_string(r) + "+1");
    d.put(core::column_letters(cols) + std::to_string(r), "0");
  }
}

TEST(RecalcContext, RestartsStayFewWhenTheIndexOrdersTheRound) {
  constexpr int kRows = 120, kCols = 60;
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
    calc::RecalcContext context(d.wb, cells, rng, 45000);
    if (with_index) context.set_dependency_index(&d.state.index);
    for (uint32_t slot = 0; slot < cells.size(); ++slot) context.compute(slot);
    EXPECT_EQ(context.result_count(), cells.size());
    EXPECT_TRUE(context.circular.empty());
    const uint32_t b7 = cells.find(0, 6, 1);
    ASSERT_TRUE(context.computed(b7));
    EXPECT_EQ(context.result(b7).as_number(), kCols - 1);
    if (with_index)
      EXPECT_LT(context.restarted_count_for_testing(), 10u);
    else
      EXPECT_GE(context.restarted_count_for_testing(), uint64_t(kRows));
  }
}

}  // namespace

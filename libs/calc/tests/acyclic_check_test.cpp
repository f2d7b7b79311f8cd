// The cycle test of a load: formula cells and the rectangles they read,
// each rectangle walked once however many formulas read it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/acyclic_check.h"
#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;

struct Cell {
  const char* a1;
  const char* input;
  uint64_t sheet = 0;
};

bool acyclic(const std::vector<Cell>& cells, uint64_t budget = calc::kAcyclicStepBudget) {
  Doc d;
  d.add_sheet("Two");
  for (const Cell& c : cells) d.put(c.a1, c.input, c.sheet);
  calc::rebuild_dependency_index(d.state, d.wb);
  return calc::formulas_acyclic(d.state.index, budget);
}

TEST(AcyclicCheck, FindsCyclesThroughCellsAndRanges) {
  struct Case {
    const char* name;
    std::vector<Cell> cells;
    bool acyclic;
  };
  const std::vector<Case> cases = {
      {"no formulas", {{"A1", "1"}}, true},
      {"chain", {{"A1", "1"}, {"B1", "=A1+1"}, {"C1", "=B1+1"}, {"D1", "=C1*2"}}, true},
      {"two cells", {{"A1", "=B1"}, {"B1", "=A1"}}, false},
      {"self", {{"A1", "=A1+1"}}, false},
      {"range holding its reader", {{"A5", "=SUM(A1:A10)"}}, false},
      {"range of formulas, acyclic",
       {{"A1", "=1"}, {"A2", "=A1+1"}, {"A3", "=A2+1"}, {"B1", "=SUM(A1:A3)"}, {"B2", "=SUM(A1:A3)+B1"}},
       true},
      {"cycle through a range read twice",
       {{"A1", "=1"}, {"A2", "=B2"}, {"B1", "=SUM(A1:A3)"}, {"B2", "=SUM(A1:A3)"}},
       false},
      {"ranges on another sheet",
       {{"A1", "=SUM(Two!A1:A3)"}, {"A2", "=COUNT(Two!A1:A3)"}, {"A1", "=5", 1}, {"A2", "=A1+1", 1}},
       true},
      {"cycle across sheets", {{"A1", "=SUM(Two!A1:A3)"}, {"A2", "=Sheet1!A1", 1}}, false},
      {"whole column", {{"B1", "=SUM(A:A)"}, {"A7", "=C1"}, {"C1", "=5"}}, true},
      {"whole column, cycle", {{"B1", "=SUM(A:A)"}, {"A7", "=B1"}}, false},
      // A formula in an earlier row but a later column.
      {"up and right", {{"B1", "=1"}, {"A2", "=B1"}}, true},
      {"up and right, then down and left", {{"B1", "=1"}, {"A2", "=B1"}, {"C2", "=A9+1"}, {"A9", "=A2"}}, true},
      {"down and right", {{"A1", "=B2*2"}, {"B2", "=C3"}, {"C3", "=5"}}, true},
      {"down and right, cycle", {{"A1", "=B2*2"}, {"B2", "=C3"}, {"C3", "=A1"}}, false},
      {"later cell holding no formula", {{"A1", "=B5"}, {"B1", "=1"}, {"B9", "=2"}}, true},
      {"later cell holding a constant", {{"A1", "=B5"}, {"B1", "=1"}, {"B5", "7"}, {"B9", "=B1"}}, true},
      {"whole row", {{"B2", "=SUM(1:1)"}, {"C1", "=5"}}, true},
      {"whole row, cycle", {{"B2", "=SUM(1:1)"}, {"C1", "=B2"}}, false},
      {"range reaching below its reader", {{"C2", "=SUM(A1:B3)+D1"}, {"A3", "=1"}, {"D1", "=2"}}, true},
      {"range reaching below its reader, cycle", {{"C2", "=SUM(A1:B3)+D1"}, {"A3", "=C2"}, {"D1", "=2"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(acyclic(c.cells), c.acyclic);
  }
}

TEST(AcyclicCheck, GivesUpPastItsBudget) {
  const std::vector<Cell> cells = {{"A1", "1"}, {"B1", "=A1+1"}, {"C1", "=B1+1"}, {"D1", "=C1*2"}};
  EXPECT_TRUE(acyclic(cells, 100));
  EXPECT_FALSE(acyclic(cells, 3));
}

// Every row sums a column of formula cells: a reader-by-reader walk would
// meet rows x rows cells; this walks the column once.
TEST(AcyclicCheck, RangeReadByEveryRowIsWalkedOnce) {
  Doc d;
  constexpr int kRows = 2000;
  for (int r = 1; r <= kRows; ++r) {
    const std::string row = std::to_string(r);
    d.put("A" + row, "=" + row + "*2");
    d.put("B" + row, "=SUM($A$1:$A$" + std::to_string(kRows) + ")+A" + row);
  }
  calc::rebuild_dependency_index(d.state, d.wb);
  // Steps: each formula, each of its areas and each cell of the one column.
  EXPECT_TRUE(calc::formulas_acyclic(d.state.index, 20 * kRows));
}

}  // namespace

namespace {

// Checks formulas in parts joined in order, as a load does on several
// threads: the answer and the budget are those of one check over them all.
TEST(PrecedentOrderCheck, PartsJoinedAnswerAsOneCheck) {
  using calc::CellKey;
  using calc::RefArea;
  calc::FormulaRowBounds bounds;
  for (uint32_t row = 0; row < 4; ++row) bounds.add(CellKey{0, row, 1});
  const auto holds_formula = [](const CellKey&) { return true; };
  // B(r) reads B(r-1): up, so both orders prove it; B1 reading B4 fails the
  // rows-first order and, in the same column, the columns-first one too.
  const auto up = [](uint32_t row) { return std::vector<RefArea>{RefArea::cell(0, row - 1, 1)}; };
  const std::vector<RefArea> down = {RefArea::cell(0, 3, 1)};
  struct Case {
    const char* name;
    bool later_reads_down;
    uint64_t budget;
    bool proven;
  };
  // Each formula takes 3 steps an order: together 9, each part at most 6.
  const Case cases[] = {
      {"all up", false, calc::kAcyclicStepBudget, true},
      {"a later formula reads down", true, calc::kAcyclicStepBudget, false},
      {"past the budget only together", false, 8, false},
      {"within the budget together", false, 9, true},
  };
  for (const Case& c : cases) {
    calc::PrecedentOrderCheck whole(bounds, c.budget), first(bounds, c.budget), second(bounds, c.budget);
    const std::vector<RefArea> a1 = up(1), a2 = up(2), a3 = c.later_reads_down ? down : up(3);
    whole.check(CellKey{0, 1, 1}, a1, holds_formula);
    first.check(CellKey{0, 1, 1}, a1, holds_formula);
    for (auto [row, areas] : {std::pair{2u, &a2}, std::pair{3u, &a3}}) {
      whole.check(CellKey{0, row, 1}, *areas, holds_formula);
      second.check(CellKey{0, row, 1}, *areas, holds_formula);
    }
    EXPECT_TRUE(first.proven()) << c.name;
    EXPECT_EQ(whole.proven(), c.proven) << c.name;
    first.join(second);
    EXPECT_EQ(first.proven(), c.proven) << c.name;
  }
}

}  // namespace

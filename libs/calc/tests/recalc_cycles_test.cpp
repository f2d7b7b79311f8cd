// Circular references and deep chains: real cycles show #CIRC! and are
// listed, chains of any depth without a cycle compute exactly (also on a
// worker thread with a small stack), and iterative calculation repeats
// cycles until they settle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc_test_support.h"
#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;
using recalc_test::key;

std::string a(int row) { return "A" + std::to_string(row); }

bool listed(const Doc& d, const char* cell) {
  const auto& list = d.state.circular_cells;
  return std::find(list.begin(), list.end(), key(cell)) != list.end();
}

TEST(RecalcCycles, CircularCellsShowCircAndAreListed) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> cells;
    std::vector<std::pair<const char*, const char*>> shown;
    std::vector<const char*> listed;
  };
  const Case cases[] = {
      {"self", {{"A1", "=A1+1"}}, {{"A1", "#CIRC!"}}, {"A1"}},
      {"pair", {{"A1", "=B1+1"}, {"B1", "=A1+1"}}, {{"A1", "#CIRC!"}, {"B1", "#CIRC!"}}, {"A1"}},
      {"reader of a cycle",
       {{"A1", "=B1"}, {"B1", "=A1"}, {"C1", "=A1+1"}, {"D1", "=5*2"}},
       {{"C1", "#CIRC!"}, {"D1", "10"}},
       {"A1"}},
      {"cycle behind a reader",
       {{"A1", "=B2+1"}, {"B2", "=C3"}, {"C3", "=B2"}},
       {{"A1", "#CIRC!"}, {"B2", "#CIRC!"}},
       {"B2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d;
    for (const auto& [cell, input] : c.cells) d.put(cell, input);
    d.recalc_all();
    for (const auto& [cell, text] : c.shown) EXPECT_EQ(d.shown(cell), text) << cell;
    for (const char* cell : c.listed) EXPECT_TRUE(listed(d, cell)) << cell;
    EXPECT_FALSE(listed(d, "D1"));
  }
}

TEST(RecalcCycles, BreakingACycleClearsTheList) {
  Doc d;
  d.put("A1", "=B1+1");
  d.put("B1", "=A1+1");
  d.recalc_all();
  ASSERT_FALSE(d.state.circular_cells.empty());
  d.edit("B1", "5");
  EXPECT_EQ(d.shown("A1"), "6");
  EXPECT_TRUE(d.state.circular_cells.empty());
}

// Each row reads the next one, and the first row is computed first: the
// whole chain has to be computed before the first cell can finish.
void reading_next_row(Doc& d, int rows, bool close_cycle) {
  for (int r = 1; r < rows; ++r) d.put(a(r), "=" + a(r + 1) + "+1");
  d.put(a(rows), close_cycle ? "=A1+1" : "0");
}

TEST(RecalcCycles, DeepChainWithoutCycleComputesExactly) {
  for (int rows : {2100, 30000}) {
    SCOPED_TRACE(rows);
    Doc d;
    reading_next_row(d, rows, false);
    d.recalc_all();
    EXPECT_EQ(d.shown("A1"), std::to_string(rows - 1));
    EXPECT_EQ(d.shown(a(rows / 2)), std::to_string(rows - rows / 2));
    EXPECT_TRUE(d.state.circular_cells.empty());
    EXPECT_EQ(d.state.evaluated_count, uint64_t(rows - 1));

    d.edit(a(rows), "10");
    EXPECT_EQ(d.shown("A1"), std::to_string(rows + 9));
    EXPECT_TRUE(d.state.circular_cells.empty());
  }
}

TEST(RecalcCycles, LongCycleIsStillACycle) {
  Doc d;
  reading_next_row(d, 5000, true);
  d.recalc_all();
  EXPECT_EQ(d.shown("A1"), "#CIRC!");
  EXPECT_EQ(d.shown("A2500"), "#CIRC!");
  EXPECT_EQ(d.shown("A5000"), "#CIRC!");
  EXPECT_TRUE(listed(d, "A1"));
}

TEST(RecalcCycles, ManyDeepChainsBehindOneReader) {
  // A1 spills the first column of 300 rows, each the head of a chain 70
  // columns long that reads to its right.
  Doc d;
  constexpr int kRows = 300, kCols = 70;
  d.put("A1", "=B1:B" + std::to_string(kRows));
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c < kCols; ++c) {
      const std::string here = std::string(core::column_letters(c)) + std::to_string(r);
      const std::string next = std::string(core::column_letters(c + 1)) + std::to_string(r);
      d.put(here, "=" + next + "+1");
    }
    d.put(std::string(core::column_letters(kCols)) + std::to_string(r), std::to_string(r));
  }
  d.recalc_all();
  EXPECT_TRUE(d.state.circular_cells.empty());
  for (int r : {1, 2, 150, kRows}) EXPECT_EQ(d.shown(a(r)), std::to_string(r + kCols - 1)) << r;
}

TEST(RecalcCycles, DeepChainOfNestedFormulasOnAWorkerThread) {
  // Each row reads the next through parentheses; the deepest case nests
  // every formula almost as far as the parser allows, on a 1 MiB stack.
  struct Case {
    int rows;
    int parens;
    size_t stack;
  };
  for (const Case c : {Case{6000, 40, 2 << 20}, Case{1500, 250, 1 << 20}}) {
    SCOPED_TRACE(c.parens);
    Doc d;
    for (int r = 1; r < c.rows; ++r)
      d.put(a(r), "=" + std::string(c.parens, '(') + a(r + 1) + std::string(c.parens, ')') + "+1");
    d.put(a(c.rows), "1");
    calc_test::run_with_stack(c.stack, [&] { d.recalc_all(); });
    EXPECT_EQ(d.shown("A1"), std::to_string(c.rows));
    EXPECT_TRUE(d.state.circular_cells.empty());
  }
}

TEST(RecalcCycles, IterativeCalculationSettles) {
  Doc d;
  d.wb.calc.iterative = true;
  d.put("A1", "=B1/2+1");
  d.put("B1", "=A1");
  d.recalc_all();
  EXPECT_TRUE(d.state.circular_cells.empty());
  EXPECT_NEAR(d.at("A1").as_number(), 2.0, 0.002);
  EXPECT_NEAR(d.at("B1").as_number(), 2.0, 0.004);
}

TEST(RecalcCycles, IterationPassesFollowMaxIterations) {
  struct Case {
    uint32_t max_iterations;
    int recalcs;
    double expect;
  };
  // A counter that reads itself: each pass adds one, and never settles.
  const Case cases[] = {{1, 1, 1}, {1, 3, 3}, {100, 1, 100}, {7, 2, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.max_iterations << " x " << c.recalcs);
    Doc d;
    d.wb.calc.iterative = true;
    model::set_max_iterations(d.wb.calc, c.max_iterations);
    d.put("A1", "=A1+1");
    for (int i = 0; i < c.recalcs; ++i) d.recalc_all();
    EXPECT_EQ(d.at("A1").as_number(), c.expect);
  }
}

TEST(RecalcCycles, IterativeRingLongerThanTheNestingLimit) {
  // A1 reads A2, ..., A100 reads A1. The first pass reads A1's stored value
  // (none: 0) where the ring closes, whatever the computations in between.
  Doc d;
  d.wb.calc.iterative = true;
  model::set_max_iterations(d.wb.calc, 1);
  reading_next_row(d, 100, true);
  d.recalc_all();
  EXPECT_EQ(d.shown("A100"), "1");
  EXPECT_EQ(d.shown("A50"), "51");
  EXPECT_EQ(d.shown("A1"), "100");

  model::set_max_iterations(d.wb.calc, 3);
  d.recalc_all();  // three more passes around the ring, from the stored 100
  EXPECT_EQ(d.shown("A1"), "400");
}

TEST(RecalcCycles, IterativeCycleReadsStoredValueFirst) {
  Doc d;
  d.wb.calc.iterative = true;
  model::set_max_iterations(d.wb.calc, 1);
  d.put_computed("A1", "=B1+1", recalc_test::num(10));
  d.put("B1", "=A1+1");
  d.recalc_all();
  // B1 reads A1 while A1 is computing: A1's stored 10.
  EXPECT_EQ(d.shown("B1"), "11");
  EXPECT_EQ(d.shown("A1"), "12");
}

}  // namespace

// Large workbooks and the random sequence: a running total down a million
// rows computes its exact final value, and random numbers continue from one
// recalculation to the next from the same starting state for every document.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calc/calc_context.h"
#include "calc/calc_state.h"
#include "formula/expr.h"
#include "functions/registry.h"
#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;
using recalc_test::key;

formula::Expr cell_ref(uint32_t row, uint32_t col) {
  return formula::Expr::ref(
      formula::Reference{{}, {formula::Area::Kind::Cell, {row, col, false, false}, {}}});
}

// C1 holds 1 and each later row adds its B cell (1) to the row above. The
// trees are built directly, as a file reader sharing them would, so that the
// test spends its time calculating rather than parsing.
void running_total(Doc& d, uint32_t rows) {
  model::Sheet& sheet = d.sheet_mut();
  model::cell_store_set(sheet.cells, 0, 2, model::Cell{recalc_test::num(1), nullptr, 0});
  for (uint32_t r = 1; r < rows; ++r) {
    model::cell_store_set(sheet.cells, r, 1, model::Cell{recalc_test::num(1), nullptr, 0});
    auto tree = std::make_shared<const formula::Expr>(
        formula::Expr::binary(formula::BinaryOp::Add, cell_ref(r - 1, 2), cell_ref(r, 1)));
    // Row r is printed as r + 1.
    model::Formula f{"C" + std::to_string(r) + "+B" + std::to_string(r + 1), std::nullopt, std::move(tree)};
    model::cell_store_set(sheet.cells, r, 2, model::Cell{{}, model::make_formula(std::move(f))});
  }
}

TEST(RecalcScale, MillionRowRunningTotal) {
  constexpr uint32_t kRows = 1'000'000;
  Doc d;
  running_total(d, kRows);
  d.recalc_all();
  EXPECT_EQ(d.shown("C" + std::to_string(kRows)), std::to_string(kRows));
  EXPECT_EQ(d.shown("C500000"), "500000");
  EXPECT_TRUE(d.state.circular_cells.empty());
  EXPECT_EQ(d.state.evaluated_count, kRows - 1);

  d.edit("B2", "1001");  // every later total moves by 1000
  EXPECT_EQ(d.shown("C" + std::to_string(kRows)), std::to_string(kRows + 1000));
  EXPECT_EQ(d.state.evaluated_count, kRows - 1);
}

TEST(RecalcScale, RandomSequenceStartsTheSameAndContinues) {
  // The generator a new document lends its first round.
  calc::CalcState fresh = calc::new_calc_state();
  uint64_t state = fresh.rng_state;
  EXPECT_EQ(state, 0x9e3779b97f4a7c15ull);
  EXPECT_DOUBLE_EQ(calc::next_random(state), 0.052790873358508184);

  Doc first, second;
  for (Doc* d : {&first, &second}) {
    d->put("A1", "=RAND()");
    d->recalc_all();
  }
  EXPECT_DOUBLE_EQ(first.at("A1").as_number(), 0.052790873358508184);
  EXPECT_EQ(first.at("A1"), second.at("A1"));
  // The next calculation continues the sequence instead of starting over.
  uint64_t expected_state = 0x9e3779b97f4a7c15ull;
  calc::next_random(expected_state);
  const double expected_second = calc::next_random(expected_state);
  first.edit("B1", "1");  // RAND is volatile: any edit computes it again
  EXPECT_DOUBLE_EQ(first.at("A1").as_number(), expected_second);
  EXPECT_EQ(first.state.rng_state, expected_state);
}

}  // namespace

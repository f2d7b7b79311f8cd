// Calculate Now: every formula is computed with the index the edits kept,
// which is rebuilt only when it cannot be current; names changed without an
// edit are followed.

#include <gtest/gtest.h>

#include <string>

#include "calc/dependency_index.h"
#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;

// A1 feeds a chain, B9 a sum over the chain; Manual mode leaves them stale
// after A1 changes.
void stale_doc(Doc& d) {
  d.put("A1", "1");
  for (int r = 2; r <= 8; ++r) d.put("A" + std::to_string(r), "=A" + std::to_string(r - 1) + "*2");
  d.put("B9", "=SUM(A1:A8)");
  d.recalc_all();
  d.wb.calc.mode = model::CalcMode::Manual;
  d.edit("A1", "3");
}

TEST(CalculateNow, ComputesEveryFormulaWithTheKeptIndex) {
  Doc d;
  stale_doc(d);
  ASSERT_EQ(d.shown("B9"), "255");
  const calc::RefArea* areas = d.state.index.areas.data();
  calc::calculate_now(d.state, d.wb);
  EXPECT_EQ(d.shown("A8"), "384");
  EXPECT_EQ(d.shown("B9"), "765");
  EXPECT_EQ(d.state.evaluated_count, 8u);
  EXPECT_EQ(d.state.index.areas.data(), areas) << "the index was rebuilt";
}

TEST(CalculateNow, FollowsANameChangedWithoutAnEdit) {
  Doc d;
  recalc_test::rate_doc(d);
  d.wb.names.mut()[0].formula = "Sheet1!$A$2";
  calc::calculate_now(d.state, d.wb);
  EXPECT_EQ(d.shown("B1"), "40");
  d.edit("A1", "1");  // B1 no longer reads A1, as the index knows already
  EXPECT_EQ(d.state.evaluated_count, 0u);
  d.edit("A2", "5");
  EXPECT_EQ(d.shown("B1"), "10");
}

TEST(CalculateNow, RebuildsAnIndexThatMissesAFormula) {
  Doc d;
  stale_doc(d);
  d.put("C1", "=B9+1");  // stored past the edits: the index does not hold it
  calc::calculate_now(d.state, d.wb);
  EXPECT_EQ(d.shown("B9"), "765");
  EXPECT_EQ(d.shown("C1"), "766");
  d.wb.calc.mode = model::CalcMode::Automatic;
  d.edit("A1", "1");
  EXPECT_EQ(d.shown("C1"), "256") << "the rebuilt index holds C1";
}

}  // namespace

#include "calc/dependent_set.h"

#include <gtest/gtest.h>

#include <set>

#include "index_test_util.h"

namespace {

using calc::CellKey;
using calc::DependentSet;

std::set<CellKey> members(const DependentSet& s) { return std::set<CellKey>(s.begin(), s.end()); }

TEST(DependentSet, AgreesWithAnOrderedSetAcrossEverySize) {
  // Sizes swing from empty through the inline members, a vector and a
  // position map, and back.
  calc_test::Random rng(3);
  DependentSet s;
  std::set<CellKey> model;
  for (int step = 0; step < 20000; ++step) {
    const uint32_t range = step % 4000 < 2000 ? 3 : 90;  // few keys, then many
    const CellKey k{0, rng.below(range), rng.below(2)};
    if (rng.below(2)) {
      EXPECT_EQ(s.insert(k), model.insert(k).second);
    } else {
      EXPECT_EQ(s.erase(k), model.erase(k) == 1);
    }
    ASSERT_EQ(s.size(), model.size());
    ASSERT_EQ(members(s), model) << step;
    EXPECT_EQ(s.contains(CellKey{0, 1, 0}), model.count(CellKey{0, 1, 0}) == 1);
  }
}

TEST(DependentSet, CopiesAreIndependentAndCompareByMembers) {
  DependentSet a;
  for (uint32_t r = 0; r < 50; ++r) a.insert(CellKey{1, r, 0});
  DependentSet b = a;
  EXPECT_TRUE(a == b);
  b.erase(CellKey{1, 7, 0});
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a.contains(CellKey{1, 7, 0}));
  DependentSet c;
  for (uint32_t r = 50; r-- > 0;) c.insert(CellKey{1, r, 0});  // another order
  EXPECT_TRUE(a == c);
}

}  // namespace

/*
 * Checks a set of 32-bit keys against std::set as the model: random inserts and erases must agree
 * in return value, size and members. Further tests cover copying, equality and moving, reading
 * contents through members() so that iteration order does not matter.
 */
#include "calc/dependent_set.h"

#include <gtest/gtest.h>

#include <set>

#include "index_test_util.h"

namespace {

using calc::DependentSet;

std::set<uint32_t> members(const DependentSet& s) { return std::set<uint32_t>(s.begin(), s.end()); }

TEST(DependentSet, AgreesWithAnOrderedSetAcrossEverySize) {
  // Sizes swing from empty through the inline members, a vector and a
  // position map, and back.
  calc_test::Random rng(3);
  DependentSet s;
  std::set<uint32_t> model;
  for (int step = 0; step < 20000; ++step) {
    // With k at most 2 * (range - 1) + 1, keys run from 0 to 5 in the first half of a cycle and
    // from 0 to 179 in the second.
    const uint32_t range = step % 4000 < 2000 ? 3 : 90;  // few keys, then many
    const uint32_t k = rng.below(range) * 2 + rng.below(2);
    if (rng.below(2)) {
      EXPECT_EQ(s.insert(k), model.insert(k).second);
    } else {
      EXPECT_EQ(s.erase(k), model.erase(k) == 1);
    }
    ASSERT_EQ(s.size(), model.size());
    ASSERT_EQ(members(s), model) << step;
    EXPECT_EQ(s.contains(2), model.count(2) == 1);
  }
}

TEST(DependentSet, CopiesAreIndependentAndCompareByMembers) {
  DependentSet a;
  for (uint32_t r = 0; r < 50; ++r) a.insert(r);
  DependentSet b = a;
  EXPECT_TRUE(a == b);
  b.erase(7);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a.contains(7));
  DependentSet c;
  for (uint32_t r = 50; r-- > 0;) c.insert(r);  // another order
  EXPECT_TRUE(a == c);
}

TEST(DependentSet, MovesCarryTheMembersAndTakesSixteenBytes) {
  static_assert(sizeof(DependentSet) == 16);
  for (uint32_t n : {0u, 3u, 4u, 40u}) {
    DependentSet a;
    for (uint32_t r = 0; r < n; ++r) a.insert(r * 3);
    const std::set<uint32_t> want = members(a);
    DependentSet b = std::move(a);
    EXPECT_EQ(members(b), want) << n;
    EXPECT_TRUE(a.empty()) << n;
    DependentSet c;
    c.insert(5);
    // The target already holds 5, which is no multiple of 3, so a member left behind by the
    // assignment would show in the comparison.
    c = std::move(b);
    EXPECT_EQ(members(c), want) << n;
  }
}

}  // namespace

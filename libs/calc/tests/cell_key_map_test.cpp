/*
 * Checks CellKeyMap, first through fixed calls with known answers, then by applying the same
 * random edits to it and to a std::map and comparing the two. Erased keys come back often in the
 * random run, so lookups must get past old tombstones while the table grows. The last test covers
 * address stability after a reserve.
 */
#include "calc/cell_key_map.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "index_test_util.h"

namespace {

using calc::CellKey;
using calc::CellKeyMap;

TEST(CellKeyMap, FindsInsertsAndErases) {
  CellKeyMap<std::string> m;
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.find(CellKey{0, 1, 1}), m.end());
  EXPECT_TRUE(m.try_emplace(CellKey{0, 1, 1}, "a").second);
  EXPECT_FALSE(m.try_emplace(CellKey{0, 1, 1}, "b").second);
  EXPECT_EQ(m.at(CellKey{0, 1, 1}), "a");
  m.insert_or_assign(CellKey{0, 1, 1}, "c");
  m[CellKey{2, 0, 0}] += "d";
  EXPECT_EQ(m.size(), 2u);
  EXPECT_EQ(m.at(CellKey{0, 1, 1}), "c");
  EXPECT_EQ(m.at(CellKey{2, 0, 0}), "d");
  EXPECT_THROW((void)m.at(CellKey{0, 0, 0}), std::out_of_range);
  EXPECT_TRUE(m.erase(CellKey{0, 1, 1}));
  EXPECT_FALSE(m.erase(CellKey{0, 1, 1}));
  EXPECT_EQ(m.count(CellKey{0, 1, 1}), 0u);
  EXPECT_EQ(m.size(), 1u);
}

TEST(CellKeyMap, AgreesWithAnOrderedMapThroughGrowthAndTombstones) {
  calc_test::Random rng(7);
  CellKeyMap<uint64_t> m;
  std::map<CellKey, uint64_t> model;
  // There are 3 * 300 * 20 = 18,000 possible keys, so 200,000 steps hit the same key repeatedly.
  for (int step = 0; step < 200000; ++step) {
    // A small key space, so that erased slots are met and reused often.
    const CellKey k{rng.below(3), rng.below(300), rng.below(20)};
    switch (rng.below(4)) {
      case 0:
      case 1: {
        const uint64_t v = rng.bits();
        m.insert_or_assign(k, v);
        model[k] = v;
        break;
      }
      case 2:
        EXPECT_EQ(m.erase(k), model.erase(k) == 1);
        break;
      default: {
        auto it = m.find(k);
        auto want = model.find(k);
        ASSERT_EQ(it == m.end(), want == model.end());
        if (want != model.end()) {
          EXPECT_EQ(it->second, want->second);
        }
      }
    }
    if (step % 20000 == 0 && step > 0 && rng.below(2)) {
      // Empty it down now and then, then refill.
      for (auto e = model.begin(); e != model.end();) {
        // Drops about three entries in four; the rest must still be found among the tombstones.
        if (rng.below(4) != 0) {
          m.erase(e->first);
          e = model.erase(e);
        } else {
          ++e;
        }
      }
    }
    ASSERT_EQ(m.size(), model.size());
  }
  std::map<CellKey, uint64_t> seen;
  // The emplace result catches a key that iteration yields twice, which comparing the maps alone
  // would hide.
  for (const auto& [k, v] : m) EXPECT_TRUE(seen.emplace(k, v).second);
  EXPECT_EQ(seen, model);
}

TEST(CellKeyMap, ReserveKeepsEntriesInPlace) {
  CellKeyMap<int> m;
  m.reserve(1000);
  m[CellKey{0, 0, 0}] = 1;
  // The pointer stays valid across the 799 later inserts because the 1000 reserved entries rule
  // out a rehash.
  const int* p = &m.at(CellKey{0, 0, 0});
  for (uint32_t i = 1; i < 800; ++i) m[CellKey{0, i, 0}] = int(i);
  EXPECT_EQ(p, &m.at(CellKey{0, 0, 0}));
  EXPECT_EQ(m.size(), 800u);
}

}  // namespace

#include "calc/large_alloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

namespace {

TEST(LargeAllocator, BlocksOfEverySizeHoldTheirContents) {
  // Growing by doubling crosses from operator new to mapped blocks and keeps
  // every element through each move.
  calc::LargeVector<uint64_t> v;
  for (uint64_t i = 0; i < 3'000'000; ++i) v.push_back(i * 7);
  for (uint64_t i = 0; i < v.size(); i += 9973) ASSERT_EQ(v[i], i * 7);
  EXPECT_EQ(std::accumulate(v.begin(), v.end(), uint64_t{0}), 7 * (uint64_t{3'000'000} * 2'999'999 / 2));

  calc::LargeVector<uint64_t> copy = v;  // a second mapping, freed first
  copy.clear();
  copy.shrink_to_fit();
  v.resize(10);
  v.shrink_to_fit();  // back to operator new
  EXPECT_EQ(v[9], 63u);
}

TEST(LargeAllocator, MappedBlocksStartOnAHugePageBoundary) {
  calc::LargeVector<char> v(5 << 20, 'x');
  EXPECT_EQ(reinterpret_cast<uintptr_t>(v.data()) % (2 << 20), 0u);
  EXPECT_EQ(v.back(), 'x');
}

}  // namespace

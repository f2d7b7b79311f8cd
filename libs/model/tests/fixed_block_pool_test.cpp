/*
 * Checks a pool that hands out blocks of one fixed size, cut from larger slabs. Each block comes
 * with the slab it belongs to, and both must be passed back when it is freed. The tests count
 * slabs to see that freed blocks are reused and that a slab is released once its last block
 * returns. They also cover use from several threads and taking or freeing many blocks in one call.
 */
#include "model/fixed_block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <span>
#include <thread>
#include <vector>

namespace {

using model::FixedBlockPool;

TEST(FixedBlockPool, BlocksAreDistinctAlignedAndDoNotOverlap) {
  FixedBlockPool pool(40);
  // Three full slabs and seven blocks more, so a fourth slab must be opened.
  const size_t count = pool.blocks_per_slab_for_testing() * 3 + 7;
  std::vector<FixedBlockPool::Block> blocks;
  for (size_t i = 0; i < count; ++i) {
    const FixedBlockPool::Block block = pool.allocate();
    ASSERT_EQ(reinterpret_cast<uintptr_t>(block.memory) % 8, 0u);
    // Writes the full 40 bytes, so the whole block has to be usable memory.
    std::memset(block.memory, int(i & 0xff), 40);
    blocks.push_back(block);
  }
  std::vector<char*> starts;
  for (const auto& block : blocks) starts.push_back(static_cast<char*>(block.memory));
  std::sort(starts.begin(), starts.end());
  // With the addresses sorted, a gap of at least 40 between neighbours shows that no two blocks
  // are the same or overlap.
  for (size_t i = 1; i < starts.size(); ++i) ASSERT_GE(starts[i] - starts[i - 1], 40);
  EXPECT_EQ(pool.slab_count(), 4u);
  for (const auto& block : blocks) pool.free(block.memory, block.slab);
}

TEST(FixedBlockPool, FreedBlocksAreReusedBeforeNewSlabs) {
  FixedBlockPool pool(40);
  std::vector<FixedBlockPool::Block> blocks;
  std::set<void*> first;
  for (size_t i = 0; i < pool.blocks_per_slab_for_testing(); ++i) {
    blocks.push_back(pool.allocate());
    first.insert(blocks.back().memory);
  }
  // Frees every other block and then takes the same number again. The slab was full before, so it
  // can serve them all without a second one.
  for (size_t i = 0; i < blocks.size(); i += 2) pool.free(blocks[i].memory, blocks[i].slab);
  for (size_t i = 0; i < blocks.size(); i += 2) {
    blocks[i] = pool.allocate();
    EXPECT_TRUE(first.count(blocks[i].memory)) << "a freed block should be handed out again";
  }
  EXPECT_EQ(pool.slab_count(), 1u);
  for (const auto& block : blocks) pool.free(block.memory, block.slab);
}

TEST(FixedBlockPool, EmptySlabsGoBack) {
  FixedBlockPool pool(48);
  for (int round = 0; round < 20; ++round) {
    // Ten full slabs and one block in an eleventh. Later rounds start from a pool that has given
    // everything back, so it must be able to grow again.
    std::vector<FixedBlockPool::Block> blocks(pool.blocks_per_slab_for_testing() * 10 + 1);
    for (auto& block : blocks) block = pool.allocate();
    EXPECT_EQ(pool.slab_count(), 11u) << "round " << round;
    // Freed in an order that empties slabs out of turn.
    for (size_t start = 0; start < 3; ++start)
      for (size_t i = start; i < blocks.size(); i += 3) pool.free(blocks[i].memory, blocks[i].slab);
    EXPECT_EQ(pool.slab_count(), 0u) << "round " << round;
  }
}

TEST(FixedBlockPool, ThreadsAllocateAndFreeEachOthersBlocks) {
  FixedBlockPool pool(40);
  constexpr int kThreads = 4, kBlocks = 20000;
  std::vector<std::vector<FixedBlockPool::Block>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kBlocks; ++i) {
        // The block is tagged with the thread number in the upper half and the counter in the
        // lower half. A block handed to two threads would have one tag overwritten, which the
        // check after the join finds.
        const FixedBlockPool::Block block = pool.allocate();
        *static_cast<uint64_t*>(block.memory) = uint64_t(t) << 32 | uint64_t(i);
        // Each thread appends only to its own list, and the outer vector is already at full size,
        // so no lock is needed.
        made[t].push_back(block);
      }
    });
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kBlocks; ++i)
      ASSERT_EQ(*static_cast<uint64_t*>(made[t][i].memory), uint64_t(t) << 32 | uint64_t(i));
  // The joined threads must go before new ones are added, as the next loop joins the whole vector
  // and a thread cannot be joined twice.
  threads.clear();
  // Each thread frees the blocks another one made.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // The modulo closes the ring: thread 3 frees the blocks of thread 0.
      for (const auto& block : made[(t + 1) % kThreads]) pool.free(block.memory, block.slab);
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(pool.slab_count(), 0u);
}

// Blocks taken and given back many at a time are the blocks one at a time
// gives: distinct, and every slab goes back once all are freed.
TEST(FixedBlockPool, BlocksTakenManyAtATimeGoBackManyAtATime) {
  FixedBlockPool pool(40);
  const size_t count = pool.blocks_per_slab_for_testing() * 2 + 5;
  std::vector<FixedBlockPool::Block> blocks;
  pool.allocate_many(count, blocks);
  ASSERT_EQ(blocks.size(), count);
  EXPECT_EQ(pool.slab_count(), 3u);
  std::set<void*> distinct;
  for (const auto& block : blocks) distinct.insert(block.memory);
  EXPECT_EQ(distinct.size(), count);
  // Half back one by one, the rest in one go.
  for (size_t i = 0; i < count / 2; ++i) pool.free(blocks[i].memory, blocks[i].slab);
  // Starts where the single frees stopped, so each block goes back exactly once even though count
  // is odd.
  pool.free_many(std::span(blocks).subspan(count / 2));
  EXPECT_EQ(pool.slab_count(), 0u);
}

}  // namespace

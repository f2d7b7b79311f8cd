#include "formula/node_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <unordered_set>
#include <vector>

#include "formula/expr.h"
#include "formula/parser.h"
#include "tree_builders.h"

namespace formula {
namespace {

using detail::allocate_node_slot;
using detail::free_node_slot;
using detail::kNodeSlotBytes;
using detail::node_pool_stats_for_testing;

constexpr size_t kSlotsPerSlab = 64 * 1024 / kNodeSlotBytes;
constexpr size_t kBatchSlotsForTests = 256;

std::vector<void*> take_slots(size_t n) {
  std::vector<void*> slots(n);
  for (void*& s : slots) {
    s = allocate_node_slot();
    std::memset(s, 0xab, kNodeSlotBytes);  // a slot handed out twice would be overwritten here
  }
  return slots;
}

void give_back(const std::vector<void*>& slots) {
  for (void* s : slots) free_node_slot(s);
}

TEST(NodePool, SlotsAreDistinctAndAligned) {
  const auto slots = take_slots(3 * kSlotsPerSlab + 7);
  std::unordered_set<void*> seen(slots.begin(), slots.end());
  EXPECT_EQ(seen.size(), slots.size());
  for (void* s : slots) EXPECT_EQ(reinterpret_cast<uintptr_t>(s) % kNodeSlotBytes, 0u);
  give_back(slots);
}

// Slots freed on another thread than the one that took them are used again:
// a reader that builds trees for the interface thread to drop must not make
// the pool grow with every file.
TEST(NodePool, SlotsFreedOnAnotherThreadAreReused) {
  constexpr size_t kSlots = 16 * kSlotsPerSlab;
  uint64_t slabs_after_first_round = 0;
  for (int round = 0; round < 8; ++round) {
    std::vector<void*> slots;
    std::thread maker([&] { slots = take_slots(kSlots); });
    maker.join();
    give_back(slots);  // on this thread
    if (round == 0) slabs_after_first_round = node_pool_stats_for_testing().slabs;
  }
  // Each round may cut a little into a fresh slab for the maker thread's
  // own cache, but never a round's worth.
  EXPECT_LT(node_pool_stats_for_testing().slabs - slabs_after_first_round, 4u);
}

// A thread that ends gives its free slots back to the shared pool.
TEST(NodePool, EndingThreadGivesItsSlotsBack) {
  std::thread worker([] { give_back(take_slots(2 * kSlotsPerSlab)); });
  worker.join();
  EXPECT_GE(node_pool_stats_for_testing().shared_free, 2 * kSlotsPerSlab);
  const uint64_t slabs = node_pool_stats_for_testing().slabs;
  const auto slots = take_slots(2 * kSlotsPerSlab);
  EXPECT_EQ(node_pool_stats_for_testing().slabs, slabs);
  give_back(slots);
}

// Trees may be built and dropped by a thread's other thread-locals after the
// thread's own cache of slots is gone; those slots go straight to the pool.
struct UsesNodesAtThreadEnd {
  ~UsesNodesAtThreadEnd() {
    free_node_slot(allocate_node_slot());
    const Expr e = testing::add(testing::ref("A1"), testing::num(1));
    const Expr copy = e;
    if (result) *result = copy == e;
  }
  bool* result = nullptr;
};
thread_local UsesNodesAtThreadEnd uses_nodes_at_thread_end;

TEST(NodePool, SlotsUsedAfterTheThreadCacheEndsAreNotLost) {
  std::thread filler([] { give_back(take_slots(2 * kBatchSlotsForTests)); });
  filler.join();
  const uint64_t free_before = node_pool_stats_for_testing().shared_free;
  bool intact = false;
  std::thread late([&] {
    uses_nodes_at_thread_end.result = &intact;  // constructed first, so destroyed after the cache
    give_back(take_slots(3));
  });
  late.join();
  EXPECT_TRUE(intact);
  EXPECT_GE(node_pool_stats_for_testing().shared_free, free_before);
}

// Trees built on several threads at once and destroyed on others keep their
// contents intact.
TEST(NodePool, TreesCrossThreadsIntact) {
  constexpr int kThreads = 4;
  constexpr int kTrees = 200;
  const Expr expected = *parse_formula_default("=SUM(A1:B2,C3*2)+IF(D4>0,-E5,F6%)&\"x\"");
  std::vector<std::vector<Expr>> built(kThreads);
  std::vector<std::thread> makers;
  for (int t = 0; t < kThreads; ++t)
    makers.emplace_back([&, t] {
      for (int i = 0; i < kTrees; ++i)
        built[t].push_back(*parse_formula_default("=SUM(A1:B2,C3*2)+IF(D4>0,-E5,F6%)&\"x\""));
    });
  for (auto& m : makers) m.join();
  std::vector<std::thread> droppers;
  for (int t = 0; t < kThreads; ++t)
    droppers.emplace_back([&, t] {
      // Each thread checks and drops the trees another thread made, while
      // making copies of its own.
      std::vector<Expr>& theirs = built[(t + 1) % kThreads];
      for (const Expr& e : theirs) EXPECT_EQ(e, expected);
      std::vector<Expr> copies(theirs.begin(), theirs.end());
      theirs.clear();
      for (const Expr& e : copies) EXPECT_EQ(e, expected);
    });
  for (auto& d : droppers) d.join();
}

// Slots freed in bulk all come back, each once, whether the bulk fits the
// slots a thread holds, fills a batch exactly, spans several or overflows
// what a thread holds (4 batches), so that batches move to its spares.
TEST(NodePool, SlotsReleasedInBulkComeBackOnce) {
  for (size_t n : {size_t(1), size_t(255), size_t(256), size_t(257), 3 * kBatchSlotsForTests + 5,
                   6 * kBatchSlotsForTests + 3}) {
    std::thread fresh_cache([n] {
      const auto released = take_slots(n);
      for (size_t i = 0; i < n; i += kBatchSlotsForTests) {
        const size_t count = std::min(kBatchSlotsForTests, n - i);
        detail::free_node_slots(released.data() + i, uint32_t(count));
      }
      // The thread's cache gives the slots it holds, then its spare
      // batches, before anything new; it held less than a batch of others.
      const auto again = take_slots(n + kBatchSlotsForTests);
      const std::unordered_set<void*> seen(again.begin(), again.end());
      EXPECT_EQ(seen.size(), again.size()) << n << " released: a slot was handed out twice";
      size_t back = 0;
      for (void* s : released) back += seen.count(s);
      EXPECT_EQ(back, n) << n << " released: slots were lost";
      give_back(again);
    });
    fresh_cache.join();
  }
}

}  // namespace
}  // namespace formula

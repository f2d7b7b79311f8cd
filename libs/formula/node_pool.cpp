#include "formula/node_pool.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace formula::detail {

namespace {

constexpr size_t kSlabBytes = 64 * 1024;
constexpr uint32_t kBatchSlots = 256;
// Free slots a thread holds in its array: enough for a long formula to be
// parsed and dropped again without touching a list.
constexpr uint32_t kHeldSlots = 4 * kBatchSlots;
// Full batches a thread keeps beyond its array before it gives one to the
// shared pool.
constexpr uint32_t kMaxSpareBatches = 8;
static_assert(kSlabBytes % (kNodeSlotBytes * kBatchSlots) == 0);

// A free slot in a chain. The first slot of a batch also links the batches
// and says how many slots its chain holds. Chains only carry slots between
// a thread and the shared pool; a thread hands slots out of a plain array,
// so that taking one never waits on a load from the slot before it.
struct FreeSlot {
  FreeSlot* next;
  FreeSlot* next_batch;
  uint32_t count;
};
static_assert(sizeof(FreeSlot) <= kNodeSlotBytes);

// Links `count` slots into one chain, in their order; returns its head.
FreeSlot* link(void* const* slots, uint32_t count) {
  FreeSlot* head = nullptr;
  for (uint32_t i = count; i-- > 0;) {
    auto* slot = static_cast<FreeSlot*>(slots[i]);
    slot->next = head;
    head = slot;
  }
  return head;
}

// Free slots no thread holds, and the slab being cut into fresh slots.
struct SharedPool {
  std::mutex mutex;
  FreeSlot* batches = nullptr;
  uint64_t free_slots = 0;
  char* fresh = nullptr;
  char* fresh_end = nullptr;
  std::vector<void*> slabs;  // every slab, so that leak checkers see them held

  // Pushes a chain of `count` slots (head to tail through `next`).
  void give(FreeSlot* head, uint32_t count) {
    head->next_batch = batches;
    head->count = count;
    batches = head;
    free_slots += count;
  }
  // Pops a chain; null when none is left.
  FreeSlot* take(uint32_t& count) {
    FreeSlot* head = batches;
    if (!head) return nullptr;
    batches = head->next_batch;
    count = head->count;
    free_slots -= count;
    return head;
  }
  // The first of kBatchSlots fresh slots cut from the current slab.
  char* cut() {
    if (fresh == fresh_end) {
      // Room first, so that a failure leaves nothing half done.
      if (slabs.size() == slabs.capacity()) slabs.reserve(std::max<size_t>(64, 2 * slabs.capacity()));
      char* slab = static_cast<char*>(::operator new(kSlabBytes, std::align_val_t(kNodeSlotBytes)));
      slabs.push_back(slab);
      fresh = slab;
      fresh_end = slab + kSlabBytes;
    }
    char* begin = fresh;
    fresh += kNodeSlotBytes * kBatchSlots;
    return begin;
  }
  // One slot, for a thread whose own cache is gone.
  void* take_one() {
    uint32_t count = 0;
    if (FreeSlot* head = take(count)) {
      if (count > 1) give(head->next, count - 1);
      return head;
    }
    char* begin = cut();
    void* rest[kBatchSlots - 1];
    for (uint32_t i = 0; i < kBatchSlots - 1; ++i) rest[i] = begin + (i + 1) * kNodeSlotBytes;
    give(link(rest, kBatchSlots - 1), kBatchSlots - 1);
    return begin;
  }
};

SharedPool& shared_pool() {
  static SharedPool* pool = new SharedPool;  // never destroyed: trees may outlive static destruction
  return *pool;
}

enum class CacheState : uint8_t { Fresh, Open, Closed };

// Trivially destructible, so that it stays usable while the thread's other
// thread-locals (which may hold trees) are destroyed. Only an open cache
// holds slots.
struct ThreadSlots {
  uint32_t held_count;
  CacheState state;
  uint32_t spare_batches;
  FreeSlot* spare;  // full batches, linked through next_batch
  void* held[kHeldSlots];
};
thread_local ThreadSlots thread_slots;

// Gives every slot of the thread back to the shared pool when it ends.
struct ThreadSlotsDrain {
  ~ThreadSlotsDrain() {
    ThreadSlots& t = thread_slots;
    SharedPool& pool = shared_pool();
    std::lock_guard lock(pool.mutex);
    for (uint32_t i = 0; i < t.held_count; i += kBatchSlots) {
      const uint32_t n = std::min(kBatchSlots, t.held_count - i);
      pool.give(link(t.held + i, n), n);
    }
    while (FreeSlot* batch = t.spare) {
      t.spare = batch->next_batch;
      pool.give(batch, kBatchSlots);
    }
    t.held_count = 0;
    t.spare_batches = 0;
    t.state = CacheState::Closed;
  }
};
thread_local ThreadSlotsDrain thread_slots_drain;

void open_slots(ThreadSlots& t) {
  (void)&thread_slots_drain;  // registers the drain for this thread
  t.state = CacheState::Open;
}

// Fills the empty array with a spare batch, a batch of the shared pool or
// fresh slots, in that order of preference.
void refill(ThreadSlots& t) {
  FreeSlot* chain = t.spare;
  uint32_t count = kBatchSlots;
  if (chain) {
    t.spare = chain->next_batch;
    --t.spare_batches;
  } else {
    SharedPool& pool = shared_pool();
    std::lock_guard lock(pool.mutex);
    chain = pool.take(count);
    if (!chain) {
      // Handed out from the lowest address up.
      char* begin = pool.cut();
      for (uint32_t i = 0; i < kBatchSlots; ++i) t.held[i] = begin + (kBatchSlots - 1 - i) * kNodeSlotBytes;
      t.held_count = kBatchSlots;
      return;
    }
  }
  for (uint32_t i = count; i-- > 0; chain = chain->next) t.held[i] = chain;
  t.held_count = count;
}

void* allocate_slow(ThreadSlots& t) {
  if (t.state == CacheState::Fresh) open_slots(t);
  if (t.state == CacheState::Closed) {
    SharedPool& pool = shared_pool();
    std::lock_guard lock(pool.mutex);
    return pool.take_one();
  }
  refill(t);
  return t.held[--t.held_count];
}

// Keeps a full batch for later; beyond the spares a thread keeps, the oldest
// goes to the shared pool.
void keep_spare_batch(ThreadSlots& t, FreeSlot* batch) {
  batch->next_batch = t.spare;
  t.spare = batch;
  if (++t.spare_batches > kMaxSpareBatches) {
    FreeSlot* oldest = t.spare;
    t.spare = oldest->next_batch;
    --t.spare_batches;
    SharedPool& pool = shared_pool();
    std::lock_guard lock(pool.mutex);
    pool.give(oldest, kBatchSlots);
  }
}

void free_slow(ThreadSlots& t, void* slot) {
  if (t.state == CacheState::Fresh) open_slots(t);
  if (t.state == CacheState::Closed) {
    SharedPool& pool = shared_pool();
    std::lock_guard lock(pool.mutex);
    pool.give(link(&slot, 1), 1);
    return;
  }
  if (t.held_count == kHeldSlots) {
    // The slots freed longest ago leave; the recent ones are likelier in cache.
    keep_spare_batch(t, link(t.held, kBatchSlots));
    std::memmove(t.held, t.held + kBatchSlots, (kHeldSlots - kBatchSlots) * sizeof(void*));
    t.held_count -= kBatchSlots;
  }
  t.held[t.held_count++] = slot;
}

}  // namespace

void* allocate_node_slot() {
  ThreadSlots& t = thread_slots;
  if (t.held_count != 0) return t.held[--t.held_count];
  return allocate_slow(t);
}

void free_node_slot(void* slot) noexcept {
  ThreadSlots& t = thread_slots;
  if (t.state == CacheState::Open && t.held_count < kHeldSlots) {
    t.held[t.held_count++] = slot;
    return;
  }
  free_slow(t, slot);
}

void free_node_slots(void* const* slots, uint32_t count) noexcept {
  ThreadSlots& t = thread_slots;
  if (t.state == CacheState::Open && t.held_count + count <= kHeldSlots) {
    std::memcpy(t.held + t.held_count, slots, count * sizeof(void*));
    t.held_count += count;
    return;
  }
  for (uint32_t i = 0; i < count; ++i) free_node_slot(slots[i]);
}

NodePoolStats node_pool_stats_for_testing() {
  SharedPool& pool = shared_pool();
  std::lock_guard lock(pool.mutex);
  return {pool.slabs.size(), pool.free_slots};
}

}  // namespace formula::detail

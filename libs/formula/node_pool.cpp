#include "formula/node_pool.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace formula::detail {

namespace {

constexpr size_t kSlabBytes = 64 * 1024;
constexpr uint32_t kBatchSlots = 256;
// Full batches a thread keeps before it gives one to the shared pool: enough
// for a long formula to be parsed and dropped again without a lock.
constexpr uint32_t kMaxSpareBatches = 8;
static_assert(kSlabBytes % (kNodeSlotBytes * kBatchSlots) == 0);

// A free slot. The first slot of a batch also links the batches and says
// how many slots its chain holds.
struct FreeSlot {
  FreeSlot* next;
  FreeSlot* next_batch;
  uint32_t count;
};
static_assert(sizeof(FreeSlot) <= kNodeSlotBytes);
static_assert(offsetof(FreeSlot, next) == 0, "SlotReleaser links slots through their first word");

// Links the fresh slots [begin, end) into one chain; returns its head.
FreeSlot* chain(char* begin, char* end, uint32_t& count) {
  count = 0;
  FreeSlot* head = nullptr;
  for (char* p = end; p != begin;) {
    p -= kNodeSlotBytes;
    auto* slot = reinterpret_cast<FreeSlot*>(p);
    slot->next = head;
    head = slot;
    ++count;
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
  // Fresh slots [begin, end) of at most one batch, cut from the current slab.
  char* cut(char*& end) {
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
    end = fresh;
    return begin;
  }
  // One slot, for a thread whose own cache is gone.
  void* take_one() {
    uint32_t count = 0;
    if (FreeSlot* head = take(count)) {
      if (count > 1) give(head->next, count - 1);
      return head;
    }
    char* end = nullptr;
    char* begin = cut(end);
    uint32_t rest = 0;
    give(chain(begin + kNodeSlotBytes, end, rest), rest);
    return begin;
  }
};

SharedPool& shared_pool() {
  static SharedPool* pool = new SharedPool;  // never destroyed: trees may outlive static destruction
  return *pool;
}

enum class CacheState : uint8_t { Fresh, Open, Closed };

// Trivially destructible, so that it stays usable while the thread's other
// thread-locals (which may hold trees) are destroyed.
struct ThreadSlots {
  FreeSlot* free;  // slots ready for use
  uint32_t free_count;
  FreeSlot* spare;  // full batches, linked through next_batch
  uint32_t spare_batches;
  char* fresh;  // never-used slots [fresh, fresh_end)
  char* fresh_end;
  CacheState state;
};
thread_local ThreadSlots thread_slots;

// Gives every slot of the thread back to the shared pool when it ends.
struct ThreadSlotsDrain {
  ~ThreadSlotsDrain() {
    ThreadSlots& t = thread_slots;
    SharedPool& pool = shared_pool();
    std::lock_guard lock(pool.mutex);
    if (t.free) pool.give(t.free, t.free_count);
    while (FreeSlot* batch = t.spare) {
      t.spare = batch->next_batch;
      pool.give(batch, kBatchSlots);
    }
    uint32_t fresh_count = 0;
    if (FreeSlot* fresh = chain(t.fresh, t.fresh_end, fresh_count)) pool.give(fresh, fresh_count);
    t = ThreadSlots{};
    t.state = CacheState::Closed;
  }
};
thread_local ThreadSlotsDrain thread_slots_drain;

void open_slots(ThreadSlots& t) {
  (void)&thread_slots_drain;  // registers the drain for this thread
  t.state = CacheState::Open;
}

void* allocate_slow(ThreadSlots& t) {
  if (t.state == CacheState::Fresh) open_slots(t);
  if (t.state == CacheState::Closed) {
    SharedPool& pool = shared_pool();
    std::lock_guard lock(pool.mutex);
    return pool.take_one();
  }
  if (t.free == nullptr && t.spare) {
    t.free = t.spare;
    t.spare = t.spare->next_batch;
    t.free_count = kBatchSlots;
    --t.spare_batches;
  }
  if (t.free == nullptr && t.fresh == t.fresh_end) {
    SharedPool& pool = shared_pool();
    std::lock_guard lock(pool.mutex);
    t.free = pool.take(t.free_count);
    if (!t.free) t.fresh = pool.cut(t.fresh_end);
  }
  if (FreeSlot* slot = t.free) {
    t.free = slot->next;
    --t.free_count;
    return slot;
  }
  void* slot = t.fresh;
  t.fresh += kNodeSlotBytes;
  return slot;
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

void free_slow(ThreadSlots& t, FreeSlot* slot) {
  if (t.state == CacheState::Fresh) open_slots(t);
  if (t.state == CacheState::Closed) {
    SharedPool& pool = shared_pool();
    std::lock_guard lock(pool.mutex);
    slot->next = nullptr;
    pool.give(slot, 1);
    return;
  }
  if (t.free_count == kBatchSlots) {
    keep_spare_batch(t, t.free);
    t.free = nullptr;
    t.free_count = 0;
  }
  slot->next = t.free;
  t.free = slot;
  ++t.free_count;
}

}  // namespace

void* allocate_node_slot() {
  ThreadSlots& t = thread_slots;
  if (FreeSlot* slot = t.free) {
    t.free = slot->next;
    --t.free_count;
    return slot;
  }
  return allocate_slow(t);
}

void free_node_slot(void* p) noexcept {
  ThreadSlots& t = thread_slots;
  auto* slot = static_cast<FreeSlot*>(p);
  if (t.state == CacheState::Open && t.free_count < kBatchSlots) {
    slot->next = t.free;
    t.free = slot;
    ++t.free_count;
    return;
  }
  free_slow(t, slot);
}

void SlotReleaser::free_node_slots(void* head, void* tail, uint32_t count) noexcept {
  static_assert(kMaxChain == kBatchSlots);
  ThreadSlots& t = thread_slots;
  auto* first = static_cast<FreeSlot*>(head);
  auto* last = static_cast<FreeSlot*>(tail);
  if (t.state == CacheState::Open) {
    if (t.free_count + count <= kBatchSlots) {
      last->next = t.free;
      t.free = first;
      t.free_count += count;
      return;
    }
    if (count == kBatchSlots) {
      last->next = nullptr;
      keep_spare_batch(t, first);
      return;
    }
  }
  while (count-- > 0) {
    FreeSlot* next = first->next;
    free_node_slot(first);
    first = next;
  }
}

NodePoolStats node_pool_stats() {
  SharedPool& pool = shared_pool();
  std::lock_guard lock(pool.mutex);
  return {pool.slabs.size(), pool.free_slots};
}

}  // namespace formula::detail

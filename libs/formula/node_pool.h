#pragma once

// Storage for the heap nodes of formula trees. Nodes are all one size and
// are made and dropped by the hundred, so they come from 64 KiB slabs instead
// of one general allocation each: a thread takes and gives back free slots in
// batches, and a node may be freed on any thread, not only the one that made
// it. Freed slots are kept for later trees, never handed back to the system.

#include <cstddef>
#include <cstdint>

namespace formula::detail {

inline constexpr size_t kNodeSlotBytes = 64;

// A slot of kNodeSlotBytes bytes, aligned for any node.
void* allocate_node_slot();
void free_node_slot(void* slot) noexcept;

// Frees slots in bulk: a tree is dropped hundreds of nodes at a time, and
// one hand-over per batch costs less than a call per slot. The slots are
// linked through their first word, so nothing else may be read from them
// once added.
class SlotReleaser {
 public:
  SlotReleaser() = default;
  SlotReleaser(const SlotReleaser&) = delete;
  SlotReleaser& operator=(const SlotReleaser&) = delete;
  ~SlotReleaser() { flush(); }

  void add(void* slot) noexcept {
    auto* link = static_cast<Link*>(slot);
    link->next = head_;
    head_ = link;
    if (count_++ == 0) tail_ = link;
    if (count_ == kMaxChain) flush();
  }
  void flush() noexcept {
    if (count_ == 0) return;
    free_node_slots(head_, tail_, count_);
    head_ = tail_ = nullptr;
    count_ = 0;
  }

  // Frees `count` slots (at most kMaxChain) linked from `head` to `tail`.
  static void free_node_slots(void* head, void* tail, uint32_t count) noexcept;

 private:
  struct Link {
    Link* next;
  };
  static constexpr uint32_t kMaxChain = 256;
  Link* head_ = nullptr;
  Link* tail_ = nullptr;
  uint32_t count_ = 0;
};

struct NodePoolStats {
  uint64_t slabs = 0;        // slabs taken from the system, ever
  uint64_t shared_free = 0;  // free slots waiting in the shared pool
};
NodePoolStats node_pool_stats();

}  // namespace formula::detail

#pragma once

// Storage for the heap nodes of formula trees. Nodes are all one size and
// are made and dropped by the hundred, so they come from 64 KiB slabs instead
// of one general allocation each: a thread keeps free slots in an array of
// its own and trades them with a shared pool in batches, and a node may be
// freed on any thread, not only the one that made it. Freed slots are kept
// for later trees, never handed back to the system.

#include <cstddef>
#include <cstdint>

namespace formula::detail {

inline constexpr size_t kNodeSlotBytes = 64;

// A slot of kNodeSlotBytes bytes, aligned for any node.
void* allocate_node_slot();
void free_node_slot(void* slot) noexcept;

// Frees slots in bulk: a tree is dropped hundreds of nodes at a time, and
// one hand-over per batch costs less than a call per slot.
void free_node_slots(void* const* slots, uint32_t count) noexcept;

struct NodePoolStats {
  uint64_t slabs = 0;        // slabs taken from the system, ever
  uint64_t shared_free = 0;  // free slots waiting in the shared pool
};
NodePoolStats node_pool_stats_for_testing();

}  // namespace formula::detail

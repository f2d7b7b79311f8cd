#pragma once

// Blocks of one size carved from 64 KiB slabs, for records made by the
// million: a block carries no allocator header, and a slab whose blocks are
// all freed goes back to the allocator, so freeing records returns their
// memory. The caller keeps the number of the slab a
// block came from (records have room for it) and gives it back with the
// block, so slabs need no alignment, which the allocator would pay for in
// padding. Any thread may allocate and free.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace model {

class FixedBlockPool {
 public:
  static constexpr size_t kSlabBytes = size_t(64) << 10;

  // Blocks of `block_size` bytes, a multiple of 8 well under a slab.
  explicit FixedBlockPool(size_t block_size);
  // Every block must have been freed.
  ~FixedBlockPool();
  FixedBlockPool(const FixedBlockPool&) = delete;
  FixedBlockPool& operator=(const FixedBlockPool&) = delete;

  struct Block {
    void* memory;
    uint32_t slab;
  };
  // A block aligned to 8 bytes; throws std::bad_alloc when out of memory.
  Block allocate();
  // Gives back a block from allocate(), with its slab number.
  void free(void* block, uint32_t slab) noexcept;
  // The same for many blocks at once, under one lock: `count` blocks
  // appended to `out` (fewer when memory runs out), and those of `blocks`
  // given back.
  void allocate_many(size_t count, std::vector<Block>& out);
  void free_many(std::span<const Block> blocks) noexcept;

  size_t blocks_per_slab_for_testing() const { return blocks_per_slab_; }
  // Slabs held.
  size_t slab_count() const;

 private:
  struct Slab;
  Slab* take_slab();
  void link(Slab* slab);
  void unlink(Slab* slab);
  void release(Slab* slab);
  Block allocate_locked();
  void free_locked(void* block, uint32_t slab) noexcept;

  const size_t block_size_;
  const size_t blocks_per_slab_;
  mutable std::mutex mutex_;
  Slab* open_ = nullptr;          // slabs with a free block, most recently opened first
  std::vector<Slab*> slabs_;      // by number; null where a slab went back
  std::vector<uint32_t> unused_;  // numbers free for new slabs
  size_t held_ = 0;
};

}  // namespace model

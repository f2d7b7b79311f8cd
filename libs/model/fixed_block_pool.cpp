#include "model/fixed_block_pool.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace model {

// A slab starts with this header; its blocks follow. Blocks are carved from
// the untouched tail only when needed, so a new slab costs no page it does
// not use, and freed blocks form a list through their first word.
struct FixedBlockPool::Slab {
  uint32_t number = 0;
  void* freed = nullptr;
  size_t carved = 0;
  size_t used = 0;
  Slab* prev = nullptr;
  Slab* next = nullptr;
};

namespace {

constexpr size_t kHeaderBytes = 64;

}  // namespace

FixedBlockPool::FixedBlockPool(size_t block_size)
    : block_size_(block_size), blocks_per_slab_((kSlabBytes - kHeaderBytes) / block_size) {
  static_assert(sizeof(Slab) <= kHeaderBytes, "the slab header must fit before the first block");
  assert(block_size % 8 == 0 && block_size >= sizeof(void*) && blocks_per_slab_ > 1);
}

FixedBlockPool::~FixedBlockPool() { assert(!open_ && held_ == 0); }

size_t FixedBlockPool::slab_count() const {
  std::lock_guard lock(mutex_);
  return held_;
}

void FixedBlockPool::link(Slab* slab) {
  slab->prev = nullptr;
  slab->next = open_;
  if (open_) open_->prev = slab;
  open_ = slab;
}

void FixedBlockPool::unlink(Slab* slab) {
  (slab->prev ? slab->prev->next : open_) = slab->next;
  if (slab->next) slab->next->prev = slab->prev;
  slab->prev = slab->next = nullptr;
}

FixedBlockPool::Slab* FixedBlockPool::take_slab() {
  if (unused_.empty()) {
    slabs_.push_back(nullptr);
    // Room for every number, so release never allocates.
    unused_.reserve(slabs_.size());
    unused_.push_back(uint32_t(slabs_.size() - 1));
  }
  void* memory = std::malloc(kSlabBytes);
  if (!memory) throw std::bad_alloc();
  Slab* slab = new (memory) Slab;
  slab->number = unused_.back();
  unused_.pop_back();
  slabs_[slab->number] = slab;
  ++held_;
  link(slab);
  return slab;
}

FixedBlockPool::Block FixedBlockPool::allocate() {
  std::lock_guard lock(mutex_);
  return allocate_locked();
}

void FixedBlockPool::allocate_many(size_t count, std::vector<Block>& out) {
  try {
    out.reserve(out.size() + count);
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < count; ++i) out.push_back(allocate_locked());
  } catch (const std::bad_alloc&) {
    // The blocks taken so far are kept; the caller allocates the rest one by one.
  }
}

FixedBlockPool::Block FixedBlockPool::allocate_locked() {
  Slab* slab = open_ ? open_ : take_slab();
  void* block;
  if (slab->freed) {
    block = slab->freed;
    slab->freed = *static_cast<void**>(block);
  } else {
    block = reinterpret_cast<char*>(slab) + kHeaderBytes + slab->carved * block_size_;
    ++slab->carved;
  }
  if (++slab->used == blocks_per_slab_) unlink(slab);
  return {block, slab->number};
}

void FixedBlockPool::release(Slab* slab) {
  unlink(slab);
  slabs_[slab->number] = nullptr;
  unused_.push_back(slab->number);
  slab->~Slab();
  std::free(slab);
  --held_;
}

void FixedBlockPool::free(void* block, uint32_t number) noexcept {
  std::lock_guard lock(mutex_);
  free_locked(block, number);
}

void FixedBlockPool::free_many(std::span<const Block> blocks) noexcept {
  if (blocks.empty()) return;
  std::lock_guard lock(mutex_);
  for (const Block& b : blocks) free_locked(b.memory, b.slab);
}

void FixedBlockPool::free_locked(void* block, uint32_t number) noexcept {
  Slab* slab = slabs_[number];
  assert(slab && block > static_cast<void*>(slab) &&
         static_cast<char*>(block) < reinterpret_cast<char*>(slab) + kSlabBytes);
  *static_cast<void**>(block) = slab->freed;
  slab->freed = block;
  // A full slab is off the open list until this block frees up a place.
  if (slab->used-- == blocks_per_slab_) link(slab);
  if (slab->used == 0) release(slab);
}

}  // namespace model

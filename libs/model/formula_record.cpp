#include "model/fixed_block_pool.h"
#include "model/formula_ptr.h"

#include <new>
#include <type_traits>
#include <utility>

namespace model::formula_record {

// A filled column holds one record per cell.
static_assert(sizeof(Record) <= 40, "a formula record must stay 40 bytes");
static_assert(alignof(Record) <= 8, "pool blocks are aligned to 8 bytes");
static_assert(std::is_nothrow_move_constructible_v<Formula>);

namespace {

// Never destroyed: records held by static objects may outlive any order of
// static destruction.
FixedBlockPool& pool() {
  static FixedBlockPool* const instance = new FixedBlockPool(sizeof(Record));
  return *instance;
}

}  // namespace

const Record* create(Formula&& formula) {
  const FixedBlockPool::Block block = pool().allocate();
  // Moving a formula cannot throw, so the block never needs giving back.
  auto* record = new (block.memory) Record{std::move(formula)};
  record->slab = block.slab;
  return record;
}

const Record* create(Formula&& formula, Reserve& reserve) {
  if (reserve.left() == 0) return create(std::move(formula));
  const Reserve::Block block = reserve.blocks_[reserve.used_++];
  auto* record = new (block.memory) Record{std::move(formula)};
  record->slab = block.slab;
  return record;
}

void Reserve::take(size_t count) {
  static_assert(sizeof(Block) == sizeof(FixedBlockPool::Block));
  std::vector<FixedBlockPool::Block> taken;
  pool().allocate_many(count, taken);
  try {
    blocks_.reserve(blocks_.size() + taken.size());
  } catch (const std::bad_alloc&) {
    pool().free_many(taken);
    return;
  }
  for (const FixedBlockPool::Block& b : taken) {
    // Touched here, so that the page faults fall on this thread.
    *static_cast<volatile char*>(b.memory) = 0;
    blocks_.push_back(Block{b.memory, b.slab});
  }
}

void Reserve::release() noexcept {
  for (size_t i = used_; i < blocks_.size(); ++i) pool().free(blocks_[i].memory, blocks_[i].slab);
  blocks_.clear();
  used_ = 0;
}

void destroy(const Record* record) noexcept {
  const uint32_t slab = record->slab;
  record->~Record();
  pool().free(const_cast<Record*>(record), slab);
}

size_t slab_count() { return pool().slab_count(); }

}  // namespace model::formula_record

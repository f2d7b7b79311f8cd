#include "model/fixed_block_pool.h"
#include "model/formula_ptr.h"

namespace model::formula_record {

// A filled column holds one record per cell.
static_assert(sizeof(Record) <= 40, "a formula record must stay 40 bytes");
static_assert(alignof(Record) <= 8, "pool blocks are aligned to 8 bytes");

namespace {

// Never destroyed: records held by static objects may outlive any order of
// static destruction.
FixedBlockPool& pool() {
  static FixedBlockPool* const instance = new FixedBlockPool(sizeof(Record));
  return *instance;
}

}  // namespace

Block allocate() {
  const FixedBlockPool::Block block = pool().allocate();
  return {block.memory, block.slab};
}

void deallocate(Block block) noexcept { pool().free(block.memory, block.slab); }

void destroy(const Record* record) noexcept {
  const uint32_t slab = record->slab;
  record->~Record();
  pool().free(const_cast<Record*>(record), slab);
}

size_t slab_count() { return pool().slab_count(); }

}  // namespace model::formula_record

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

void destroy(const Record* record) noexcept {
  const uint32_t slab = record->slab;
  record->~Record();
  pool().free(const_cast<Record*>(record), slab);
}

size_t slab_count() { return pool().slab_count(); }

}  // namespace model::formula_record

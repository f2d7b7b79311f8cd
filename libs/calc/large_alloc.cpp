#include "calc/large_alloc.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace calc {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// Below this a block is left to operator new: the rounding to whole huge
// pages would waste too much of it.
constexpr size_t kMappedFrom = 2 * kHugePage;

constexpr size_t round_up(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

#if defined(__linux__)

void* large_allocate(size_t bytes) {
  if (bytes < kMappedFrom) return ::operator new(bytes);
  const size_t size = round_up(bytes);
  // Map one huge page more than needed, then give back the slack on both
  // sides so that the block starts on a huge-page boundary.
  void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = uintptr_t(raw);
  const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t end = start + size + kHugePage;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* block = reinterpret_cast<void*>(aligned);
  madvise(block, size, MADV_HUGEPAGE);  // a hint: without huge pages the block still works
  return block;
}

void large_deallocate(void* p, size_t bytes) {
  if (p == nullptr) return;
  if (bytes < kMappedFrom) {
    ::operator delete(p);
    return;
  }
  munmap(p, round_up(bytes));
}

#else

void* large_allocate(size_t bytes) { return ::operator new(bytes); }
void large_deallocate(void* p, size_t) { ::operator delete(p); }

#endif

}  // namespace calc

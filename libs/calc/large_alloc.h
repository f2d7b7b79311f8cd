#pragma once

// LargeAllocator: for the dependency index's big arrays (a million formula
// records, the cells they read, the sorted interval items). Blocks of a few
// megabytes and more get a mapping of their own, marked for huge pages where
// the system offers them: filling such an array then takes one page fault
// per 2 MiB instead of one per 4 KiB, which on virtual machines is most of
// the cost of building a large index. Smaller blocks come from operator new.

#include <cstddef>
#include <vector>

namespace calc {

void* large_allocate(size_t bytes);
void large_deallocate(void* p, size_t bytes);

template <typename T>
struct LargeAllocator {
  using value_type = T;

  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) {}

  T* allocate(size_t n) { return static_cast<T*>(large_allocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { large_deallocate(p, n * sizeof(T)); }

  template <typename U>
  friend bool operator==(const LargeAllocator&, const LargeAllocator<U>&) {
    return true;
  }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

}  // namespace calc

#pragma once

// UnwrittenVector: a vector whose resize() leaves the new elements as the
// memory holds them, for elements that are written before they are read.
// Large arrays sized first and then filled (a mesh for a whole row of
// cells, a calculation round's per-formula slots filled by several threads)
// would otherwise pay a pass of zeroing, and its page faults, on the
// resizing thread.

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace core {

template <class T>
struct UnwrittenGrowth : std::allocator<T> {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  template <class U>
  struct rebind {
    using other = UnwrittenGrowth<U>;
  };
  UnwrittenGrowth() = default;
  template <class U>
  UnwrittenGrowth(const UnwrittenGrowth<U>&) noexcept {}  // NOLINT: allocators convert implicitly

  // Storage from the allocator already holds objects of such types.
  void construct(T*) noexcept {}
  template <class... Args>
  void construct(T* p, Args&&... args) {
    ::new (static_cast<void*>(p)) T(std::forward<Args>(args)...);
  }
};

template <class T>
using UnwrittenVector = std::vector<T, UnwrittenGrowth<T>>;

}  // namespace core

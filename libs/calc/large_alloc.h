#pragma once

// LargeVector: the calculation's arrays of one entry per formula (a million
// records, the cells they read, the slots of a round). They come from the
// ordinary allocator, which hands the pages a freed array held to the next
// large one: touching fresh pages is most of what such arrays cost. Mappings
// of their own, marked for huge pages, fault and zero 2 MiB at a time and
// may wait for the kernel to compact memory first, which on a virtual
// machine costs more than the small faults they save.

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace calc {

template <typename T>
using LargeVector = std::vector<T>;

}  // namespace calc

namespace calc {

// An allocator whose value-initialising construct() leaves the element as
// the memory holds it, for elements that are written before they are read.
template <typename T>
struct UntouchedAllocator : std::allocator<T> {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  template <typename U>
  struct rebind {
    using other = UntouchedAllocator<U>;
  };
  UntouchedAllocator() = default;
  template <typename U>
  UntouchedAllocator(const UntouchedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U*) noexcept {}
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// A LargeVector whose resize() does not touch the added elements: the
// threads that then fill their parts of it take its page faults side by
// side, instead of the resizing thread zeroing all of it first.
template <typename T>
using UntouchedVector = std::vector<T, UntouchedAllocator<T>>;

}  // namespace calc

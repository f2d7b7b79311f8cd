#pragma once

// Counts the heap allocations a test or benchmark program makes on each
// thread, by replacing the global allocation functions. Include this header
// in exactly one source file of the program: the replacements are ordinary
// definitions, and a program may define them only once. Product code never
// includes it.
//
// Every unaligned form is replaced, so that each allocation and its release
// meet the same pair (stable_sort's buffer, for one, comes from the nothrow
// form).

#include <cstdlib>
#include <new>

namespace core::alloc_count {

inline thread_local long t_allocations = 0;

// Allocations made so far on the calling thread.
inline long on_this_thread() { return t_allocations; }

}  // namespace core::alloc_count

// The replacements pair malloc with free; the compiler cannot see that they
// replace the standard pair and warns where the program allocates.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++core::alloc_count::t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  ++core::alloc_count::t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++core::alloc_count::t_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++core::alloc_count::t_allocations;
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

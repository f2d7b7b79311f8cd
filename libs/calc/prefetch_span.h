#pragma once

// Bringing a whole array into the cache ahead of a pass over it, for arrays
// that lie apart from each other (each band's cells or formulas), which the
// processor's own prefetching does not cross to.

#include <span>

namespace calc {

template <typename T>
void prefetch_span(std::span<const T> items) {
  const char* first = reinterpret_cast<const char*>(items.data());
  const char* last = reinterpret_cast<const char*>(items.data() + items.size());
  for (const char* p = first; p < last; p += 64) __builtin_prefetch(p);
}

}  // namespace calc

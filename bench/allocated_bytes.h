#pragma once

// Bytes the allocator hands out and has not had back: unlike the resident
// size, it grows with every allocation even when freed memory of an earlier
// benchmark is reused.

#include <malloc.h>

#include <cstddef>

inline size_t allocated_bytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

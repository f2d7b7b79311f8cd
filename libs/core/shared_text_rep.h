#pragma once

// Storage layout of SharedText, shared with Value, which keeps the raw
// pointer in its payload. One allocation: count, size, then the characters
// (followed by a NUL so that data() may be handed to C APIs).

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/shared_text.h"

namespace core {

// The header is eight bytes so that a short text fits a 32-byte heap block.
struct SharedText::Rep {
  std::atomic<uint32_t> count;
  uint32_t size;

  char* chars() { return reinterpret_cast<char*>(this + 1); }
  const char* chars() const { return reinterpret_cast<const char*>(this + 1); }

  // With a null `text` the characters are left for the caller to write.
  static Rep* create(const char* text, size_t size);
  static void retain(Rep* rep) noexcept {
    if (rep) rep->count.fetch_add(1, std::memory_order_relaxed);
  }
  static void release(Rep* rep) noexcept;
};

}  // namespace core

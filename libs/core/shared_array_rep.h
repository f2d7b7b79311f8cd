#pragma once

// Storage of SharedArray, shared with Value, which keeps the raw pointer in
// its payload.

#include <atomic>
#include <cstdint>

#include "core/value.h"

namespace core {

struct SharedArray::Rep {
  std::atomic<uint32_t> count{1};
  Array array;

  explicit Rep(Array a) : array(std::move(a)) {}

  static void retain(Rep* rep) noexcept {
    if (rep) rep->count.fetch_add(1, std::memory_order_relaxed);
  }
  static void release(Rep* rep) noexcept {
    if (rep && rep->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete rep;
  }
};

}  // namespace core

#pragma once

// Storage of SharedArray, shared with Value, which keeps the raw pointer in
// its payload.

#include <atomic>
#include <cstdint>

#include "core/value.h"

namespace core {

// A rep either holds its array or stands for another rep's, holding that
// one (see Value::array_handle): handles of one array counted apart.
struct SharedArray::Rep {
  std::atomic<uint32_t> count{1};
  Array array;
  Rep* held = nullptr;  // the rep whose array this one stands for

  explicit Rep(Array a) : array(std::move(a)) {}
  explicit Rep(Rep* of) : held(of) {}
  ~Rep() { release(held); }

  const Array& elements() const { return held != nullptr ? held->array : array; }

  static void retain(Rep* rep) noexcept {
    if (rep) rep->count.fetch_add(1, std::memory_order_relaxed);
  }
  static void release(Rep* rep) noexcept {
    if (rep && rep->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete rep;
  }
};

}  // namespace core

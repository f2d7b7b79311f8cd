#pragma once

// Sorting many items by key cells without chasing every cell during the
// sort: each item carries a compact copy of its first keys (a number, or the
// first lowercase ASCII characters of a text), so most comparisons read only
// the item itself. The order is that of compare_key_cells, and stable.

#include <cstdint>
#include <span>
#include <vector>

#include "core/value.h"

namespace functions {

// One key: the key cell of item i is base[i * stride].
struct SortKey {
  const core::Value* base = nullptr;
  uint64_t stride = 1;
  int8_t direction = 1;
};

// The items 0 .. count-1 (count below 2^32) in stable key order.
std::vector<uint32_t> stable_key_order(uint64_t count, std::span<const SortKey> keys);

}  // namespace functions

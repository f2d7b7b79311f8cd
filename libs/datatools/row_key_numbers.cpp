#include "datatools/row_key_numbers.h"

#include <algorithm>
#include <bit>
#include <memory>

namespace datatools {

uint32_t number_keys(std::span<uint64_t> keys) {
  // Open addressing over keys held in their slots, at most half full; a
  // slot's number is read only when its key comes again. The slots of keys
  // some rows ahead are asked for early, so the misses of a table larger than
  // the cache overlap.
  constexpr uint64_t kFree = UINT64_MAX;
  constexpr size_t kAhead = 16;
  const int width = std::max(4, int(std::bit_width(keys.size())) + 1);
  const size_t mask = (size_t(1) << width) - 1;
  std::vector<uint64_t> held(mask + 1, kFree);
  const std::unique_ptr<uint32_t[]> number(new uint32_t[mask + 1]);
  auto slot_of = [&](uint64_t key) { return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - width)); };
  uint32_t count = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i + kAhead < keys.size()) __builtin_prefetch(&held[slot_of(keys[i + kAhead])]);
    const uint64_t key = keys[i];
    size_t at = slot_of(key);
    while (held[at] != key && held[at] != kFree) at = (at + 1) & mask;
    if (held[at] == kFree) {
      held[at] = key;
      number[at] = count++;
    }
    keys[i] = number[at];
  }
  return count;
}

std::vector<uint64_t> number_row_keys(std::span<const uint32_t> ids, size_t k, uint32_t rows) {
  // Columns are packed side by side into one 63-bit key, each in as many bits
  // as its largest number needs; when the next would not fit, the keys so far
  // are renumbered, which makes them as narrow as the rows are few.
  std::vector<uint64_t> keys(rows, 0);
  if (rows == 0) return keys;
  int used = 0;
  for (size_t c = 0; c < k; ++c) {
    uint32_t largest = 0;
    for (uint32_t i = 0; i < rows; ++i) largest = std::max(largest, ids[size_t(i) * k + c]);
    const int bits = std::bit_width(largest);
    if (used + bits > 63) {
      const uint32_t distinct = number_keys(keys);
      used = std::bit_width(distinct - 1);
    }
    for (uint32_t i = 0; i < rows; ++i) keys[i] = keys[i] << bits | ids[size_t(i) * k + c];
    used += bits;
  }
  number_keys(keys);
  return keys;
}

}  // namespace datatools

#pragma once

// Numbers for the numbers, logicals and errors a cell holds under a style,
// found by open addressing: a column of a million numbers then costs a
// multiply and a slot read a cell, not a node-based map's division and
// pointer chase.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace datatools {

class StyledValueTable {
 public:
  // The number stored for the value (its kind and bits) under the style, or
  // `fresh` stored for it when it is new (`added` tells which).
  uint32_t find_or_add(uint32_t style, uint8_t kind, uint64_t bits, uint32_t fresh, bool& added) {
    // Kept at most half full, so a probe ends soon.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(hash_of(style, kind, bits)) & mask;
    for (; slots_[i].used; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.bits == bits && s.style == style && s.kind == kind) {
        added = false;
        return s.value;
      }
    }
    slots_[i] = Slot{bits, style, fresh, kind, true};
    ++count_;
    added = true;
    return fresh;
  }

 private:
  struct Slot {
    uint64_t bits = 0;
    uint32_t style = 0;
    uint32_t value = 0;
    uint8_t kind = 0;
    bool used = false;
  };

  // Every bit mixed into the low ones the table uses: a whole number's bits
  // end in a long run of zeros.
  static uint64_t hash_of(uint32_t style, uint8_t kind, uint64_t bits) {
    uint64_t h = bits ^ (uint64_t(style) << 8 | kind) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
  }
  void grow();

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace datatools

#pragma once

// Numbers for (style, text) pairs, found by open addressing. A slot keeps a
// short text's characters, so finding a pair seen before reads one slot
// instead of the characters it was first given with: a column of a million
// texts then costs about one memory miss a cell.

#include <cstdint>
#include <cstddef>
#include <string_view>
#include <vector>

namespace datatools {

class StyledTextTable {
 public:
  // The number stored for the pair, or `fresh` stored for it when it is new
  // (`added` tells which). A long text's characters must outlive the table.
  uint32_t find_or_add(uint32_t style, std::string_view text, uint32_t fresh, bool& added);
  size_t size() const { return count_; }
  // Asks the memory for the slot a later find_or_add of the pair starts at.
  void prefetch(uint32_t style, std::string_view text) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[size_t(Probe(style, text).hash) & (slots_.size() - 1)]);
  }

 private:
  static constexpr size_t kShort = 16;  // the longest text a slot holds itself
  static constexpr uint8_t kLong = 0xFF;
  static constexpr uint8_t kFree = 0xFE;

  // A pair as the table compares it. A short text is two words read from
  // its two ends, overlapping when it is shorter than both (with its size,
  // they tell every text apart); a long one is its hash, and its index in
  // long_texts_ once stored.
  struct Probe {
    Probe(uint32_t style, std::string_view text);
    uint64_t words[2] = {};
    uint64_t hash = 0;
    uint8_t size = kLong;
  };
  struct Slot {
    uint64_t words[2] = {};
    uint32_t value = 0;
    uint32_t style = 0;
    uint8_t size = kFree;
  };
  static_assert(sizeof(Slot) == 32);

  static uint64_t short_hash(uint32_t style, uint8_t size, uint64_t w0, uint64_t w1);
  void grow();

  std::vector<Slot> slots_;
  std::vector<std::string_view> long_texts_;
  size_t count_ = 0;
};

}  // namespace datatools

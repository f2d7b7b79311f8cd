#pragma once

// Numbers for (style, text) pairs, found by open addressing. A slot keeps
// the hash, the style and a short text's characters, so finding a pair seen
// before reads one slot instead of the characters it was first given with:
// a column of a million texts then costs about one memory miss a cell.

#include <cstdint>
#include <cstring>
#include <functional>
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
    if (!slots_.empty()) __builtin_prefetch(&slots_[size_t(hash_of(style, text)) & (slots_.size() - 1)]);
  }

 private:
  static constexpr uint8_t kLong = 0xFF;
  static constexpr size_t kShort = 14;  // the longest text a slot holds itself
  struct Slot {
    uint64_t hash = 0;
    uint32_t value = 0;
    uint32_t style = 0;
    uint8_t size = 0;  // the text's, or kLong for one kept in long_texts_
    bool used = false;
    char chars[kShort] = {};  // a short text, or a long one's index in long_texts_
  };
  static_assert(sizeof(Slot) == 32);

  static uint64_t hash_of(uint32_t style, std::string_view text) {
    return std::hash<std::string_view>()(text) ^ (uint64_t(style) * 0x9E3779B97F4A7C15ull);
  }
  bool holds(const Slot& s, uint64_t hash, uint32_t style, std::string_view text,
             const char (&padded)[kShort]) const;
  void grow();

  std::vector<Slot> slots_;
  std::vector<std::string_view> long_texts_;
  size_t count_ = 0;
};

}  // namespace datatools

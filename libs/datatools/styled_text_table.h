#pragma once

// Numbers for (style, text) pairs, found by open addressing. A slot keeps
// the hash, the style and a short text's characters, so finding a pair seen
// before reads one slot instead of the characters it was first given with:
// a column of a million texts then costs about one memory miss a cell.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace datatools {

class StyledTextTable {
 public:
  // The number stored for the pair, or `fresh` stored for it when it is new
  // (`added` tells which). A long text's characters must outlive the table.
  uint32_t find_or_add(uint32_t style, std::string_view text, uint32_t fresh, bool& added);
  size_t size() const { return count_; }

 private:
  static constexpr uint8_t kLong = 0xFF;
  struct Slot {
    uint64_t hash = 0;
    uint32_t value = 0;
    uint32_t style = 0;
    uint8_t size = 0;  // the text's, or kLong for one kept in long_texts_
    bool used = false;
    char chars[14] = {};  // a short text, or a long one's index in long_texts_
  };
  static_assert(sizeof(Slot) == 32);

  bool holds(const Slot& s, uint64_t hash, uint32_t style, std::string_view text) const;
  void grow();

  std::vector<Slot> slots_;
  std::vector<std::string_view> long_texts_;
  size_t count_ = 0;
};

}  // namespace datatools

#pragma once

// Numbers for the values cells hold under a style: texts, numbers, logicals
// and errors, found by open addressing. A slot keeps a short text's
// characters, or a number's bits, so finding a pair seen before reads one
// slot instead of the characters it was first given with: a column of a
// million cells then costs about one memory miss a cell.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace datatools {

class StyledValueTable {
 public:
  // The number stored for the pair, or `fresh` stored for it when it is new
  // (`added` tells which). A long text's characters must outlive the table.
  uint32_t find_or_add(uint32_t style, std::string_view text, uint32_t fresh, bool& added) {
    return find_or_add(Probe(style, text), style, text, fresh, added);
  }
  // The same for a value of another kind, by its bits.
  uint32_t find_or_add(uint32_t style, uint8_t kind, uint64_t bits, uint32_t fresh, bool& added) {
    return find_or_add(Probe(style, kind, bits), style, {}, fresh, added);
  }
  size_t size() const { return count_; }
  // Asks the memory for the slot a later find_or_add of the pair starts at.
  void prefetch(uint32_t style, std::string_view text) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[size_t(Probe(style, text).hash) & (slots_.size() - 1)]);
  }

 private:
  static constexpr size_t kShort = 16;  // the longest text a slot holds itself
  static constexpr uint8_t kLong = 0xFF;
  static constexpr uint8_t kFree = 0xFE;
  static constexpr uint8_t kOther = 0xFD;  // a value that is not a text

  // A pair as the table compares it. A short text is two words read from
  // its two ends, overlapping when it is shorter than both (with its size,
  // they tell every text apart); a long one is its hash, and its index in
  // long_texts_ once stored; another value is its bits and kind.
  struct Probe {
    Probe(uint32_t style, uint8_t kind, uint64_t bits)
        : words{bits, kind}, hash(short_hash(style, kOther, bits, kind)), size(kOther) {}
    Probe(uint32_t style, std::string_view text) {
      const char* p = text.data();
      const size_t n = text.size();
      if (n > kShort) {
        hash = std::hash<std::string_view>()(text) ^ (uint64_t(style) * 0x9E3779B97F4A7C15ull);
        return;
      }
      size = uint8_t(n);
      if (n >= 8) {
        words[0] = load<uint64_t>(p);
        words[1] = load<uint64_t>(p + n - 8);
      } else if (n >= 4) {
        words[0] = load<uint32_t>(p) | load<uint32_t>(p + n - 4) << 32;
      } else if (n > 0) {
        words[0] =
            uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 | uint64_t(uint8_t(p[n - 1])) << 16;
      }
      hash = short_hash(style, size, words[0], words[1]);
    }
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

  template <typename T>
  static uint64_t load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static uint64_t short_hash(uint32_t style, uint8_t size, uint64_t w0, uint64_t w1) {
    // One wide multiply mixes every bit of both words into the low bits the
    // table uses.
    const uint64_t a = w0 ^ 0x9E3779B97F4A7C15ull;
    const uint64_t b = w1 ^ (uint64_t(style) << 8 | size) * 0xBF58476D1CE4E5B9ull;
    const unsigned __int128 p = (unsigned __int128)a * b;
    return uint64_t(p) ^ uint64_t(p >> 64) ^ b;
  }
  // Inline up to an insertion: walks call it for every cell.
  uint32_t find_or_add(const Probe& probe, uint32_t style, std::string_view text, uint32_t fresh,
                       bool& added) {
    // Kept at most three quarters full, so a probe ends soon.
    if ((count_ + 1) * 4 > slots_.size() * 3) grow();
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(probe.hash) & mask;
    for (; slots_[i].size != kFree; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.size != probe.size || s.style != style) continue;
      const bool same = probe.size != kLong ? s.words[0] == probe.words[0] && s.words[1] == probe.words[1]
                                            : s.words[0] == probe.hash && long_texts_[s.words[1]] == text;
      if (same) {
        added = false;
        return s.value;
      }
    }
    added = true;
    return add(slots_[i], probe, style, text, fresh);
  }
  uint32_t add(Slot& s, const Probe& probe, uint32_t style, std::string_view text, uint32_t fresh);
  void grow();

  std::vector<Slot> slots_;
  std::vector<std::string_view> long_texts_;
  size_t count_ = 0;
};

}  // namespace datatools

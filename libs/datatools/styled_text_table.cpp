/*
 * Maps each pair of style and text to a 32-bit number through a hash table with open addressing
 * and linear probing. A Probe packs a short text into two words, so equality is two integer
 * compares; a longer one is found by its hash and then compared in `long_texts_`. find_or_add
 * makes room first, then probes, and fills the free slot it stopped at when the pair is new.
 */
#include "datatools/styled_text_table.h"

#include <functional>

namespace datatools {
namespace {

// Copying through memcpy allows a read from an unaligned address.
template <typename T>
uint64_t load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

uint64_t StyledTextTable::short_hash(uint32_t style, uint8_t size, uint64_t w0, uint64_t w1) {
  // One wide multiply mixes every bit of both words into the low bits the
  // table uses.
  const uint64_t a = w0 ^ 0x9E3779B97F4A7C15ull;
  const uint64_t b = w1 ^ (uint64_t(style) << 8 | size) * 0xBF58476D1CE4E5B9ull;
  const unsigned __int128 p = (unsigned __int128)a * b;
  return uint64_t(p) ^ uint64_t(p >> 64) ^ b;
}

StyledTextTable::Probe::Probe(uint32_t style, std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  if (n > kShort) {
    hash = std::hash<std::string_view>()(text) ^ (uint64_t(style) * 0x9E3779B97F4A7C15ull);
    return;
  }
  size = uint8_t(n);
  // The two loads may overlap: 10 bytes give bytes 0 to 7 and 2 to 9. The size is compared too, so
  // texts of different lengths that pack alike stay apart.
  if (n >= 8) {
    words[0] = load<uint64_t>(p);
    words[1] = load<uint64_t>(p + n - 8);
  } else if (n >= 4) {
    words[0] = load<uint32_t>(p) | load<uint32_t>(p + n - 4) << 32;
  } else if (n > 0) {
    // Covers one to three bytes without a branch: "ab" packs as a, b, b.
    words[0] = uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 | uint64_t(uint8_t(p[n - 1])) << 16;
  }
  hash = short_hash(style, size, words[0], words[1]);
}

void StyledTextTable::grow() {
  std::vector<Slot> old = std::move(slots_);
  // The slot count stays a power of two, which the `& mask` wrap relies on.
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.size == kFree) continue;
    // A long text's slot keeps its hash in the first word.
    const uint64_t hash = s.size == kLong ? s.words[0] : short_hash(s.style, s.size, s.words[0], s.words[1]);
    size_t i = size_t(hash) & mask;
    while (slots_[i].size != kFree) i = (i + 1) & mask;
    // No comparison is needed here, as the old slots already hold distinct pairs.
    slots_[i] = s;
  }
}

uint32_t StyledTextTable::find_or_add(uint32_t style, std::string_view text, uint32_t fresh, bool& added) {
  // Kept at most three quarters full, so a probe ends soon.
  if ((count_ + 1) * 4 > slots_.size() * 3) grow();
  const Probe probe(style, text);
  const size_t mask = slots_.size() - 1;
  size_t i = size_t(probe.hash) & mask;
  for (; slots_[i].size != kFree; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.size != probe.size || s.style != style) continue;
    const bool same = probe.size != kLong
                          ? s.words[0] == probe.words[0] && s.words[1] == probe.words[1]
                          : s.words[0] == probe.hash && long_texts_[s.words[1]] == text;
    if (same) {
      added = false;
      return s.value;
    }
  }
  Slot& s = slots_[i];
  s.style = style;
  s.value = fresh;
  s.size = probe.size;
  if (probe.size != kLong) {
    s.words[0] = probe.words[0];
    s.words[1] = probe.words[1];
  } else {
    s.words[0] = probe.hash;
    // The index is taken before the push, so it names the text about to be added.
    s.words[1] = long_texts_.size();
    long_texts_.push_back(text);
  }
  ++count_;
  added = true;
  return fresh;
}

}  // namespace datatools

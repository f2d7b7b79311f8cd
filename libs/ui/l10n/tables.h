#pragma once

// The built-in tables of interface texts, one per language other than
// English. Each is constant data, its search aids included: nothing is
// loaded, built or allocated when the program runs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace ui::l10n {

// (English key, text shown), sorted by the key's bytes.
using TranslationPair = std::pair<std::string_view, std::string_view>;

// A key's first eight bytes as a big-endian number, zero after its end.
// Prefixes order as their keys do, so most probes of a search by halves
// compare one number instead of two texts.
constexpr uint64_t key_prefix(std::string_view key) {
  uint64_t p = 0;
  for (size_t i = 0; i < 8; ++i) p = p << 8 | (i < key.size() ? uint8_t(key[i]) : 0u);
  return p;
}

template <size_t N>
constexpr std::array<uint64_t, N> key_prefixes(const TranslationPair (&pairs)[N]) {
  std::array<uint64_t, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = key_prefix(pairs[i].first);
  return out;
}

// Key lengths side by side, for a walk that compares lengths first.
template <size_t N>
constexpr std::array<uint32_t, N> key_lengths(const TranslationPair (&pairs)[N]) {
  std::array<uint32_t, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = uint32_t(pairs[i].first.size());
  return out;
}

struct TableData {
  std::span<const TranslationPair> pairs;
  std::span<const uint64_t> prefixes;  // key_prefix of each key
  std::span<const uint32_t> lengths;   // the size of each key
};

TableData spanish_table();
TableData chinese_table();
TableData japanese_table();
TableData korean_table();
TableData russian_table();
TableData portuguese_table();
TableData german_table();
TableData czech_table();
TableData french_table();
TableData serbian_table();

}  // namespace ui::l10n

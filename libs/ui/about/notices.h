#pragma once

// The open-source notices shown in the More info window. They are stored
// scrambled (a xorshift64* keystream per text), so the binary does not
// carry them as plain text, and unscrambled each time they are shown.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

inline constexpr uint64_t kNoticeSeedFactor = 0x9E3779B97F4A7C15ull;  // odd
inline constexpr uint64_t kNoticeSeedMask = 0xD1B54A32D192ED03ull;

// The keystream's state for the text at `index` of `size` bytes.
constexpr uint64_t notice_seed(size_t index, size_t size) {
  uint64_t seed = (uint64_t(index) * kNoticeSeedFactor) ^ kNoticeSeedMask ^ uint64_t(size);
  return seed ? seed : kNoticeSeedMask;  // xorshift never leaves 0
}

// One keystream byte; advances the state.
constexpr uint8_t notice_key_byte(uint64_t& state) {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return uint8_t((state * 0x2545F4914F6CDD1Dull) >> 56);
}

// Scrambling and unscrambling are one operation.
template <size_t N>
constexpr std::array<uint8_t, N> scramble_notice(std::string_view text, size_t index) {
  std::array<uint8_t, N> out{};
  uint64_t state = notice_seed(index, N);
  for (size_t i = 0; i < N; ++i) out[i] = uint8_t(uint8_t(text[i]) ^ notice_key_byte(state));
  return out;
}

struct StoredNotice {
  std::string_view name;
  std::span<const uint8_t> scrambled;
};

// "NOTICE", "LICENSE-MIT", "LICENSE-APACHE", in that order.
std::span<const StoredNotice> stored_notices();

// Each entry's name and text; invalid UTF-8 becomes U+FFFD.
std::vector<std::pair<std::string, std::string>> unscramble_notices(std::span<const StoredNotice> notices);

}  // namespace ui

#include "core/ascii_case.h"

#include <cstdint>
#include <cstring>

#include "core/ascii.h"

namespace core {

namespace {

// Every byte A-Z of the word lowered; bytes with the high bit (parts of
// non-ASCII characters) are left as they are. No byte carries into the next.
uint64_t ascii_lower_word(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const uint64_t low7 = x & ~kHigh;
  const uint64_t at_least_a = low7 + (0x80 - 'A') * kOnes;
  const uint64_t above_z = low7 + (0x80 - 'Z' - 1) * kOnes;
  const uint64_t upper = at_least_a & ~above_z & ~x & kHigh;
  return x | (upper >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

uint64_t load_word(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace

bool eq_ignore_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const char* pa = a.data();
  const char* pb = b.data();
  size_t n = a.size();
  while (n >= 16) {
    // Both halves in one test, without a branch between them.
    const uint64_t differ = (ascii_lower_word(load_word(pa)) ^ ascii_lower_word(load_word(pb))) |
                            (ascii_lower_word(load_word(pa + 8)) ^ ascii_lower_word(load_word(pb + 8)));
    if (differ != 0) return false;
    pa += 16;
    pb += 16;
    n -= 16;
  }
  for (size_t i = 0; i < n; ++i)
    if (ascii_lower(pa[i]) != ascii_lower(pb[i])) return false;
  return true;
}

std::optional<size_t> position_ignore_case(std::span<const std::string> fields, std::string_view name) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (eq_ignore_ascii_case(fields[i], name)) return i;
  return std::nullopt;
}

}  // namespace core

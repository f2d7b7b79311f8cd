/*
 * Pulls integer lists out of compound-file bytes and text. Each function walks a borrowed view and
 * returns a new vector; the two range readers clamp [first, end) to the view, so short input gives
 * fewer items, not an error.
 */
#include "package/cfb_collectors.h"

#include <algorithm>

#include "core/unicode_text.h"

namespace package {

namespace {

constexpr uint64_t kDifatOffset = 76;
constexpr uint32_t kFirstSectorMarker = 0xFFFFFFFA;
constexpr uint64_t kNameUnits = 64;  // the name field is 128 bytes

uint32_t le32(std::string_view bytes, uint64_t at) {
  auto b = [&](uint64_t i) { return uint32_t(uint8_t(bytes[size_t(at + i)])); };
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

void push_unit(std::vector<uint8_t>& out, uint32_t unit) {
  out.push_back(uint8_t(unit & 0xFF));
  out.push_back(uint8_t(unit >> 8));
}

}  // namespace

std::vector<uint8_t> utf16le_bytes(std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(text.size() * 2);
  size_t pos = 0;
  while (pos < text.size()) {
    uint32_t c = uint32_t(core::utf8_next(text, pos));
    if (c > 0xFFFF) {
      // U+1F600 becomes 0xF600 here, then the pair 0xD83D (0xD800 | 0x3D) and 0xDE00 (0xDC00 |
      // 0x200).
      c -= 0x10000;
      push_unit(out, 0xD800 | (c >> 10));
      push_unit(out, 0xDC00 | (c & 0x3FF));
    } else {
      push_unit(out, c);
    }
  }
  return out;
}

std::vector<uint32_t> cfb_header_difat(std::string_view header, uint64_t first, uint64_t end) {
  std::vector<uint32_t> out;
  // Without this test the unsigned subtraction below would wrap for a short header. A 512-byte
  // header has (512 - 76) / 4 = 109 slots.
  if (header.size() < kDifatOffset) return out;
  const uint64_t slots = (header.size() - kDifatOffset) / 4;
  for (uint64_t i = first; i < end && i < slots; ++i) {
    uint32_t v = le32(header, kDifatOffset + i * 4);
    if (v < kFirstSectorMarker) out.push_back(v);
  }
  return out;
}

std::vector<uint16_t> cfb_entry_name(std::string_view entry, uint64_t first, uint64_t end) {
  std::vector<uint16_t> out;
  // An odd last byte of a short entry is no unit and is left out.
  const uint64_t units = std::min<uint64_t>(kNameUnits, entry.size() / 2);
  for (uint64_t i = first; i < end && i < units; ++i) {
    out.push_back(
        uint16_t(uint8_t(entry[size_t(2 * i)]) | (uint16_t(uint8_t(entry[size_t(2 * i + 1)])) << 8)));
  }
  return out;
}

}  // namespace package

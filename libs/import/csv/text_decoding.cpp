/*
 * Brings a file's bytes to UTF-8: a byte-order mark picks the decoder, unmarked valid UTF-8 passes
 * through, and anything else is read as Windows-1252. Malformed units in marked text become the
 * replacement character, so no input is refused. The returned view points into the input or the
 * caller's storage and holds as long as that one is unchanged.
 */
#include "import/csv/text_decoding.h"

#include <cstdint>

#include "core/unicode_text.h"
#include "formula/char_class.h"

namespace imports {

namespace {

constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool starts_with(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

// The caller keeps pos + 1 inside the bytes.
uint32_t unit16(std::string_view bytes, size_t pos, bool big_endian) {
  const auto b0 = uint8_t(bytes[pos]), b1 = uint8_t(bytes[pos + 1]);
  return big_endian ? (uint32_t(b0) << 8 | b1) : (uint32_t(b1) << 8 | b0);
}

void decode_utf16(std::string_view bytes, bool big_endian, std::string& out) {
  out.reserve(bytes.size() / 2 * 3 / 2);
  const size_t units = bytes.size() / 2;  // a final odd byte is ignored
  for (size_t i = 0; i < units; ++i) {
    const uint32_t u = unit16(bytes, 2 * i, big_endian);
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and the extra step past the low
    // half keeps it from being decoded again.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const uint32_t low = unit16(bytes, 2 * i + 2, big_endian);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        core::append_utf8(out, char32_t(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
        ++i;
        continue;
      }
    }
    // An unpaired surrogate is replaced alone; the unit after it is decoded in its own right.
    core::append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? core::kReplacementChar : char32_t(u));
  }
}

void decode_utf32(std::string_view bytes, bool big_endian, std::string& out) {
  out.reserve(bytes.size());
  const size_t units = bytes.size() / 4;  // a final partial unit is ignored
  for (size_t i = 0; i < units; ++i) {
    // Read byte by byte, so the data needs no alignment.
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + 4 * i);
    const uint32_t u = big_endian
                           ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
                           : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    const bool valid = u <= 0x10FFFF && !(u >= 0xD800 && u <= 0xDFFF);
    core::append_utf8(out, valid ? char32_t(u) : core::kReplacementChar);
  }
}

void decode_utf8_replacing(std::string_view bytes, std::string& out) {
  out.reserve(bytes.size() + bytes.size() / 8);
  for (size_t pos = 0; pos < bytes.size();) {
    const std::string_view rest = bytes.substr(pos);
    // The offset counts from the start of `rest`, so it is added to `pos`.
    const std::optional<size_t> bad = formula::first_invalid_utf8(rest);
    if (!bad) {
      out.append(rest);
      return;
    }
    out.append(rest.substr(0, *bad));
    pos += *bad;
    // One replacement per malformed sequence: the lead byte and the
    // continuation bytes that follow it.
    ++pos;
    while (pos < bytes.size() && (uint8_t(bytes[pos]) & 0xC0) == 0x80) ++pos;
    core::append_utf8(out, core::kReplacementChar);
  }
}

}  // namespace

std::string decode_windows_1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char ch : bytes) {
    const auto b = uint8_t(ch);
    if (b < 0x80) {
      out.push_back(ch);
    } else if (b < 0xA0) {
      core::append_utf8(out, kWindows1252High[b - 0x80]);
    } else {
      // From 0xA0 up the byte is the code point: 0xE9 becomes C3 A9.
      out.push_back(char(0xC0 | (b >> 6)));
      out.push_back(char(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

std::string_view decode_text_bytes(std::string_view bytes, std::string& storage) {
  storage.clear();
  // Four-byte marks first: FF FE 00 00 also begins with the UTF-16 mark.
  if (starts_with(bytes, std::string_view("\xFF\xFE\0\0", 4))) {
    decode_utf32(bytes.substr(4), false, storage);
    return storage;
  }
  if (starts_with(bytes, std::string_view("\0\0\xFE\xFF", 4))) {
    decode_utf32(bytes.substr(4), true, storage);
    return storage;
  }
  if (starts_with(bytes, "\xEF\xBB\xBF")) {
    const std::string_view rest = bytes.substr(3);
    // The mark settles the encoding, so bad bytes are replaced here instead of sending the text to
    // Windows-1252. Valid text is returned as a view past the mark, without a copy.
    if (!formula::first_invalid_utf8(rest)) return rest;
    decode_utf8_replacing(rest, storage);
    return storage;
  }
  if (starts_with(bytes, "\xFF\xFE") || starts_with(bytes, "\xFE\xFF")) {
    decode_utf16(bytes.substr(2), bytes[0] == '\xFE', storage);
    return storage;
  }
  // Without a mark, one malformed sequence anywhere makes the whole text Windows-1252.
  if (!formula::first_invalid_utf8(bytes)) return bytes;
  storage = decode_windows_1252(bytes);
  return storage;
}

}  // namespace imports

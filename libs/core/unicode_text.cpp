/*
 * Decodes and encodes UTF-8 one code point at a time and builds prefixes, white-space trims and
 * lowercase comparison on top. The prefix and trim functions return views into the caller's text,
 * so that text must outlive them. Malformed bytes never stop the decoder: it gives a replacement
 * character and moves on one byte, so loops over it always end. Lowercase work goes through
 * LowercaseWalker, apart from short ASCII texts, which LowercaseText lowers directly.
 */
#include "core/unicode_text.h"

#include <algorithm>

#include "core/unicode_case.h"

namespace core {

// Requires pos < text.size(), as the first byte is read unchecked. The bytes E2 82 AC start as 2,
// become 0x82 and end as U+20AC.
char32_t utf8_next(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  size_t len;
  char32_t c;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    ++pos;
    return kReplacementChar;
  }
  if (pos + len > text.size()) {
    ++pos;
    return kReplacementChar;
  }
  for (size_t i = 1; i < len; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kReplacementChar;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // min refuses overlong forms: E0 80 80 has a valid shape but decodes to 0, below 0x800.
  // Surrogates and values past U+10FFFF are refused too.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return kReplacementChar;
  }
  pos += len;
  return c;
}

std::string_view utf8_prefix(std::string_view text, size_t count) {
  size_t pos = 0;
  for (size_t n = 0; n < count && pos < text.size(); ++n) utf8_next(text, pos);
  return text.substr(0, pos);
}

size_t encode_utf8(char32_t c, char* buf) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
  if (c < 0x80) {
    buf[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    buf[0] = static_cast<char>(0xC0 | (c >> 6));
    buf[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    buf[0] = static_cast<char>(0xE0 | (c >> 12));
    buf[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    buf[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  buf[0] = static_cast<char>(0xF0 | (c >> 18));
  buf[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  buf[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  buf[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

void append_utf8(std::string& out, char32_t c) {
  char buf[4];
  out.append(buf, encode_utf8(c, buf));
}

bool is_unicode_space(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space_start(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    // Decoding moves a copy of the position, so the first character that is not a space stays in
    // the result.
    if (!is_unicode_space(utf8_next(text, next))) break;
    pos = next;
  }
  return text.substr(pos);
}

std::string_view trim_white_space_end(std::string_view text) {
  size_t end = text.size();
  while (end > 0) {
    // Step back to the start of the last code point.
    size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    size_t pos = start;
    char32_t c = utf8_next(text, pos);
    // The decoded character must reach exactly to the end. With a space followed by a stray 0x80,
    // decoding gives the space but stops one byte short; without this check the stray byte would
    // be trimmed as well.
    if (pos != end || !is_unicode_space(c)) break;
    end = start;
  }
  return text.substr(0, end);
}

bool lowercase_equals(std::string_view a, std::string_view b) {
  LowercaseWalker wa(a), wb(b);
  char32_t ca, cb;
  for (;;) {
    const bool more_a = wa.next(ca), more_b = wb.next(cb);
    // Equal only if both texts ran out in the same round; ca and cb are compared only when both
    // were set.
    if (!more_a || !more_b) return more_a == more_b;
    if (ca != cb) return false;
  }
}

bool lowercase_starts_with(std::string_view text, std::string_view prefix) {
  LowercaseWalker wt(text), wp(prefix);
  char32_t ct, cp;
  while (wp.next(cp))
    if (!wt.next(ct) || ct != cp) return false;
  return true;
}

LowercaseText::LowercaseText(std::string_view text) {
  // Plain ASCII, the common case, lowers byte by byte.
  if (text.size() <= kInline &&
      std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    for (char c : text) inline_[size_++] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    return;
  }
  LowercaseWalker walker(text);
  char32_t c;
  char buf[4];
  while (walker.next(c)) {
    // The walker's values for malformed bytes lie above U+10FFFF, so they are all written as
    // U+FFFD here, while lowercase_equals still tells them apart.
    size_t n = encode_utf8(c, buf);
    // Moves to the heap before a character that would not fit, so none is split. At least 93 bytes
    // are stored by then, so heap_ is not empty afterwards and marks the switch.
    if (heap_.empty() && size_ + n > kInline) heap_.assign(inline_, size_);
    if (heap_.empty()) {
      std::copy(buf, buf + n, inline_ + size_);
      size_ += n;
    } else {
      heap_.append(buf, n);
    }
  }
}

}  // namespace core

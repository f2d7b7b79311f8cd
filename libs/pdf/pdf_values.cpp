/*
 * Formats numbers, colours, text and dash patterns as PDF syntax and packs bytes into run lengths.
 * Colours and dash arrays get their digits from append_pdf_number, so its rounding and clamping
 * hold for them too. Text arrives as UTF-8 or as scalars: pdf_text_string decodes the former, then
 * picks an escaped literal or UTF-16 hex. The functions share no mutable state, and the append
 * forms add to the caller's string without clearing it.
 */
#include "pdf/pdf_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace pdf {

namespace {

// Fills the buffer from its end, since division yields the last digit first. The do-while writes
// "0" for zero, and the 20 digits of the largest uint64_t fit in 24 bytes.
void append_decimal(std::string& out, uint64_t v) {
  char buf[24];
  char* p = buf + sizeof buf;
  do {
    *--p = char('0' + v % 10);
    v /= 10;
  } while (v);
  out.append(p, size_t(buf + sizeof buf - p));
}

}  // namespace

// Written without printf: content streams hold millions of numbers. The
// digits are those printf's "%.3f" gives for the rounded single-precision
// value (nearest, ties to even), trailing zeros removed.
void append_pdf_number(std::string& out, float value) {
  // Must come before the integer conversions, which are undefined for NaN and infinity; std::clamp
  // would let NaN through.
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  // roundf, truncf and floor are library calls on the baseline instruction
  // set, and every number of a page passes here: the same roundings are made
  // through 64-bit integers, which hold every value of the range exactly.
  const float v = std::clamp(value, -10000000.0f, 10000000.0f);
  const double m = double(v * 1000.0f);
  // For 0.0625, m is 62.5: truncation gives 62, the rest of 0.5 lifts it to 63, and the output is
  // 0.063.
  int64_t nearest = int64_t(m);  // toward zero, then half away from zero as roundf
  const double rest = m - double(nearest);
  if (rest >= 0.5) {
    ++nearest;
  } else if (rest <= -0.5) {
    --nearest;
  }
  const float r = float(nearest) / 1000.0f;
  const double magnitude = std::fabs(double(r));
  // Whole values need no fraction. A tiny negative such as -0.0001 has become integer 0 by now, so
  // it prints as "0" without a minus.
  if (double(r) == double(int64_t(r))) {
    if (r < 0) out += '-';
    append_decimal(out, uint64_t(magnitude));
    return;
  }
  const double scaled = magnitude * 1000.0;  // exact: a float's 24 bits times 1000 fit a double
  uint64_t thousandths = uint64_t(scaled);
  const double frac = scaled - double(thousandths);
  // r is only the float closest to a thousandth, so it is rounded again: 20000.001953125 scales to
  // 20000001.953125 and prints as 20000.002.
  if (frac > 0.5 || (frac == 0.5 && (thousandths & 1) != 0)) thousandths += 1;
  if (r < 0) out += '-';
  append_decimal(out, thousandths / 1000);
  uint64_t fraction = thousandths % 1000;
  if (fraction == 0) return;
  // Leading zeros count here: a fraction of 5 must become "005", or 1.005 would read as 1.5.
  char digits[4] = {char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10), 0};
  // The fraction is not zero, so a nonzero digit stops the loop before n reaches 0.
  size_t n = 3;
  while (digits[n - 1] == '0') --n;
  out += '.';
  out.append(digits, n);
}

std::string pdf_number(float value) {
  std::string out;
  append_pdf_number(out, value);
  return out;
}

void append_pdf_color(std::string& out, uint32_t color, bool stroking) {
  // 0x3366CC filling gives "0.8 0.4 0.2 rg": the low byte 0xCC is red, 204/255.
  for (int shift : {0, 8, 16}) {
    append_pdf_number(out, float((color >> shift) & 0xFF) / 255.0f);
    out += ' ';
  }
  out += stroking ? "RG" : "rg";
}

std::string pdf_set_color(uint32_t color, bool stroking) {
  std::string out;
  append_pdf_color(out, color, stroking);
  return out;
}

namespace {

// Windows-1252 places these characters at bytes 0x80 to 0x9F.
constexpr std::pair<char32_t, uint8_t> kWinAnsiHigh[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};

}  // namespace

uint8_t winansi_code(char32_t c) {
  // These ranges have the same code in Unicode and Windows-1252. 0x7F and the controls 0x80 to
  // 0x9F match nothing below and end as '?'.
  if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return uint8_t(c);
  if (c == 0x09) return 32;
  for (auto [ch, byte] : kWinAnsiHigh)
    if (ch == c) return byte;
  return '?';
}

std::string pdf_literal_string(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '(';
  for (char32_t c : text) {
    uint8_t b = winansi_code(c);
    if (b == '(' || b == ')' || b == '\\') {
      out += '\\';
      out += char(b);
    } else if (b > 126) {
      char buf[5];
      // Always three octal digits, so that a digit following in the text is not read as part of
      // the escape: é, 0xE9, becomes \351.
      std::snprintf(buf, sizeof buf, "\\%03o", unsigned(b));
      out += buf;
    } else {
      out += char(b);
    }
  }
  out += ')';
  return out;
}

std::string pdf_dash_array(std::span<const float> dashes) {
  size_t n = std::min<size_t>(dashes.size(), 8);
  bool any_positive = false;
  for (size_t i = 0; i < n; ++i) {
    if (!std::isfinite(dashes[i])) return {};
    // Tests the value at the precision it is printed with: dashes of 0.0004 would all come out as
    // 0, and a dash array of zeros only is not valid PDF.
    if (std::round(std::fmax(dashes[i], 0.0f) * 1000.0f) > 0) any_positive = true;
  }
  if (!any_positive) return {};
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    if (i) out += ' ';
    append_pdf_number(out, std::fmax(dashes[i], 0.0f));
  }
  return out;
}

std::u32string utf8_to_u32(std::string_view s) {
  std::u32string out;
  utf8_to_u32_into(out, s);
  return out;
}

void utf8_to_u32_into(std::u32string& out, std::string_view s) {
  out.clear();
  // A scalar takes at least one byte, so the byte count is enough room for the whole result.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    uint8_t b = uint8_t(s[i]);
    char32_t c = 0;
    size_t len = 0;
    if (b < 0x80)
      c = b, len = 1;
    else if ((b & 0xE0) == 0xC0)
      c = b & 0x1F, len = 2;
    else if ((b & 0xF0) == 0xE0)
      c = b & 0x0F, len = 3;
    else if ((b & 0xF8) == 0xF0)
      c = b & 0x07, len = 4;
    // len stays 0 for a stray continuation byte or a lead byte of 0xF8 and up; the second test
    // keeps the loop below inside the input.
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      uint8_t cb = uint8_t(s[i + k]);
      if ((cb & 0xC0) != 0x80)
        ok = false;
      else
        c = (c << 6) | (cb & 0x3F);
    }
    // Smallest scalar allowed per sequence length, which rejects overlong forms: C0 80 decodes to
    // 0, below 0x80.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      out += U'\uFFFD';
      // Skips one byte only, so a valid character right after a broken lead byte survives. A
      // cut-off E2 98 gives two U+FFFD.
      ++i;
      continue;
    }
    out += c;
    i += len;
  }
}

void append_utf16_hex(std::string& out, char32_t c) {
  char buf[24];
  if (c > 0xFFFF) {
    // U+1F600 leaves v = 0xF600 and is written as D83DDE00.
    char32_t v = c - 0x10000;
    std::snprintf(buf, sizeof buf, "%04X%04X", unsigned(0xD800 + (v >> 10)), unsigned(0xDC00 + (v & 0x3FF)));
  } else {
    std::snprintf(buf, sizeof buf, "%04X", unsigned(c));
  }
  out += buf;
}

std::string pdf_text_string(std::string_view utf8) {
  return pdf_text_string(std::u32string_view(utf8_to_u32(utf8)));
}

std::string pdf_text_string(std::u32string_view text) {
  // Cut while still in scalars, so no surrogate pair can be split.
  if (text.size() > 1024) text = text.substr(0, 1024);
  bool ascii = true;
  for (char32_t c : text)
    if (c < 0x20 || c > 0x7E) ascii = false;
  if (ascii) return pdf_literal_string(text);
  std::string out = "<FEFF";
  for (char32_t c : text) append_utf16_hex(out, c);
  out += '>';
  return out;
}

std::vector<uint8_t> run_length_encode(std::span<const uint8_t> in) {
  std::vector<uint8_t> out;
  out.reserve(in.size() / 64 + 2);
  size_t i = 0;
  const size_t n = in.size();
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 128 && in[i + run] == in[i]) ++run;
    if (run >= 2) {
      // A run of 5 is stored as 252 and the byte; a decoder repeats it 257 - 252 times. The limit
      // of 128 keeps this byte above the end marker.
      out.push_back(uint8_t(257 - run));
      out.push_back(in[i]);
      i += run;
      continue;
    }
    size_t start = i, taken = 0;
    while (i < n && taken < 128) {
      // Only three equal bytes end a literal stretch, as a pair costs two bytes either way. A B C
      // C C becomes 1 A B 254 C, then the marker.
      if (taken > 0 && i + 2 < n && in[i] == in[i + 1] && in[i] == in[i + 2]) break;
      ++i, ++taken;
    }
    out.push_back(uint8_t(taken - 1));
    out.insert(out.end(), in.begin() + start, in.begin() + i);
  }
  out.push_back(128);
  return out;
}

}  // namespace pdf

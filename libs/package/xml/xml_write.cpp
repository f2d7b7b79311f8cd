/*
 * Turns text and numbers into XML and keeps an index of the distinct strings of a workbook. The
 * escaping goes through the append_escaped template, whose flag adds the replacements that
 * attribute values need. text_element first passes its text through encode_xstring, so that
 * control characters survive as patterns instead of being dropped. Numbers are formed by
 * write_xml_number in a caller's buffer, and the other number functions wrap it. SharedStringTable
 * holds its texts in a deque and finds them through a hash index that stores hashes and positions
 * only.
 */
#include "package/xml/xml_write.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

#include "core/unicode_text.h"
#include "package/xml/xstring.h"

namespace package {

namespace {

// Characters below U+10000 outside 20..D7FF and E000..FFFD, other than tab,
// line feed and carriage return, cannot stand in XML.
bool xml_forbidden(char32_t c) {
  if (c == '\t' || c == '\n' || c == '\r') return false;
  if (c >= 0x10000) return false;
  return !((c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD));
}

// Copies unchanged stretches whole: `run` marks where the stretch not yet copied begins, and a
// replaced character flushes it. For "a<b", the '<' at 1 appends "a" and "&lt;" and moves run to
// 2; the append after the loop adds "b".
template <bool kAttr>
void append_escaped(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size());
  size_t i = 0, run = 0;
  const size_t n = text.size();
  while (i < n) {
    auto b = static_cast<unsigned char>(text[i]);
    const char* rep = nullptr;
    size_t width = 1;
    if (b >= 0x80) {
      size_t at = i;
      char32_t c = core::utf8_next(text, at);
      width = at - i;
      // U+FFFE and U+FFFF are the only forbidden characters above ASCII;
      // malformed bytes pass through as they are.
      if (c == 0xFFFE || c == 0xFFFF) rep = "";
    } else if (b == '&') {
      rep = "&amp;";
    } else if (b == '<') {
      rep = "&lt;";
    } else if (b == '>') {
      rep = "&gt;";
    } else if (kAttr && b == '"') {
      rep = "&quot;";
    } else if (kAttr && b == '\t') {
      // XML readers turn a literal tab or line feed in an attribute value into a space, so both
      // are written as references.
      rep = "&#9;";
    } else if (kAttr && b == '\n') {
      rep = "&#10;";
    } else if (b == '\r') {
      // A literal carriage return would be read back as a line feed.
      rep = "&#13;";
    } else if (xml_forbidden(b)) {
      rep = "";
    }
    // A null `rep` keeps the character in the current stretch. An empty one still counts as a
    // replacement: nothing is appended for it, and run moves past the character, which drops it.
    if (rep) {
      out.append(text.data() + run, i - run);
      out.append(rep);
      run = i + width;
    }
    i += width;
  }
  out.append(text.data() + run, n - run);
}

// Shortest round-trip digits and decimal exponent: value = 0.d1d2... x 10^point.
struct Digits {
  char digits[32];
  int count = 0;
  int point = 0;  // position of the decimal point relative to the digits
};

// Takes the scientific form of to_chars apart: 1500 is written "1.5e+03", giving the digits "15"
// and the exponent 3, so point is 4 (0.15 x 10^4). The magnitude must be positive and finite,
// since a sign would be copied among the digits.
Digits shortest_digits(double magnitude) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  Digits d;
  const char* p = buf;
  const char* e = std::find(buf, r.ptr, 'e');
  for (; p < e; ++p) {
    if (*p != '.') d.digits[d.count++] = *p;
  }
  int exponent = 0;
  // from_chars accepts a minus sign but not a plus, so a '+' is stepped over first.
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exponent);
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  d.point = exponent + 1;
  return d;
}

}  // namespace

void append_xml_escaped_text(std::string& out, std::string_view text) { append_escaped<false>(out, text); }
void append_xml_escaped_attr(std::string& out, std::string_view text) { append_escaped<true>(out, text); }

void append_xml_attr(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_escaped<true>(out, value);
  out += '"';
}

std::string xml_escape_text(std::string_view text) {
  std::string out;
  append_escaped<false>(out, text);
  return out;
}

std::string xml_escape_attr(std::string_view text) {
  std::string out;
  append_escaped<true>(out, text);
  return out;
}

size_t write_xml_number(double value, char* buf) {
  // Negative zero compares equal to 0, so it is written without a sign.
  if (!std::isfinite(value) || value == 0) {
    buf[0] = '0';
    return 1;
  }
  char* out = buf;
  const double magnitude = std::fabs(value);
  if (value < 0) *out++ = '-';
  // Below 1e15 a whole value converts to int64_t exactly. The sign is already in the buffer, so
  // the magnitude is what gets converted.
  if (value == std::trunc(value) && magnitude < 1e15) {
    return size_t(std::to_chars(out, buf + kXmlNumberMax, static_cast<int64_t>(magnitude)).ptr - buf);
  }
  const Digits d = shortest_digits(magnitude);
  auto put = [&](const char* from, size_t n) {
    std::memcpy(out, from, n);
    out += n;
  };
  auto zeros = [&](size_t n) {
    std::memset(out, '0', n);
    out += n;
  };
  if (magnitude >= 1e-4 && magnitude < 1e16) {
    // The point can fall before, after or inside the digits. 0.00015 has the digits "15" and point
    // -3, giving "0.", three zeros and "15"; 1e15 has point 16 and gets 15 zeros and ".0"; 1234.5
    // has point 4 and is split after "1234".
    if (d.point <= 0) {
      put("0.", 2);
      zeros(size_t(-d.point));
      put(d.digits, size_t(d.count));
    } else if (d.point >= d.count) {
      put(d.digits, size_t(d.count));
      zeros(size_t(d.point - d.count));
      put(".0", 2);
    } else {
      put(d.digits, size_t(d.point));
      *out++ = '.';
      put(d.digits + d.point, size_t(d.count - d.point));
    }
    return size_t(out - buf);
  }
  *out++ = d.digits[0];
  if (d.count > 1) {
    *out++ = '.';
    put(d.digits + 1, size_t(d.count - 1));
  }
  *out++ = 'E';
  // With one digit before the point the exponent is one less than `point`: 1.5e-7 has point -6 and
  // gives "1.5E-7". to_chars writes no plus sign, so 1e20 gives "1E20".
  return size_t(std::to_chars(out, buf + kXmlNumberMax, d.point - 1).ptr - buf);
}

void append_xml_number(std::string& out, double value) {
  char buf[kXmlNumberMax];
  out.append(buf, write_xml_number(value, buf));
}

std::string xml_number_text(double value) {
  char buf[kXmlNumberMax];
  return std::string(buf, write_xml_number(value, buf));
}

std::string text_element(std::string_view text) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  bool preserve =
      !text.empty() && (ws(text.front()) || ws(text.back()) || text.find('\n') != std::string_view::npos);
  std::string out = preserve ? "<t xml:space=\"preserve\">" : "<t>";
  // The order matters: XML escaping alone would drop control characters, while their encoded form
  // holds only characters that XML allows.
  append_escaped<false>(out, encode_xstring(text));
  out += "</t>";
  return out;
}

uint32_t SharedStringTable::intern(std::string_view text) {
  ++total_;
  // Growing before the probe keeps the index at most half full, so the loop below always meets the
  // text or an empty slot. It also creates the slots on the first call. With 64 slots, a call made
  // while 32 texts are held doubles them.
  if ((strings_.size() + 1) * 2 > slots_.size()) grow();
  const uint64_t hash = std::hash<std::string_view>{}(text);
  const size_t mask = slots_.size() - 1;
  for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.position == 0) {
      strings_.emplace_back(text);
      slot = Slot{hash, uint32_t(strings_.size())};
      return slot.position - 1;
    }
    // Different texts can share a hash, so the text itself decides; comparing hashes first spares
    // most of the string comparisons.
    if (slot.hash == hash && strings_[slot.position - 1] == text) return slot.position - 1;
  }
}

void SharedStringTable::grow() {
  std::vector<Slot> old = std::move(slots_);
  // The size starts at 64 and doubles, so it stays a power of two, as `hash & mask` requires.
  slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.position == 0) continue;
    // The old slots stand for distinct texts, so finding an empty slot is enough and no texts are
    // compared.
    size_t i = size_t(slot.hash) & mask;
    while (slots_[i].position != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace package

/*
 * Builds JSON text by appending to the caller's string, with a stack of flags as the only state
 * behind commas and indentation. Both key and element go through separator, which reads and sets
 * the top flag. The value calls append text and leave the stack alone, so the order of calls
 * decides whether the result is valid JSON. Floats and strings are formatted by free functions
 * that also work without a writer.
 */
#include "core/json_writer.h"

#include <charconv>
#include <cmath>

namespace core {

void JsonWriter::open(char bracket) {
  out_ += bracket;
  has_members_.push_back(false);
}

void JsonWriter::close(char bracket) {
  // Popping before indenting lines the bracket up with the line that opened it. An empty object or
  // array skips the line break and comes out as {} or []. The stack must not be empty here.
  bool had_members = has_members_.back();
  has_members_.pop_back();
  if (had_members) {
    out_ += '\n';
    out_.append(2 * has_members_.size(), ' ');
  }
  out_ += bracket;
}

void JsonWriter::begin_object() { open('{'); }
void JsonWriter::end_object() { close('}'); }
void JsonWriter::begin_array() { open('['); }
void JsonWriter::end_array() { close(']'); }

void JsonWriter::separator() {
  // Outside any bracket the stack is empty, so only the line break is written.
  if (!has_members_.empty()) {
    if (has_members_.back()) out_ += ',';
    has_members_.back() = true;
  }
  out_ += '\n';
  out_.append(2 * has_members_.size(), ' ');
}

void JsonWriter::key(std::string_view name) {
  separator();
  append_json_string(out_, name);
  out_ += ": ";
}

void JsonWriter::element() { separator(); }

void JsonWriter::string(std::string_view text) { append_json_string(out_, text); }

void JsonWriter::f64(double x) { append_json_f64(out_, x); }

void JsonWriter::f32(float x) { append_json_f32(out_, x); }

void JsonWriter::u64(uint64_t n) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, n);
  out_.append(buf, res.ptr);
}

void JsonWriter::i64(int64_t n) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, n);
  out_.append(buf, res.ptr);
}

void JsonWriter::boolean(bool b) { out_ += b ? "true" : "false"; }

void JsonWriter::null() { out_ += "null"; }

namespace {

// Lays out the shortest digits of a finite, non-zero float. `positional_min`
// and `positional_max` bound the decimal exponents written without "e".
template <typename F>
void append_float(std::string& out, F x, int positional_min, int positional_max) {
  if (!std::isfinite(x)) {
    out += "null";
    return;
  }
  if (x == 0) {
    out += std::signbit(x) ? "-0.0" : "0.0";
    return;
  }
  // Scientific form gives the shortest round-trip digits as d[.ddd]e±XX.
  char sci[48];
  const char* end = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific).ptr;
  const char* p = sci;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  char digits[24];
  int n = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') digits[n++] = *p;
  }
  int exp = 0;
  // from_chars accepts a minus sign but no plus, so a plus is stepped over along with the "e".
  std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exp);
  if (exp >= positional_min && exp <= positional_max) {
    // The digits end before the decimal point: 1500 has digits 15 and exp 3, so two zeros and ".0"
    // follow.
    if (exp >= n - 1) {
      out.append(digits, size_t(n));
      out.append(size_t(exp + 1 - n), '0');
      out += ".0";
    } else if (exp >= 0) {
      out.append(digits, size_t(exp + 1));
      out += '.';
      out.append(digits + exp + 1, size_t(n - exp - 1));
    } else {
      // 0.00012 has digits 12 and exp -4, so three zeros go between the point and the digits.
      out += "0.";
      out.append(size_t(-exp - 1), '0');
      out.append(digits, size_t(n));
    }
    return;
  }
  out += digits[0];
  if (n > 1) {
    out += '.';
    out.append(digits + 1, size_t(n - 1));
  }
  // to_chars pads a scientific exponent to two digits; writing it again from the number gives 1e-6
  // instead of 1e-06.
  out += exp < 0 ? "e-" : "e+";
  char buf[8];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, exp < 0 ? -exp : exp).ptr);
}

// Length of the valid UTF-8 sequence at s[i] (at least 2 bytes), or 0.
size_t utf8_sequence_length(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  unsigned char b = byte(0);
  size_t len;
  uint32_t cp, min;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2, cp = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, cp = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, cp = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() - i < len) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(k) & 0x3F);
  }
  // Rejects values spelled with more bytes than they need (E0 80 80 decodes to 0, below 0x800),
  // surrogates, and F4 sequences above U+10FFFF.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

void append_json_f64(std::string& out, double x) { append_float(out, x, -5, 15); }
void append_json_f32(std::string& out, float x) { append_float(out, x, -6, 12); }

void append_json_string(std::string& out, std::string_view text, JsonStringForm form) {
  static constexpr char kHex[] = "0123456789abcdef";
  const bool standard = form == JsonStringForm::Standard;
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    // Copy the run that needs no escape in one go.
    size_t run = i;
    while (run < text.size()) {
      unsigned char c = static_cast<unsigned char>(text[run]);
      if (c < 0x20 || c == '"' || c == '\\' || (c >= 0x80 && standard)) break;
      ++run;
    }
    out.append(text.data() + i, run - i);
    i = run;
    if (i == text.size()) break;
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Reached only in the Standard form, as the run above already copies these bytes in ByteExact.
    if (c >= 0x80) {
      size_t len = utf8_sequence_length(text, i);
      if (len) {
        out.append(text.data() + i, len);
        i += len;
      } else {
        // Only one byte is skipped, so a valid sequence right after a bad byte is still found. A
        // cut-off E2 82 at the end gives two replacement characters.
        out += "\xEF\xBF\xBD";
        ++i;
      }
      continue;
    }
    ++i;
    const char* short_escape = nullptr;
    switch (c) {
      case '"':
        short_escape = "\\\"";
        break;
      case '\\':
        short_escape = "\\\\";
        break;
      case '\b':
        if (standard) short_escape = "\\b";
        break;
      case '\f':
        if (standard) short_escape = "\\f";
        break;
      case '\n':
        short_escape = "\\n";
        break;
      case '\r':
        short_escape = "\\r";
        break;
      case '\t':
        short_escape = "\\t";
        break;
      default:
        break;
    }
    if (short_escape) {
      out += short_escape;
      continue;
    }
    out += "\\u00";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  out += '"';
}

}  // namespace core

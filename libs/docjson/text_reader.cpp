/*
 * Walks a JSON text held in memory with one cursor and hands out strings, numbers and literals on
 * request, or checks and skips a whole value without storing it. Callers peek to learn which kind
 * of value comes next, then call the matching read, which expects the cursor on that value's first
 * byte. Failures end up in fail_at, which keeps the first error and returns false, so the result
 * can be passed straight up. The text is viewed, not copied, and must outlive the reader. Separate
 * counters limit the open brackets and the memory that callers charge for.
 */
#include "docjson/text_reader.h"
#include "core/unicode_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace docjson {

namespace {

// 64 MiB granted whatever the text's length, so a short document is not refused for the fixed size
// of its records: 1,000 bytes of text may charge 67,108,864 + 8,000 bytes.
constexpr size_t kAllowanceFloor = size_t(64) << 20;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the well-formed UTF-8 sequence at `p`, or 0.
size_t utf8_sequence(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = *p;
  size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  // C0 and C1 could only begin overlong forms of ASCII, and F5 upward would pass U+10FFFF, so none
  // of them is accepted as a lead byte.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // Checked before the continuation bytes are touched, so a sequence cut off by the end of the
  // text is not read past it.
  if (size_t(end - p) < n) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  // The lead byte alone does not rule out overlong forms and surrogates: E0 80 80 decodes to 0,
  // below 0x800, and ED A0 80 to 0xD800, so both are refused here.
  if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
      (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return n;
}

}  // namespace

std::string read_error_text(std::string_view text, const ReadError& error) {
  const size_t p = std::min(error.offset, text.size());
  size_t line = 1;
  size_t line_start = 0;
  for (size_t k = 0; k < p; ++k) {
    if (text[k] == '\n') {
      ++line;
      line_start = k + 1;
    }
  }
  return error.message + " at line " + std::to_string(line) + " column " + std::to_string(p - line_start);
}

TextReader::TextReader(std::string_view text)
    : begin_(text.data()), pos_(text.data()), end_(text.data() + text.size()) {
  allowance_ = text.size() * 8 + kAllowanceFloor;
}

// Later errors are dropped, so a caller that reports again on its way out cannot hide the place
// where reading first broke.
bool TextReader::fail_at(std::string message, size_t offset) {
  if (!failed_) {
    failed_ = true;
    error_ = ReadError{std::move(message), offset};
  }
  return false;
}

// The cursor is on the offending byte, and one is added to count it: an error at the very first
// byte prints column 1. At the end of the text there is no such byte, so the offset stays at the
// length.
bool TextReader::fail_syntax(std::string_view message) {
  return fail_at(std::string(message), std::min(offset() + 1, size_t(end_ - begin_)));
}

bool TextReader::fail_consumed(std::string message) { return fail_at(std::move(message), offset()); }

bool TextReader::charge(size_t bytes) {
  // Comparing before subtracting keeps the unsigned allowance from wrapping. Charges are not given
  // back, so the limit covers the reader's whole life.
  if (bytes > allowance_) return fail_consumed("the document asks for more memory than its size allows");
  allowance_ -= bytes;
  return true;
}

bool TextReader::open_bracket() {
  // The budget starts at 128 and its last unit is not spent, so the 128th nested bracket fails
  // here with the cursor still on it.
  if (budget_ == 1) return fail_syntax("recursion limit exceeded");
  --budget_;
  ++pos_;
  return true;
}

bool TextReader::expect_colon() {
  const int c = peek();
  if (c == ':') {
    ++pos_;
    return true;
  }
  return fail_syntax(c < 0 ? "EOF while parsing an object" : "expected `:`");
}

bool TextReader::finish() {
  if (peek() >= 0) return fail_syntax("trailing characters");
  return true;
}

bool TextReader::read_literal(std::string_view word) {
  // The error points at the first byte that differs. What follows the word is not looked at:
  // `truex` passes, and the x is left for the next read to meet.
  for (char expected : word) {
    if (pos_ == end_) return fail_syntax("EOF while parsing a value");
    if (*pos_ != expected) return fail_syntax("expected ident");
    ++pos_;
  }
  return true;
}

bool TextReader::read_string(std::string& out) {
  out.clear();
  return scan_string(&out);
}

// Decodes one escape; the cursor is on the byte after the backslash. Without
// `out` (skipping), surrogates need not pair up.
bool TextReader::scan_escape(std::string* out) {
  if (pos_ == end_) return fail_syntax("EOF while parsing a string");
  const char c = *pos_;
  // Zero stands for the `u` case below, since no one-letter escape decodes to a zero byte.
  char plain = 0;
  switch (c) {
    case '"':
      plain = '"';
      break;
    case '\\':
      plain = '\\';
      break;
    case '/':
      plain = '/';
      break;
    case 'b':
      plain = '\b';
      break;
    case 'f':
      plain = '\f';
      break;
    case 'n':
      plain = '\n';
      break;
    case 'r':
      plain = '\r';
      break;
    case 't':
      plain = '\t';
      break;
    case 'u':
      break;
    default:
      return fail_syntax("invalid escape");
  }
  ++pos_;
  if (plain) {
    if (out) *out += plain;
    return true;
  }
  // Reads exactly four digits, highest first, so 00e9 becomes 0xE9. On failure the cursor stays on
  // the bad byte for the error to point at.
  auto hex4 = [&](uint32_t& value) {
    value = 0;
    for (int k = 0; k < 4; ++k) {
      if (pos_ == end_) return fail_syntax("EOF while parsing a string");
      const int h = hex_value(*pos_);
      if (h < 0) return fail_syntax("invalid escape");
      value = value * 16 + uint32_t(h);
      ++pos_;
    }
    return true;
  };
  uint32_t cp;
  if (!hex4(cp)) return false;
  if (!out) return true;
  // A low half with no high half before it. Stepping back one byte cancels the one fail_syntax
  // adds, so the error lands on the last hex digit.
  if (cp >= 0xDC00 && cp <= 0xDFFF) {
    --pos_;
    return fail_syntax("lone leading surrogate in hex escape");
  }
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (pos_ == end_) return fail_syntax("EOF while parsing a string");
    if (*pos_ != '\\') return fail_syntax("unexpected end of hex escape");
    ++pos_;
    if (pos_ == end_) return fail_syntax("EOF while parsing a string");
    if (*pos_ != 'u') return fail_syntax("unexpected end of hex escape");
    ++pos_;
    uint32_t low;
    if (!hex4(low)) return false;
    if (low < 0xDC00 || low > 0xDFFF) {
      --pos_;
      return fail_syntax("lone leading surrogate in hex escape");
    }
    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  core::append_utf8(*out, cp);
  return true;
}

// The opening quote is skipped unchecked. Plain bytes are appended as one run when a quote,
// backslash, control byte or the end stops it. With a null `out` nothing is stored and UTF-8 is
// not checked.
bool TextReader::scan_string(std::string* out) {
  ++pos_;  // the opening quote
  for (;;) {
    const char* run = pos_;
    while (pos_ != end_) {
      const unsigned char c = static_cast<unsigned char>(*pos_);
      if (c == '"' || c == '\\' || c < 0x20) break;
      if (c >= 0x80 && out) {
        const size_t n = utf8_sequence(reinterpret_cast<const unsigned char*>(pos_),
                                       reinterpret_cast<const unsigned char*>(end_));
        // The search for the closing quote steps over a backslash together with the byte after it,
        // so an escaped quote does not end it. A backslash that is the last byte counts as one,
        // which keeps `close` from passing `end_`.
        if (n == 0) {
          // Reported once the whole string is known, at its end, as a
          // validation of the finished text would.
          const char* close = pos_;
          while (close != end_ && *close != '"') close += *close == '\\' && close + 1 != end_ ? 2 : 1;
          if (close == end_) {
            pos_ = end_;
            return fail_syntax("EOF while parsing a string");
          }
          pos_ = close + 1;
          return fail_consumed("invalid unicode code point");
        }
        pos_ += n;
        continue;
      }
      ++pos_;
    }
    if (out) out->append(run, size_t(pos_ - run));
    if (pos_ == end_) return fail_syntax("EOF while parsing a string");
    const char c = *pos_;
    if (c == '"') {
      ++pos_;
      return true;
    }
    if (c == '\\') {
      ++pos_;
      if (!scan_escape(out)) return false;
      continue;
    }
    return fail_syntax("control character (\\u0000-\\u001F) found while parsing a string");
  }
}

// Checks the number grammar; leaves the cursor after the number.
bool TextReader::scan_number(const char*& start, bool& integral) {
  // The first byte is read without an end check, so the caller must already have seen it.
  start = pos_;
  integral = true;
  if (*pos_ == '-') ++pos_;
  if (pos_ == end_) return fail_syntax("EOF while parsing a value");
  // A leading zero must stand alone: 0, -0 and 0.5 pass, 01 fails.
  if (*pos_ == '0') {
    ++pos_;
    if (pos_ != end_ && *pos_ >= '0' && *pos_ <= '9') return fail_syntax("invalid number");
  } else if (*pos_ >= '1' && *pos_ <= '9') {
    while (pos_ != end_ && *pos_ >= '0' && *pos_ <= '9') ++pos_;
  } else {
    return fail_syntax("invalid number");
  }
  if (pos_ != end_ && *pos_ == '.') {
    integral = false;
    ++pos_;
    if (pos_ == end_) return fail_syntax("EOF while parsing a value");
    if (*pos_ < '0' || *pos_ > '9') return fail_syntax("invalid number");
    while (pos_ != end_ && *pos_ >= '0' && *pos_ <= '9') ++pos_;
  }
  if (pos_ != end_ && (*pos_ == 'e' || *pos_ == 'E')) {
    integral = false;
    ++pos_;
    if (pos_ != end_ && (*pos_ == '+' || *pos_ == '-')) ++pos_;
    if (pos_ == end_) return fail_syntax("EOF while parsing a value");
    if (*pos_ < '0' || *pos_ > '9') return fail_syntax("invalid number");
    while (pos_ != end_ && *pos_ >= '0' && *pos_ <= '9') ++pos_;
  }
  return true;
}

bool TextReader::read_number(JsonNumber& out) {
  const char* start;
  bool integral;
  if (!scan_number(start, integral)) return false;
  const bool negative = *start == '-';
  if (integral) {
    if (negative) {
      int64_t v;
      const auto r = std::from_chars(start, pos_, v);
      // Zero is left out because an integer cannot keep the sign of -0; it falls through and
      // becomes the float -0.0. Integers too big for 64 bits take the same path, such as
      // 18446744073709551616.
      if (r.ec == std::errc() && v != 0) {
        out = JsonNumber{JsonNumber::Kind::Signed, 0, v, 0};
        return true;
      }
    } else {
      uint64_t v;
      const auto r = std::from_chars(start, pos_, v);
      if (r.ec == std::errc()) {
        out = JsonNumber{JsonNumber::Kind::Unsigned, v, 0, 0};
        return true;
      }
    }
  }
  double d = 0;
  const auto r = std::from_chars(start, pos_, d);
  if (r.ec == std::errc::result_out_of_range) {
    // Out of range either way: too large fails, too small is a signed zero.
    // The decimal exponent of the first significant digit tells which.
    const char* q = start + (negative ? 1 : 0);
    long exponent10 = 0;
    bool seen_point = false, seen_digit = false;
    // Counts digits before the point from the first nonzero one, or minus the zeros after the
    // point. 1e400 gives 1 + 400 = 401 and fails; 0.001e-400 gives -2 - 400 = -402 and becomes
    // zero.
    for (; q != pos_ && *q != 'e' && *q != 'E'; ++q) {
      if (*q == '.') {
        seen_point = true;
        continue;
      }
      if (!seen_digit && *q == '0') {
        if (seen_point) --exponent10;
        continue;
      }
      if (!seen_digit) seen_digit = true;
      if (!seen_point) ++exponent10;
    }
    if (q != pos_) {
      long e = 0;
      const char* digits = q + 1 + (q[1] == '+' || q[1] == '-');
      // Stopping once `e` reaches 100000000 keeps it below 1000000000, so an endless exponent
      // cannot overflow even a 32-bit long.
      for (const char* k = digits; k != pos_ && e < 100000000; ++k) e = e * 10 + (*k - '0');
      exponent10 += q[1] == '-' ? -e : e;
    }
    if (exponent10 > 0) return fail_at("number out of range", offset());
    d = negative ? -0.0 : 0.0;
  }
  out = JsonNumber{JsonNumber::Kind::Float, 0, 0, d};
  return true;
}

// A loop instead of recursion: the outer part reads the start of a value, the inner part closes
// brackets or moves past a comma. For {"a":[1,2]} it pushes an object and an array, reads 1, goes
// round for 2, then pops both and returns.
bool TextReader::skip_value() {
  // One bit per open bracket: 1 for an object, 0 for an array.
  size_t depth = 0;
  auto push = [&](bool object) {
    // The words outlive the call and are reused, so a slot may hold an old bit; that is why an
    // array must clear its bit and not merely leave it. Depth 70 lands in word 1, bit 6.
    if (depth / 64 == skip_stack_.size()) skip_stack_.push_back(0);
    const uint64_t bit = uint64_t(1) << (depth % 64);
    if (object)
      skip_stack_[depth / 64] |= bit;
    else
      skip_stack_[depth / 64] &= ~bit;
    ++depth;
  };
  auto top_is_object = [&] { return (skip_stack_[(depth - 1) / 64] >> ((depth - 1) % 64)) & 1; };
  auto key_and_colon = [&] { return scan_string(nullptr) && expect_colon(); };

  for (;;) {
    // A value must begin here.
    int c = peek();
    switch (c) {
      case -1:
        return fail_syntax("EOF while parsing a value");
      case '{':
        ++pos_;
        c = peek();
        if (c == '}') {
          ++pos_;
          break;
        }
        if (c < 0) return fail_syntax("EOF while parsing an object");
        if (c != '"') return fail_syntax("key must be a string");
        push(true);
        if (!key_and_colon()) return false;
        continue;
      case '[':
        ++pos_;
        c = peek();
        if (c == ']') {
          ++pos_;
          break;
        }
        if (c < 0) return fail_syntax("EOF while parsing a list");
        push(false);
        continue;
      case '"':
        if (!scan_string(nullptr)) return false;
        break;
      case 't':
        if (!read_literal("true")) return false;
        break;
      case 'f':
        if (!read_literal("false")) return false;
        break;
      case 'n':
        if (!read_literal("null")) return false;
        break;
      default: {
        if (c != '-' && (c < '0' || c > '9')) return fail_syntax("expected value");
        const char* start;
        bool integral;
        if (!scan_number(start, integral)) return false;
        // A fraction or exponent can be out of range for a double. Such a number is read again
        // from its start by read_number, which fails if it is too large and accepts it if it is
        // too small.
        if (!integral) {
          double d;
          const auto r = std::from_chars(start, pos_, d);
          if (r.ec == std::errc::result_out_of_range) {
            pos_ = start;
            JsonNumber n;
            if (!read_number(n)) return false;
          }
        }
      }
    }
    // After a value: close brackets, or a comma and the next value.
    for (;;) {
      // With no bracket open the value is complete, and the cursor stays right behind it without
      // eating whitespace.
      if (depth == 0) return true;
      const bool object = top_is_object();
      c = peek();
      if (c < 0) return fail_syntax(object ? "EOF while parsing an object" : "EOF while parsing a list");
      if (c == (object ? '}' : ']')) {
        ++pos_;
        --depth;
        continue;
      }
      if (c != ',') return fail_syntax(object ? "expected `,` or `}`" : "expected `,` or `]`");
      ++pos_;
      c = peek();
      if (c < 0) return fail_syntax("EOF while parsing a value");
      if (c == (object ? '}' : ']')) return fail_syntax("trailing comma");
      if (object) {
        if (c != '"') return fail_syntax("key must be a string");
        if (!key_and_colon()) return false;
      }
      break;
    }
  }
}

}  // namespace docjson

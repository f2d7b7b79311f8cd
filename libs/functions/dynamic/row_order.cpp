/*
 * Decides how rows are ordered and when two rows count as the same. Ordering walks the key cells
 * until one pair differs. Identity comes in three forms that must agree: a byte key, a direct
 * comparison and a hash. All three reduce a cell with scalar_of, ignore the case of text and read
 * -0 as 0, so a change to one of these rules has to be made in each form.
 */
#include "functions/dynamic/row_order.h"

#include <bit>
#include <charconv>
#include <string_view>

#include "core/ascii.h"
#include "core/unicode_case.h"
#include "core/unicode_text.h"
#include "functions/args.h"

namespace functions {

using core::Value;
using core::ValueKind;

std::strong_ordering compare_key_cells(const Value& x, const Value& y, int8_t direction) {
  bool blank_x = x.is_empty(), blank_y = y.is_empty();
  // Blanks stay last whatever the direction.
  if (blank_x || blank_y) return blank_x <=> blank_y;
  if (x.is_error() && y.is_error()) return std::strong_ordering::equal;
  std::strong_ordering order = core::compare_values(x, y);
  // Comparing 0 with the order swaps less and greater and leaves a tie a tie.
  return direction < 0 ? 0 <=> order : order;
}

std::strong_ordering compare_rows(std::span<const Value> a, std::span<const Value> b,
                                  std::span<const int8_t> directions) {
  // The number of directions sets how many positions are compared; cells beyond it have no
  // influence.
  for (size_t i = 0; i < directions.size(); ++i) {
    if (i >= a.size() || i >= b.size()) continue;
    std::strong_ordering order = compare_key_cells(a[i], b[i], directions[i]);
    if (order != 0) return order;
  }
  return std::strong_ordering::equal;
}

namespace {

// Bytes that delimit cells; inside a text they are escaped so that no text
// can imitate a cell boundary ("a" then "b" against "a\x01tb").
constexpr char kCellEnd = '\x01';
// The escape byte is itself escaped, otherwise a text containing it could pass for an escaped
// delimiter.
constexpr char kEscape = '\x02';

void append_text_key(std::string& out, std::string_view text) {
  core::LowercaseWalker walker(text);
  char buf[4];
  char32_t c = 0;
  while (walker.next(c)) {
    if (c >= 0x110000) {
      // A byte that starts no valid sequence: kept as it is, marked.
      out.push_back(kEscape);
      // Unicode ends at 0x10FFFF, so values from 0x110000 up are free to carry a raw byte:
      // 0x1100FF is written as the escape followed by 0xFF.
      out.push_back(char(c - 0x110000));
      continue;
    }
    if (c == char32_t(kCellEnd) || c == char32_t(kEscape)) out.push_back(kEscape);
    out.append(buf, core::encode_utf8(c, buf));
  }
}

// Writes a kind letter, the content and the end byte. The letter keeps kinds apart: the number 1
// starts with n, the text 1 is t1 and TRUE is btrue.
void append_cell_key(std::string& out, const Value& cell) {
  const Value& v = scalar_of(cell);  // an array cell stands for its first cell
  switch (v.kind()) {
    case ValueKind::Number: {
      double x = v.as_number();
      if (x == 0) x = 0;  // -0 and 0 are the same
      char buf[24];
      // The bits are written as an integer, so two doubles that differ only in the last place get
      // different keys. Its at most 20 digits fit the buffer, and as to_chars adds no terminator,
      // `end` marks the length.
      auto end = std::to_chars(buf, buf + sizeof buf, std::bit_cast<uint64_t>(x)).ptr;
      out.push_back('n');
      out.append(buf, end);
      break;
    }
    case ValueKind::Text:
      out.push_back('t');
      append_text_key(out, v.as_text());
      break;
    case ValueKind::Bool:
      out.push_back('b');
      out.append(v.as_bool() ? "true" : "false");
      break;
    case ValueKind::Error: {
      out.push_back('x');
      char buf[8];
      auto end = std::to_chars(buf, buf + sizeof buf, core::error_type_number(v.as_error())).ptr;
      out.append(buf, end);
      break;
    }
    case ValueKind::Empty:
    case ValueKind::Array:
      out.push_back('e');
      break;
  }
  out.push_back(kCellEnd);
}

}  // namespace

// Appends without clearing, so a caller that reuses the string has to empty it between rows.
void append_row_key(std::string& out, std::span<const Value> row) {
  for (const Value& cell : row) append_cell_key(out, cell);
}

std::string row_key(std::span<const Value> row) {
  std::string key;
  append_row_key(key, row);
  return key;
}

namespace {

inline unsigned char ascii_lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

bool same_text(std::string_view a, std::string_view b) {
  if (core::is_ascii(a) && core::is_ascii(b)) {
    // Lowercasing ASCII keeps one byte per character, so unequal lengths settle the matter here.
    // Other texts can match with different byte lengths, which is why the slow path has no such
    // test.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (ascii_lower(static_cast<unsigned char>(a[i])) != ascii_lower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  }
  core::LowercaseWalker wa(a), wb(b);
  for (;;) {
    char32_t x = 0, y = 0;
    bool has_x = wa.next(x), has_y = wb.next(y);
    // Both walkers advance in step; if just one has ended, its text is a mere prefix of the other.
    if (has_x != has_y) return false;
    if (!has_x) return true;
    if (x != y) return false;
  }
}

bool same_cell(const Value& cell_a, const Value& cell_b) {
  const Value& a = scalar_of(cell_a);
  const Value& b = scalar_of(cell_b);
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case ValueKind::Number:
      // Bit patterns, with -0 read as 0: no tolerance.
      return std::bit_cast<uint64_t>(a.as_number() == 0 ? 0.0 : a.as_number()) ==
             std::bit_cast<uint64_t>(b.as_number() == 0 ? 0.0 : b.as_number());
    case ValueKind::Text:
      return same_text(a.as_text(), b.as_text());
    case ValueKind::Bool:
      return a.as_bool() == b.as_bool();
    case ValueKind::Error:
      return a.as_error() == b.as_error();
    case ValueKind::Empty:
    case ValueKind::Array:
      return true;
  }
  return false;
}

constexpr uint64_t kFnvPrime = 0x100000001b3ull;

// Multiplication carries differences only towards the higher bits; the shifts bring them back down
// to the lower ones.
inline uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

uint64_t cell_hash(const Value& cell) {
  const Value& v = scalar_of(cell);
  // The kind goes into the starting value, so a number and a logical with equal payload bits start
  // apart. Unequal cells may still collide, so equal hashes need same_row to confirm a match.
  uint64_t h = 0xcbf29ce484222325ull ^ uint64_t(v.kind());
  switch (v.kind()) {
    case ValueKind::Number: {
      double x = v.as_number() == 0 ? 0.0 : v.as_number();
      h = (h ^ std::bit_cast<uint64_t>(x)) * kFnvPrime;
      break;
    }
    case ValueKind::Text: {
      std::string_view text = v.as_text();
      // The code points of the lowercase form, whichever way they are found.
      if (core::is_ascii(text)) {
        // Hashes one character at a time, just as the walker branch does per code point. Both
        // branches must give the same result for the same lowercase form, because same_text can
        // match an ASCII text with one that is not.
        for (char c : text) h = (h ^ ascii_lower(static_cast<unsigned char>(c))) * kFnvPrime;
      } else {
        core::LowercaseWalker walker(text);
        char32_t c = 0;
        while (walker.next(c)) h = (h ^ c) * kFnvPrime;
      }
      break;
    }
    case ValueKind::Bool:
      h = (h ^ uint64_t(v.as_bool())) * kFnvPrime;
      break;
    case ValueKind::Error:
      h = (h ^ uint64_t(v.as_error())) * kFnvPrime;
      break;
    case ValueKind::Empty:
    case ValueKind::Array:
      break;
  }
  return mix(h);
}

}  // namespace

bool same_row(std::span<const Value> a, std::span<const Value> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!same_cell(a[i], b[i])) return false;
  return true;
}

uint64_t row_hash(std::span<const Value> row) {
  uint64_t h = 0x9e3779b97f4a7c15ull;
  // Multiplying before adding makes the position count, so swapping two different cells normally
  // changes the hash.
  for (const Value& cell : row) h = mix(h * 31 + cell_hash(cell));
  return h;
}

}  // namespace functions

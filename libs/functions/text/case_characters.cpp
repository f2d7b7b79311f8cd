// LOWER, UPPER, PROPER, TRIM, CLEAN, CHAR, CODE, UNICHAR and UNICODE. Case
// mappings are Unicode's full ones (one character may become several); ASCII
// text takes a direct path.

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "core/unicode_text.h"
#include "formula/text_case.h"
#include "functions/results.h"
#include "functions/text/text_builder.h"
#include "functions/text/text_functions.h"
#include "functions/text/text_support.h"

namespace functions {

using core::CellError;
using core::Value;

namespace {

bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_ascii_lower(char c) { return c >= 'a' && c <= 'z'; }

// Windows-1252 codes 128..159; 0 marks the five unassigned codes, which
// stand for the code point of the same number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

void append_mapped(std::string& out, char32_t c, bool upper) {
  icu::UnicodeString one = icu::UnicodeString(static_cast<UChar32>(c));
  if (upper) {
    one.toUpper(icu::Locale::getRoot());
  } else {
    one.toLower(icu::Locale::getRoot());
  }
  one.toUTF8String(out);
}

bool is_proper_letter(char32_t c) {
  if (c < 0x80) return is_ascii_upper(static_cast<char>(c)) || is_ascii_lower(static_cast<char>(c));
  return c >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

}  // namespace

namespace {

// ASCII letters are mapped eight bytes at a time. For bytes below 0x80 the
// per-byte sums below never carry into the next byte.
constexpr uint64_t kOnes = 0x0101010101010101ull;

uint64_t load_word(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// A text shorter than a word, gathered byte by byte (little-endian order, as
// a word load would give).
uint64_t load_short(const char* p, size_t n) {
  uint64_t word = 0;
  for (size_t k = 0; k < n; ++k) word |= uint64_t(static_cast<unsigned char>(p[k])) << (8 * k);
  return word;
}

// The high bit of each byte of `word` that is a letter from `lo` to lo+25.
uint64_t letters_in(uint64_t word, unsigned char lo) {
  const uint64_t at_or_above = word + kOnes * (0x80 - lo);
  const uint64_t above = word + kOnes * (0x80 - lo - 26);
  return at_or_above & ~above & (kOnes * 0x80);
}

// Calls `each(word, at)` for every eight-byte word of `text` with whole-word
// loads only: a tail shorter than a word is the text's last eight bytes,
// overlapping the word before, and a text shorter than a word is gathered.
// Whatever is computed per byte is therefore computed once or twice, alike.
template <class Each>
void for_each_word(std::string_view text, Each&& each) {
  const char* p = text.data();
  const size_t n = text.size();
  if (n < 8) {
    each(load_short(p, n), size_t(0));
    return;
  }
  size_t i = 0;
  for (; i + 8 <= n; i += 8) each(load_word(p + i), i);
  if (i < n) each(load_word(p + n - 8), n - 8);
}

// ASCII text mapped letter by letter (the two cases differ in bit 0x20):
// `original` itself when nothing changes and it holds the text; none when
// the text is not ASCII.
std::optional<Value> map_ascii_case(const Value* original, std::string_view text, bool upper) {
  const unsigned char lo = upper ? 'a' : 'A';
  const size_t n = text.size();
  uint64_t high = 0, any = 0;
  for_each_word(text, [&](uint64_t word, size_t) {
    high |= word;
    any |= letters_in(word, lo);
  });
  if ((high & (kOnes * 0x80)) != 0) return std::nullopt;
  if (any == 0) return original != nullptr ? *original : Value::text(text);
  return Value::text(core::SharedText::filled(n, [&](char* out) {
    for_each_word(text, [&](uint64_t word, size_t at) {
      const uint64_t mapped = word ^ (letters_in(word, lo) >> 2);
      if (n >= 8) {
        std::memcpy(out + at, &mapped, 8);
      } else {
        for (size_t k = 0; k < n; ++k) out[k] = char(mapped >> (8 * k));
      }
    });
  }));
}

}  // namespace

Value case_mapped(const Value* original, std::string_view text, bool upper) {
  if (std::optional<Value> ascii = map_ascii_case(original, text, upper)) return std::move(*ascii);
  return text_result(upper ? formula::unicode_upper(text) : formula::unicode_lower(text));
}

Value function_lower(Args args, FunctionContext&) {
  std::string storage;
  auto text = arg_text_view(args, 0, storage);
  if (!text) return finish_result(text.error());
  return case_mapped(first_text_argument(args), *text, false);
}

Value function_upper(Args args, FunctionContext&) {
  std::string storage;
  auto text = arg_text_view(args, 0, storage);
  if (!text) return finish_result(text.error());
  return case_mapped(first_text_argument(args), *text, true);
}

Value function_proper(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  std::string_view view = *text;
  std::string out;
  out.reserve(view.size());
  bool in_word = false;
  size_t i = 0;
  while (i < view.size()) {
    unsigned char byte = static_cast<unsigned char>(view[i]);
    if (byte < 0x80) {
      char c = static_cast<char>(byte);
      ++i;
      if (is_ascii_upper(c) || is_ascii_lower(c)) {
        if (!in_word && is_ascii_lower(c)) c = static_cast<char>(c - 32);
        if (in_word && is_ascii_upper(c)) c = static_cast<char>(c + 32);
        in_word = true;
      } else {
        in_word = false;
      }
      out += c;
      continue;
    }
    size_t start = i;
    char32_t c = core::utf8_next(view, i);
    if (is_proper_letter(c)) {
      append_mapped(out, c, !in_word);
      in_word = true;
    } else {
      out.append(view.substr(start, i - start));
      in_word = false;
    }
  }
  return text_result(std::move(out));
}

Value function_trim(Args args, FunctionContext&) {
  std::string storage;
  auto text = arg_text_view(args, 0, storage);
  if (!text) return finish_result(text.error());
  std::string_view view = *text;
  if (view.find("  ") == std::string_view::npos &&
      (view.empty() || (view.front() != ' ' && view.back() != ' '))) {
    // Nothing to trim: the argument itself.
    const Value& v = scalar_of(args[0].value);
    return v.is_text() ? v : Value::text(view);
  }
  TextBuilder out;
  size_t i = 0;
  while (i < view.size()) {
    while (i < view.size() && view[i] == ' ') ++i;
    size_t end = view.find(' ', i);
    if (end == std::string_view::npos) end = view.size();
    if (end > i) {
      if (!out.empty()) out.push_back(' ');
      out.append(view.substr(i, end - i));
    }
    i = end;
  }
  return text_result(out.view());
}

Value function_clean(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  std::string out;
  out.reserve(text.value().size());
  for (char c : *text) {
    // Bytes below 0x20 never occur inside a multi-byte sequence.
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return text_result(std::move(out));
}

Value function_char(Args args, FunctionContext&) {
  auto number = arg_number(args, 0);
  if (!number) return finish_result(number.error());
  double x = std::trunc(*number);
  if (!(x >= 1 && x <= 255)) return finish_result(CellError::Value);
  int code = static_cast<int>(x);
  char32_t c = static_cast<char32_t>(code);
  if (code >= 128 && code < 160 && kCp1252High[code - 128] != 0) c = kCp1252High[code - 128];
  std::string out;
  core::append_utf8(out, c);
  return Value::text(out);
}

Value function_code(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  if (text.value().empty()) return finish_result(CellError::Value);
  size_t i = 0;
  char32_t c = core::utf8_next(*text, i);
  if (c < 128 || (c >= 160 && c <= 255)) return Value::number(c);
  if (c == 129 || c == 141 || c == 143 || c == 144 || c == 157) return Value::number(c);
  for (int k = 0; k < 32; ++k) {
    if (kCp1252High[k] != 0 && kCp1252High[k] == c) return Value::number(128 + k);
  }
  return Value::number('?');
}

Value function_unichar(Args args, FunctionContext&) {
  auto number = arg_number(args, 0);
  if (!number) return finish_result(number.error());
  double x = std::trunc(*number);
  if (!(x >= 1 && x <= 0x10FFFF)) return finish_result(CellError::Value);
  char32_t c = static_cast<char32_t>(x);
  if (c >= 0xD800 && c <= 0xDFFF) return finish_result(CellError::NA);
  std::string out;
  core::append_utf8(out, c);
  return Value::text(out);
}

Value function_unicode(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  if (text.value().empty()) return finish_result(CellError::Value);
  size_t i = 0;
  return Value::number(static_cast<double>(core::utf8_next(*text, i)));
}

}  // namespace functions

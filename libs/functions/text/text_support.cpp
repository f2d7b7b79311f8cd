/*
 * Measures UTF-8 text in characters, reads arguments as text, counts, positions or modes, and
 * turns finished text into cell values. The argument readers return a result that holds either the
 * value or a cell error, so a caller tests it before reading the value and passes the error on.
 * Character positions read here become byte offsets through byte_offset_of_char before text is cut
 * or searched, and char_count goes the other way. Built text leaves through text_result, which
 * applies finish_result. The state kept between calls is the small per-thread cache in
 * number_text, which append_value_text also uses.
 */
#include "functions/text/text_support.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/ascii.h"
#include "core/unicode_text.h"
#include "functions/results.h"

namespace functions {

using core::CellError;

size_t char_count(std::string_view text) {
  size_t i = core::skip_ascii(text);
  const size_t n = text.size();
  if (i == n) return n;
  // The skipped prefix is ASCII, one byte per character, so its byte length is already its
  // character count. For "abé" (4 bytes) the count ends at 3, as the last step moves two bytes but
  // counts one.
  size_t count = i;
  while (i < n) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else {
      core::utf8_next(text, i);
    }
    ++count;
  }
  return count;
}

// Walks from the start on every call, so the cost grows with `chars`. For "aéb" and 2 characters
// the offset goes 0, 1, 3 and 3 is returned; for 0 characters it is 0. The result falls between
// characters, so it can be given to substr directly.
size_t byte_offset_of_char(std::string_view text, size_t chars) {
  size_t i = 0;
  const size_t n = text.size();
  while (chars > 0 && i < n) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else {
      core::utf8_next(text, i);
    }
    --chars;
  }
  return i;
}

// A missing argument, or one that is not text, goes through arg_text, which decides the conversion
// or the error. `storage` must outlive the returned view and serve one argument only:
// function_substitute holds three views at once and so keeps three strings.
core::CellResult<std::string_view> arg_text_view(Args args, size_t i, std::string& storage) {
  if (i < args.size()) {
    const core::Value& v = scalar_of(args[i].value);
    if (v.is_text()) return v.as_text();
  }
  auto text = arg_text(args, i);
  if (!text) return text.error();
  // The converted text is moved out first and the view is taken from `storage`; a view of the
  // local result would dangle on return.
  storage = std::move(text.value());
  return std::string_view(storage);
}

// Reads args[0] without checking the size, so the caller must have at least one argument.
const core::Value* first_text_argument(Args args) {
  const core::Value& v = scalar_of(args[0].value);
  return v.is_text() ? &v : nullptr;
}

// Chosen for a temporary or a std::move'd string. A named string passed without std::move binds to
// the view overload below instead.
core::Value text_result(std::string&& text) {
  return finish_result(core::text_value_from_string(std::move(text)));
}

core::Value text_result(std::string_view text) { return finish_result(core::Value::text(text)); }

std::string_view number_text(double x) {
  // A number joined to every text of a column, or a constant part of every
  // complex number built, is written once. Two entries, replaced in turn.
  struct Entry {
    // The starting entries already hold a correct pair, the value 0 with the text "0", so a lookup
    // of 0 before anything was written finds the right digits.
    double value = 0;
    size_t length = 1;
    char digits[core::kNumberTextMax] = {'0'};
  };
  // One cache per thread, so no lock is needed around the lookup or the replacement.
  thread_local Entry entries[2];
  thread_local unsigned next = 0;
  for (Entry& e : entries) {
    // Compares bits, not values: a NaN can match its own entry, which == would never allow, while
    // 0.0 and -0.0 count as different keys.
    if (std::memcmp(&e.value, &x, sizeof x) == 0) return std::string_view(e.digits, e.length);
  }
  Entry& e = entries[next];
  next ^= 1;
  // A whole number below 10^15 reads as its integer digits, which need no
  // search for the shortest form.
  if (std::fabs(x) < 1e15 && x == std::trunc(x)) {
    static_assert(core::kNumberTextMax >= 17, "a sign and 15 digits fit");
    // The cast is in range because the magnitude is below 10^15. to_chars writes no terminator, so
    // the length comes from its end pointer: -42.0 gives "-42" and length 3. -0.0 also lands here
    // and reads as "0", since the integer has no sign to keep.
    e.length = size_t(std::to_chars(e.digits, e.digits + core::kNumberTextMax, int64_t(x)).ptr - e.digits);
  } else {
    // Takes fractions, magnitudes from 10^15 up, and NaN and infinities, which fail the size test
    // above.
    e.length = core::write_number_text(x, e.digits);
  }
  e.value = x;
  return std::string_view(e.digits, e.length);
}

// Success is always `true`, so only the error state tells the caller anything. On an error `out`
// keeps what it held before the call.
core::CellResult<bool> append_value_text(std::string& out, const core::Value& scalar) {
  switch (scalar.kind()) {
    case core::ValueKind::Text:
      out.append(scalar.as_text());
      break;
    case core::ValueKind::Number:
      // The digits are copied into `out` at once, before another number_text call can reuse the
      // cache entry behind the view.
      out.append(number_text(scalar.as_number()));
      break;
    case core::ValueKind::Bool:
      out.append(scalar.as_bool() ? "TRUE" : "FALSE");
      break;
    case core::ValueKind::Error:
      return scalar.as_error();
    case core::ValueKind::Empty:
      break;
    case core::ValueKind::Array:
      // An array stands for the one value scalar_of picks from it; the recursion ends only when
      // that value is not itself an array.
      return append_value_text(out, scalar_of(scalar));
  }
  return true;
}

core::CellResult<size_t> arg_text_count(Args args, size_t i, double fallback) {
  auto number = arg_number_or(args, i, fallback);
  if (!number) return number.error();
  double x = *number;
  // NaN needs its own test because NaN < 0 is false. The sign is tested before truncation, so -0.5
  // is an error rather than 0, while 2.9 passes and becomes 2.
  if (std::isnan(x) || x < 0) return CellError::Value;
  // Compared as a double first: a huge count must not reach the cast.
  return static_cast<size_t>(std::trunc(std::min(x, kMaxTextPosition)));
}

// Has no fallback, unlike arg_text_count. The test comes before truncation, so 0.9 is #VALUE! and
// 1.7 becomes 1. A successful result is at least 1, so a caller can subtract 1 for a zero-based
// index without wrapping.
core::CellResult<size_t> arg_text_start(Args args, size_t i) {
  auto number = arg_number(args, i);
  if (!number) return number.error();
  double x = *number;
  if (std::isnan(x) || x < 1) return CellError::Value;
  return static_cast<size_t>(std::trunc(std::min(x, kMaxTextPosition)));
}

core::CellResult<int64_t> arg_mode(Args args, size_t i, int64_t fallback) {
  // The fallback applies only when the argument list is too short; an argument that is present but
  // blank is left to arg_number.
  if (i >= args.size()) return fallback;
  auto number = arg_number(args, i);
  if (!number) return number.error();
  double x = *number;
  // Must come before the cast, since converting a double outside the int64_t range is undefined in
  // C++. Accepted values lose their fraction: -1.9 becomes -1.
  if (!std::isfinite(x) || std::fabs(x) > kMaxIntegerArg) return CellError::Num;
  return static_cast<int64_t>(std::trunc(x));
}

core::CellResult<bool> arg_strict_format(Args args, size_t i) {
  auto mode = arg_mode(args, i, 0);
  if (!mode) return mode.error();
  // Tested after arg_mode has truncated, so 1.9 counts as 1 and -0.5 as 0, while 2 is #VALUE!. A
  // non-finite or huge number has already come back as #NUM!.
  if (*mode != 0 && *mode != 1) return CellError::Value;
  // True means strict. `false` is a valid answer too, so a caller must check for an error apart
  // from the value.
  return *mode == 1;
}

}  // namespace functions

// LEFT, RIGHT, MID, LEN, REPLACE, REPT, EXACT, T and the single-byte
// identities: everything counts characters, never bytes.

#include <algorithm>
#include <cmath>
#include <string>

#include "functions/results.h"
#include "functions/text/text_functions.h"
#include "functions/text/text_support.h"

namespace functions {

using core::CellError;
using core::Value;

// Counts characters but cuts at a byte offset: two characters of "éa" end at byte 3, the whole
// text, so `original` is returned if there is one. It must therefore hold the same text as `text`.
Value left_of(const Value* original, std::string_view text, size_t count) {
  const size_t cut = byte_offset_of_char(text, count);
  // A cut past the end keeps the text: the argument's own storage serves.
  if (cut == text.size() && original != nullptr) return *original;
  return Value::text(text.substr(0, cut));
}

// `start` counts from 1 and must not be 0, since start - 1 would wrap. With "héllo", 2 and 2,
// `from` is 1 and the next two characters take three bytes, giving "él". A `from` of 0 goes to
// left_of, which can reuse the argument.
Value mid_of(const Value* original, std::string_view text, size_t start, size_t count) {
  const size_t from = byte_offset_of_char(text, start - 1);
  if (from == 0) return left_of(original, text, count);
  std::string_view rest = text.substr(from);
  return Value::text(rest.substr(0, byte_offset_of_char(rest, count)));
}

Value function_left(Args args, FunctionContext&) {
  std::string storage;
  auto text = arg_text_view(args, 0, storage);
  if (!text) return finish_result(text.error());
  auto count = arg_text_count(args, 1, 1);
  if (!count) return finish_result(count.error());
  return left_of(first_text_argument(args), *text, *count);
}

Value function_right(Args args, FunctionContext&) {
  std::string storage;
  auto text = arg_text_view(args, 0, storage);
  if (!text) return finish_result(text.error());
  auto count = arg_text_count(args, 1, 1);
  if (!count) return finish_result(count.error());
  std::string_view view = *text;
  size_t total = char_count(view);
  // Returning here keeps total - *count from wrapping below.
  if (*count >= total) return Value::text(view);
  // The characters to skip are counted from the front: the last 3 of "naïve" start after 5 - 3 = 2
  // characters, at byte 2.
  return Value::text(view.substr(byte_offset_of_char(view, total - *count)));
}

Value function_mid(Args args, FunctionContext&) {
  std::string storage;
  auto text = arg_text_view(args, 0, storage);
  if (!text) return finish_result(text.error());
  auto start = arg_text_start(args, 1);
  if (!start) return finish_result(start.error());
  auto count = arg_text_count(args, 2, 0);
  if (!count) return finish_result(count.error());
  return mid_of(first_text_argument(args), *text, *start, *count);
}

Value function_len(Args args, FunctionContext&) {
  if (!args.empty()) {
    // The common case reads the text in place.
    const Value& v = scalar_of(args[0].value);
    // Other kinds, and a call without arguments, go through arg_text below.
    if (v.is_text()) return Value::number(static_cast<double>(char_count(v.as_text())));
  }
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  return Value::number(static_cast<double>(char_count(*text)));
}

Value function_replace(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  auto start = arg_text_start(args, 1);
  if (!start) return finish_result(start.error());
  auto count = arg_text_count(args, 2, 0);
  if (!count) return finish_result(count.error());
  auto replacement = arg_text(args, 3);
  if (!replacement) return finish_result(replacement.error());
  std::string_view view = *text;
  size_t head = byte_offset_of_char(view, *start - 1);
  // `tail` is measured from `head`, so it never precedes it. For "abcdef", 3, 2 and "X", head is 2
  // and tail is 4, giving "abXef"; a count of 0 only inserts.
  size_t tail = head + byte_offset_of_char(view.substr(head), *count);
  std::string out;
  out.reserve(head + replacement.value().size() + (view.size() - tail));
  out.append(view.substr(0, head));
  out.append(*replacement);
  out.append(view.substr(tail));
  return text_result(std::move(out));
}

Value function_rept(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  auto times = arg_number(args, 1);
  if (!times) return finish_result(times.error());
  double n = *times;
  // Checked before truncation, so -0.5 is an error and not zero repeats.
  if (std::isnan(n) || n < 0) return finish_result(CellError::Value);
  // Empty text must leave here: zero characters times a huge count passes the length check, and
  // that count would then reach the integer cast.
  if (text.value().empty()) return Value::text("");
  n = std::trunc(n);
  // In doubles first: REPT(x, 1E+300) must not reach an integer cast.
  double chars = static_cast<double>(char_count(*text));
  if (chars * n > static_cast<double>(kMaxTextResultChars)) return finish_result(CellError::Value);
  // The text has at least one character, so n is at most kMaxTextResultChars here.
  size_t repeat = static_cast<size_t>(n);
  std::string out;
  out.reserve(text.value().size() * repeat);
  for (size_t i = 0; i < repeat; ++i) out.append(*text);
  return text_result(std::move(out));
}

Value function_exact(Args args, FunctionContext&) {
  if (args.size() == 2) {
    const Value& x = scalar_of(args[0].value);
    const Value& y = scalar_of(args[1].value);
    // Two texts are compared in place, byte for byte, so "a" and "A" differ; other pairs are read
    // as text first.
    if (x.is_text() && y.is_text()) return Value::boolean(x.as_text() == y.as_text());
  }
  auto a = arg_text(args, 0);
  if (!a) return finish_result(a.error());
  auto b = arg_text(args, 1);
  if (!b) return finish_result(b.error());
  return Value::boolean(*a == *b);
}

Value function_t(Args args, FunctionContext&) {
  if (args.empty()) return finish_result(CellError::Value);
  const Value& v = scalar_of(args[0].value);
  // Errors pass through as texts do; numbers, booleans and empty cells give empty text.
  if (v.is_text() || v.is_error()) return v;
  return Value::text("");
}

Value function_asc(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  // No character is converted: the result is the argument as arg_text reads it.
  return text_result(std::move(text.value()));
}

}  // namespace functions

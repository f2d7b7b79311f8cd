// FIND, SEARCH and SUBSTITUTE. Positions count characters; the searches run
// over bytes where that gives the same answer (valid UTF-8 matches only at
// character starts).

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "core/ascii.h"
#include "functions/results.h"
#include "functions/text/text_builder.h"
#include "functions/text/text_functions.h"
#include "functions/text/text_support.h"
#include "functions/wildcard.h"

namespace functions {

using core::CellError;
using core::Value;

namespace {

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Byte position of `needle` in `haystack` at or after `from`. Long needles
// use a skip table, so a needle of many a's and a b is found (or not) in
// linear time.
size_t find_bytes(std::string_view haystack, std::string_view needle, size_t from) {
  if (needle.size() == 1) return haystack.find(needle[0], from);
  if (needle.size() < 16) return haystack.find(needle, from);
  if (from > haystack.size()) return std::string_view::npos;
  std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
  auto it = std::search(haystack.begin() + from, haystack.end(), searcher);
  return it == haystack.end() ? std::string_view::npos : static_cast<size_t>(it - haystack.begin());
}

}  // namespace

Value text_position(std::string_view needle, std::string_view within, double start, bool wildcards) {
  if (std::isnan(start) || start < 1) return finish_result(CellError::Value);
  const size_t length = char_count(within);
  if (start > static_cast<double>(std::max<size_t>(length, 1))) return finish_result(CellError::Value);
  const size_t first = static_cast<size_t>(std::trunc(start)) - 1;
  if (needle.empty()) return Value::number(static_cast<double>(first + 1));
  if (first >= length) return finish_result(CellError::Value);

  const size_t from = byte_offset_of_char(within, first);
  if (!wildcards) {
    size_t at = find_bytes(within, needle, from);
    if (at == std::string_view::npos) return finish_result(CellError::Value);
    return Value::number(static_cast<double>(first + char_count(within.substr(from, at - from)) + 1));
  }
  if (!has_wildcards(needle) && core::is_ascii(needle) && core::is_ascii(within) && needle.size() < 16) {
    // Short plain ASCII needles: compare folded bytes in place.
    const std::string_view w = within;
    char n[16];
    const size_t size = needle.size();
    for (size_t k = 0; k < size; ++k) n[k] = lower_ascii(needle[k]);
    // The first letter in either case picks the places worth comparing.
    const char first_lower = n[0];
    const char first_upper =
        first_lower >= 'a' && first_lower <= 'z' ? static_cast<char>(first_lower - 32) : first_lower;
    for (size_t at = from; at + size <= w.size(); ++at) {
      if (w[at] != first_lower && w[at] != first_upper) continue;
      size_t k = 1;
      while (k < size && lower_ascii(w[at + k]) == n[k]) ++k;
      if (k == size) return Value::number(static_cast<double>(at + 1));
    }
    return finish_result(CellError::Value);
  }
  if (!has_wildcards(needle) && core::is_ascii(needle) && core::is_ascii(within)) {
    // Long plain ASCII needles: fold both and search with a skip table.
    std::string folded_needle(needle), folded_within(within);
    std::transform(folded_needle.begin(), folded_needle.end(), folded_needle.begin(), lower_ascii);
    std::transform(folded_within.begin(), folded_within.end(), folded_within.begin(), lower_ascii);
    size_t at = find_bytes(folded_within, folded_needle, from);
    if (at == std::string_view::npos) return finish_result(CellError::Value);
    return Value::number(static_cast<double>(at + 1));
  }
  auto at = wildcard_search(needle, within, first);
  if (!at) return finish_result(CellError::Value);
  return Value::number(static_cast<double>(*at + 1));
}

namespace {

Value find_text_position(Args args, bool wildcards) {
  std::string needle_storage, within_storage;
  auto needle = arg_text_view(args, 0, needle_storage);
  if (!needle) return finish_result(needle.error());
  auto within = arg_text_view(args, 1, within_storage);
  if (!within) return finish_result(within.error());
  auto start_number = arg_number_or(args, 2, 1);
  if (!start_number) return finish_result(start_number.error());
  return text_position(*needle, *within, *start_number, wildcards);
}

}  // namespace

Value function_find(Args args, FunctionContext&) { return find_text_position(args, false); }

Value function_search(Args args, FunctionContext&) { return find_text_position(args, true); }

Value function_substitute(Args args, FunctionContext&) {
  std::string text_storage, old_storage, new_storage;
  auto text = arg_text_view(args, 0, text_storage);
  if (!text) return finish_result(text.error());
  auto old_text = arg_text_view(args, 1, old_storage);
  if (!old_text) return finish_result(old_text.error());
  auto new_text = arg_text_view(args, 2, new_storage);
  if (!new_text) return finish_result(new_text.error());
  std::string_view view = *text, from = *old_text, to = *new_text;
  if (from.empty()) return Value::text(view);

  if (arg_given(args, 3)) {
    auto instance = arg_number(args, 3);
    if (!instance) return finish_result(instance.error());
    double n = *instance;
    if (std::isnan(n) || n < 1) return finish_result(CellError::Value);
    // Compared as a double: more occurrences than bytes cannot exist.
    if (n > static_cast<double>(view.size())) return Value::text(view);
    size_t wanted = static_cast<size_t>(n);
    size_t at = 0;
    for (size_t seen = 0;; ++seen) {
      at = find_bytes(view, from, at);
      if (at == std::string_view::npos) return Value::text(view);
      if (seen + 1 == wanted) break;
      at += from.size();
    }
    std::string out;
    out.reserve(view.size() - from.size() + to.size());
    out.append(view.substr(0, at)).append(to).append(view.substr(at + from.size()));
    return text_result(std::move(out));
  }

  // One pass. A longer replacement only grows the text, so once what is
  // built and what is left already pass the limit, the result would too.
  const bool grows = to.size() > from.size();
  size_t at = find_bytes(view, from, 0);
  if (at == std::string_view::npos) return Value::text(view);
  TextBuilder out;
  size_t done = 0;
  for (; at != std::string_view::npos; at = find_bytes(view, from, at + from.size())) {
    out.append(view.substr(done, at - done));
    out.append(to);
    done = at + from.size();
    if (grows && out.size() + (view.size() - done) > kMaxBuiltTextBytes)
      return finish_result(CellError::Value);
  }
  out.append(view.substr(done));
  return text_result(out.view());
}

}  // namespace functions

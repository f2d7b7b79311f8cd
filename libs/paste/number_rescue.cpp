/*
 * Guesses the number format behind a displayed number and keeps the guess only if it can be
 * confirmed. The text is normalized and split at its first and last digit into prefix, digits and
 * suffix, and a code is built from the three parts. The code is returned only when formatting the
 * number with it gives the same normalized text again.
 */
#include "paste/number_rescue.h"

#include <algorithm>

#include "core/unicode_text.h"
#include "core/value.h"
#include "numfmt/format_value.h"

namespace paste {
namespace {

constexpr size_t kMaxDecimals = 30;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string normalize_pasted_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    if (core::is_unicode_space(core::utf8_next(text, pos))) {  // the no-break space included
      // Leading white space never becomes pending, and trailing white space stays pending without
      // being written.
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.append(text.substr(start, pos - start));
  }
  return out;
}

std::string quote_format_literal(std::string_view text) {
  if (text.empty()) return {};
  std::string out = "\"";
  for (char c : text) {
    if (c != '"') out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::optional<std::string> infer_number_format(std::string_view text, double x, bool date1904) {
  const std::string t = normalize_pasted_text(text);
  const size_t first = t.find_first_of("0123456789");
  if (first == std::string::npos) return std::nullopt;
  const size_t last = t.find_last_of("0123456789");
  const std::string_view middle = std::string_view(t).substr(first, last - first + 1);
  if (!std::all_of(middle.begin(), middle.end(), [](char c) { return is_digit(c) || c == ',' || c == '.'; }))
    return std::nullopt;

  std::string_view prefix = std::string_view(t).substr(0, first);
  const std::string_view suffix = std::string_view(t).substr(last + 1);
  if (x < 0) {
    // The sign leaves the literal because the format shows it by itself: "-$1,234.50" for -1234.5
    // gives "$"#,##0.00.
    if (prefix.empty() || prefix.front() != '-') return std::nullopt;
    prefix.remove_prefix(1);
  }
  const size_t point = middle.find('.');
  const size_t decimals = point == std::string_view::npos ? 0 : middle.size() - point - 1;

  std::string code = quote_format_literal(prefix);
  code += middle.find(',') != std::string_view::npos ? "#,##0" : "0";
  if (decimals > 0) {
    code += '.';
    code.append(std::min(decimals, kMaxDecimals), '0');
  }
  code += quote_format_literal(suffix);

  core::CellResult<std::string> shown =
      numfmt::format_value_with_code(core::Value::number(x), code, date1904);
  // This rejects what the split lets through, such as "1.2.3" or a text with more than
  // kMaxDecimals decimals.
  if (!shown || normalize_pasted_text(shown.value()) != t) return std::nullopt;
  return code;
}

}  // namespace paste

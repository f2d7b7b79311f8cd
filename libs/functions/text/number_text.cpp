// VALUE, NUMBERVALUE, FIXED and DOLLAR. Reading and writing ignore the
// regional settings: text is read as en-US, and written with "." and ",".

#include <charconv>
#include <cmath>
#include <string>

#include "core/number_locale.h"
#include "core/text_space.h"
#include "core/typed_input.h"
#include "core/unicode_text.h"
#include "functions/results.h"
#include "functions/rounding.h"
#include "functions/text/text_functions.h"
#include "functions/text/text_support.h"

namespace functions {

using core::CellError;
using core::Value;

namespace {

// Text that does not parse is a Value error; text that parses to a number that is not finite is a
// Num error.
Value number_from_text(std::string_view text, bool date1904) {
  auto parsed = core::parse_number_input(core::trim_white_space(text), date1904, core::default_locale());
  if (!parsed) return finish_result(CellError::Value);
  if (!std::isfinite(parsed->value)) return finish_result(CellError::Num);
  return finish_result(Value::number(parsed->value));
}

// Only the first character of the argument counts, so ";x" means ';'. An omitted argument takes
// the fallback, but one given as empty text is a Value error.
core::CellResult<char32_t> separator_arg(Args args, size_t i, char32_t fallback) {
  if (i >= args.size()) return fallback;
  auto text = arg_text(args, i);
  if (!text) return text.error();
  if (text.value().empty()) return CellError::Value;
  size_t pos = 0;
  return core::utf8_next(*text, pos);
}

}  // namespace

Value function_value(Args args, FunctionContext& context) {
  if (args.empty()) return finish_result(CellError::Value);
  const Value& v = scalar_of(args[0].value);
  switch (v.kind()) {
    case core::ValueKind::Empty:
      return Value::number(0);
    case core::ValueKind::Number:
      return finish_result(v);
    case core::ValueKind::Bool:
      return finish_result(CellError::Value);
    case core::ValueKind::Error:
      return v;
    case core::ValueKind::Text:
      return number_from_text(v.as_text(), context.date1904());
    case core::ValueKind::Array:
      break;
  }
  return finish_result(CellError::Value);
}

Value function_numbervalue(Args args, FunctionContext& context) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  auto decimal = separator_arg(args, 1, '.');
  if (!decimal) return finish_result(decimal.error());
  auto group = separator_arg(args, 2, ',');
  if (!group) return finish_result(group.error());
  // Also reached when one separator is given and equals the other's default, as with ',' for the
  // decimal alone.
  if (*decimal == *group) return finish_result(CellError::Value);

  // With ',' as decimal and '.' as group, "1.234,5%" loses its percent sign, reaches the parser as
  // "1234.5" and ends as 12.345. Spaces go wherever they stand, so "1 234" reads as 1234.
  std::u32string chars;
  for (size_t i = 0; i < text.value().size();) {
    char32_t c = core::utf8_next(*text, i);
    if (!core::is_unicode_space(c)) chars.push_back(c);
  }
  if (chars.empty()) return Value::number(0);
  int percents = 0;
  while (!chars.empty() && chars.back() == U'%') {
    chars.pop_back();
    ++percents;
  }
  std::string normalised;
  bool seen_decimal = false;
  for (char32_t c : chars) {
    if (c == *decimal) {
      if (seen_decimal) return finish_result(CellError::Value);
      seen_decimal = true;
      normalised += '.';
    } else if (c == *group) {
      // Group separators are dropped wherever they stand before the decimal, so "1,2,3" reads as
      // 123; after it they are an error.
      if (seen_decimal) return finish_result(CellError::Value);
    } else {
      core::append_utf8(normalised, c);
    }
  }
  auto parsed = core::parse_number_input(core::trim_white_space(normalised), context.date1904(),
                                         core::default_locale());
  if (!parsed) return finish_result(CellError::Value);
  double x = parsed->value;
  for (int i = 0; i < percents; ++i) x /= 100;
  return finish_result(Value::number(x));
}

// Expects a value without its sign: a '-' would count as a digit and turn -123 into "-,123", so
// callers add the sign themselves. Negative `decimals` print no decimals, as the rounding has been
// done by then.
std::string fixed_number_text(double magnitude, int decimals, bool commas) {
  const int places = decimals > 0 ? decimals : 0;
  // 309 integer digits, a point and 127 decimals at most.
  char buffer[512];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, places);
  if (ec != std::errc()) return std::string();
  std::string_view digits(buffer, end - buffer);
  size_t point = digits.find('.');
  std::string_view whole = digits.substr(0, point);
  std::string out;
  out.reserve(digits.size() + whole.size() / 3);
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes where the digits left are a multiple of three: "1234567" gets one at i = 1 and
    // at i = 4. The test on i keeps one from leading "123".
    if (commas && i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  if (point != std::string_view::npos) out.append(digits.substr(point));
  return out;
}

namespace {

// FIXED and DOLLAR: the rounded value, or the error that stops them.
core::CellResult<double> rounded_for_text(Args args, int& decimals) {
  auto number = arg_number(args, 0);
  if (!number) return number.error();
  auto places = arg_number_or(args, 1, 2);
  if (!places) return places.error();
  double d = std::trunc(*places);
  // The limit keeps the text within fixed_number_text's buffer: 309 + 1 + 127 = 437 characters of
  // 512.
  if (d > 127) return CellError::Value;
  // NaN fails the comparison above and lands here. The clamp comes before the cast, as converting
  // NaN or a double outside the range of int is undefined.
  if (std::isnan(d) || d < -308) d = -308;
  decimals = static_cast<int>(d);
  double r = round_to_digits(*number, decimals);
  if (!std::isfinite(r) || std::fabs(r) >= 1e300) return CellError::Num;
  return r;
}

}  // namespace

Value function_fixed(Args args, FunctionContext&) {
  int decimals = 0;
  auto r = rounded_for_text(args, decimals);
  if (!r) return finish_result(r.error());
  auto no_commas = arg_bool_or(args, 2, false);
  if (!no_commas) return finish_result(no_commas.error());
  // The sign comes from the rounded value, so -0.001 at two decimals gives "0.00" and not "-0.00".
  std::string out = *r < 0 ? "-" : "";
  out += fixed_number_text(std::fabs(*r), decimals, !*no_commas);
  return text_result(std::move(out));
}

Value function_dollar(Args args, FunctionContext&) {
  int decimals = 0;
  auto r = rounded_for_text(args, decimals);
  if (!r) return finish_result(r.error());
  std::string digits = "$" + fixed_number_text(std::fabs(*r), decimals, true);
  // Negatives go in parentheses instead of taking a minus: -1234.5 gives "($1,234.50)".
  return text_result(*r < 0 ? "(" + digits + ")" : digits);
}

}  // namespace functions

// ADDRESS: a cell address as text, in A1 or R1C1 style, with an optional
// sheet name.

#include <cmath>
#include <string>

#include "core/cell_ref.h"
#include "formula/char_class.h"
#include "functions/lookup/lookup_functions.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// Both limits are inclusive, and are doubles so that the arguments can be checked before any
// conversion to an integer.
constexpr double kLastRow = 1048576;
constexpr double kLastColumn = 16384;

bool name_char(char32_t c) { return c == '.' || c == '_' || formula::is_unicode_alphanumeric(c); }

// Every character a letter, digit, "." or "_"; optionally not starting with
// an ASCII digit.
bool plain_name(std::string_view text, bool digit_first_allowed) {
  if (text.empty()) return false;
  if (!digit_first_allowed && text[0] >= '0' && text[0] <= '9') return false;
  for (size_t i = 0; i < text.size();) {
    // Steps by whole decoded characters, so a multi-byte letter is judged once and not byte by
    // byte.
    const formula::DecodedChar d = formula::decode_utf8(text, i);
    if (!name_char(d.cp)) return false;
    i += d.len;
  }
  return true;
}

// Accepts a form like [Book1]Sheet1. The part in brackets may start with a digit but the sheet may
// not, so [2024]Data passes while [Book1]2024 has to be quoted. An empty part on either side
// fails.
bool bracketed_book_and_sheet(std::string_view text) {
  if (text.empty() || text[0] != '[') return false;
  const size_t close = text.find(']');
  if (close == std::string_view::npos) return false;
  return plain_name(text.substr(1, close - 1), true) && plain_name(text.substr(close + 1), false);
}

// The cast drops the decimals that std::to_string would print for a double; the value must already
// be within int64_t range.
void append_integer(std::string& out, double x) { out += std::to_string(int64_t(x)); }

}  // namespace

std::string quote_address_sheet(std::string_view sheet) {
  if (plain_name(sheet, false) || bracketed_book_and_sheet(sheet)) return std::string(sheet);
  std::string out = "'";
  for (char c : sheet) {
    // A quote inside the name is doubled so that it does not end the quoted name: It's becomes
    // 'It''s'.
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

core::Value function_address(Args args, FunctionContext&) {
  auto row_arg = arg_number(args, 0);
  if (!row_arg) return finish_result(row_arg.error());
  auto column_arg = arg_number(args, 1);
  if (!column_arg) return finish_result(column_arg.error());
  // Truncation comes before the range check, so row 1.9 is taken as 1, while 0.9 becomes 0 and is
  // refused.
  const double row = std::trunc(*row_arg), column = std::trunc(*column_arg);
  int64_t abs_num = 1;
  if (arg_given(args, 2)) {
    auto n = arg_integer(args, 2);
    if (!n) return finish_result(n.error());
    abs_num = *n;
  }
  bool a1 = true;
  if (arg_given(args, 3)) {
    auto b = arg_bool(args, 3, true);
    if (!b) return finish_result(b.error());
    a1 = *b;
  }
  // Written as a negated conjunction so that a NaN, which fails every comparison, is refused too.
  // It also makes the casts below fit. A bad position is reported before the sheet argument is
  // read.
  if (!(row >= 1 && row <= kLastRow && column >= 1 && column <= kLastColumn && abs_num >= 1 && abs_num <= 4))
    return finish_result(CellError::Value);
  // 1 fixes both parts, 2 the row only, 3 the column only and 4 neither.
  const bool absolute_row = abs_num == 1 || abs_num == 2;
  const bool absolute_column = abs_num == 1 || abs_num == 3;

  std::string address;
  if (arg_given(args, 4)) {
    auto sheet = arg_text(args, 4);
    if (!sheet) return finish_result(sheet.error());
    // An empty sheet text skips the quoting, which would give a pair of quotes, but still gets the
    // separator: !$A$1.
    if (!sheet.value().empty()) address = quote_address_sheet(*sheet);
    address += '!';
  }
  if (a1) {
    if (absolute_column) address += '$';
    // column_letters counts from 0, so column 27 is passed as 26 and gives AA.
    address += core::column_letters(uint32_t(column) - 1);
    if (absolute_row) address += '$';
    append_integer(address, row);
  } else {
    // Brackets mark a relative part, but the number inside is the argument itself, not an offset:
    // row 2, column 3 with abs_num 2 gives R2C[3].
    address += absolute_row ? "R" : "R[";
    append_integer(address, row);
    if (!absolute_row) address += ']';
    address += absolute_column ? "C" : "C[";
    append_integer(address, column);
    if (!absolute_column) address += ']';
  }
  return finish_result(core::text_value_from_string(std::move(address)));
}

}  // namespace functions

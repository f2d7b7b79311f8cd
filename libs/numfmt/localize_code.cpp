// Reading a format code typed with the locale's separators.

#include <vector>

#include "numfmt/format_value.h"
#include "numfmt/utf8.h"

namespace numfmt {

namespace {

// Only letters outside quotes, brackets and escapes get here, because walk hides the others;
// "General" contains none of them.
bool is_date_code_letter(char c) {
  switch (c) {
    case 'd': case 'D': case 'h': case 'H': case 'm': case 'M':
    case 's': case 'S': case 'y': case 'Y':
      return true;
    default:
      return false;
  }
}

// Calls visit(i, len) for every character outside quotes, brackets and
// escapes, and copy(i, len) for the characters inside them (with the
// brackets, quotes and escape characters themselves).
template <typename Plain, typename Opaque>
void walk(std::string_view code, Plain plain, Opaque opaque) {
  // The two callbacks together receive every byte once and in order, so copying each range
  // rebuilds the code. An unclosed quote or bracket runs to the end of the text.
  size_t i = 0;
  while (i < code.size()) {
    char c = code[i];
    if (c == '"') {
      size_t close = code.find('"', i + 1);
      size_t end = close == std::string_view::npos ? code.size() : close + 1;
      opaque(i, end - i);
      i = end;
    } else if (c == '[') {
      size_t close = code.find(']', i + 1);
      size_t end = close == std::string_view::npos ? code.size() : close + 1;
      opaque(i, end - i);
      i = end;
    } else if (c == '*' || c == '\\' || c == '_') {
      // The escaped character is taken whole even when it has several bytes; an escape character
      // at the very end stands alone.
      size_t end = i + 1 < code.size() ? i + 1 + utf8::char_len(code, i + 1) : code.size();
      opaque(i, end - i);
      i = end;
    } else {
      size_t len = utf8::char_len(code, i);
      plain(i, len);
      i += len;
    }
  }
}

}  // namespace

std::string localize_format_code(std::string_view code, const core::NumberLocale& locale) {
  const char32_t dec = locale.decimal_separator;
  const char32_t grp = locale.group_separator;

  // A first pass marks the date sections, because a date letter can come after the separator whose
  // meaning it decides. Both passes split at the same plain ";", which keeps the section index in
  // step.
  std::vector<bool> date_section(1, false);
  walk(
      code,
      [&](size_t i, size_t) {
        if (code[i] == ';') {
          date_section.push_back(false);
        } else if (is_date_code_letter(code[i])) {
          date_section.back() = true;
        }
      },
      [](size_t, size_t) {});

  std::string out;
  out.reserve(code.size() + 8);
  size_t section = 0;
  walk(
      code,
      [&](size_t i, size_t len) {
        char32_t cp = utf8::decode(code, i).cp;
        if (cp == U';') {
          out.push_back(';');
          ++section;
          return;
        }
        if (date_section[section]) {
          // In a date section the decimal separator counts only before a "0", as in "ss,00", which
          // becomes "ss.00"; the comma in "d, mmm" stays as typed.
          if (cp == dec && dec != U'.' && i + len < code.size() && code[i + len] == '0') {
            out.push_back('.');
          } else {
            out.append(code.substr(i, len));
          }
          return;
        }
        // With "," for decimals and "." for groups, "#.##0,00" becomes "#,##0.00". The decimal
        // test comes first and wins if both separators are the same.
        if (cp == dec) {
          out.push_back('.');
        } else if (cp == grp) {
          // Blank group separators are copied as typed, so "# ##0,00" becomes "# ##0.00".
          if (grp == U' ' || grp == U'\u00A0' || grp == U'\u202F') {
            out.append(code.substr(i, len));
          } else {
            out.push_back(',');
          }
        } else if (cp == U'.' || cp == U',') {
          // A "." or "," that is neither separator in this locale is escaped, or it would be read
          // as the stored code's own separator: "0.0" becomes "0\.0" where "," is decimal and a
          // space groups.
          out.push_back('\\');
          out.push_back(static_cast<char>(cp));
        } else {
          out.append(code.substr(i, len));
        }
      },
      [&](size_t i, size_t len) { out.append(code.substr(i, len)); });
  return out;
}

}  // namespace numfmt

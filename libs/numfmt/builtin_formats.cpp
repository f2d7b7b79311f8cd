// The built-in format table, the category of a compiled format and the
// literal text of tokens.

#include "core/ascii.h"
#include "numfmt/format_code.h"
#include "numfmt/utf8.h"

namespace numfmt {

// The table is built on the first call and kept, so references and views into it stay valid
// between calls. Ids ascend with a gap from 23 to 36, so an id is not an index into the vector.
const std::vector<BuiltinFormat>& builtin_formats() {
  static const std::vector<BuiltinFormat> table = {
      {0, "General"},
      {1, "0"},
      {2, "0.00"},
      {3, "#,##0"},
      {4, "#,##0.00"},
      {5, R"("$"#,##0_);\("$"#,##0\))"},
      {6, R"("$"#,##0_);[Red]\("$"#,##0\))"},
      {7, R"("$"#,##0.00_);\("$"#,##0.00\))"},
      {8, R"("$"#,##0.00_);[Red]\("$"#,##0.00\))"},
      {9, "0%"},
      {10, "0.00%"},
      {11, "0.00E+00"},
      {12, "# ?/?"},
      {13, "# ?\?/??"},
      {14, "m/d/yyyy"},
      {15, "d-mmm-yy"},
      {16, "d-mmm"},
      {17, "mmm-yy"},
      {18, "h:mm AM/PM"},
      {19, "h:mm:ss AM/PM"},
      {20, "h:mm"},
      {21, "h:mm:ss"},
      {22, "m/d/yyyy h:mm"},
      {37, "#,##0 ;(#,##0)"},
      {38, "#,##0 ;[Red](#,##0)"},
      {39, "#,##0.00;(#,##0.00)"},
      {40, "#,##0.00;[Red](#,##0.00)"},
      {41, R"(_(* #,##0_);_(* \(#,##0\);_(* "-"_);_(@_))"},
      {42, R"(_("$"* #,##0_);_("$"* \(#,##0\);_("$"* "-"_);_(@_))"},
      {43, R"(_(* #,##0.00_);_(* \(#,##0.00\);_(* "-"??_);_(@_))"},
      {44, R"(_("$"* #,##0.00_);_("$"* \(#,##0.00\);_("$"* "-"??_);_(@_))"},
      {45, "mm:ss"},
      {46, "[h]:mm:ss"},
      {47, "mmss.0"},
      {48, "##0.0E+0"},
      {49, "@"},
  };
  return table;
}

// Searches by id rather than by position because of the gap: 37 is found, while 30 and 50 give
// none.
std::optional<std::string_view> builtin_format_code(uint32_t id) {
  for (const BuiltinFormat& b : builtin_formats()) {
    if (b.id == id) return b.code;
  }
  return std::nullopt;
}

namespace {

// Without backslashes and in lower case. Lower-casing ASCII letters is
// enough here: no other character lower-cases into the ASCII letters of the
// table except the Kelvin sign, and no built-in code holds a "k".
std::string loose_form(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c != '\\') out.push_back(core::ascii_lower(c));
  }
  return out;
}

}  // namespace

// Tries the exact text first, which builds no strings, then a loose comparison ignoring
// backslashes and ASCII case. So d\-MMM\-yy fails the first pass, becomes d-mmm-yy in the second
// and gives 15.
std::optional<uint32_t> builtin_format_id(std::string_view code) {
  const auto& table = builtin_formats();
  for (const BuiltinFormat& b : table) {
    if (b.code == code) return b.id;
  }
  std::string loose = loose_form(code);
  // The table's codes must be reduced as well, since several, such as 5 to 8, hold backslashes
  // themselves.
  for (const BuiltinFormat& b : table) {
    if (loose_form(b.code) == loose) return b.id;
  }
  return std::nullopt;
}

// Takes a whole code point, not a UTF-8 byte; a symbol outside this list is not treated as
// currency.
bool is_currency_symbol(char32_t c) {
  switch (c) {
    case U'$':
    case U'¢':
    case U'£':
    case U'¥':
    case U'₩':
    case U'₪':
    case U'₫':
    case U'€':
    case U'₽':
    case U'฿':
      return true;
    default:
      return false;
  }
}

// Gives the fixed text of a token. Kinds whose output depends on the value or on the available
// width give an empty string.
std::string token_text(const FormatToken& t) {
  switch (t.kind) {
    case TokenKind::Literal:
    case TokenKind::Denominator:
      return t.text;
    case TokenKind::Digit:
      return std::string(1, t.digit);
    case TokenKind::DecimalPoint:
      return ".";
    case TokenKind::Comma:
      return ",";
    case TokenKind::Percent:
      return "%";
    case TokenKind::Exponent:
      // The sign is part of the token: upper with plus gives "E+", lower without plus gives "e-".
      return std::string(1, t.upper ? 'E' : 'e') + (t.plus ? "+" : "-");
    case TokenKind::Slash:
      return "/";
    case TokenKind::Fill:
    case TokenKind::TextPlaceholder:
    case TokenKind::General:
    case TokenKind::DateTime:
      return std::string();
  }
  return std::string();
}

// One date section among the numeric ones is enough, even when the first is a number section;
// format_category looks at the first section alone. A count larger than the section list gives
// false, which keeps the index below in range.
bool has_date_section(const CompiledFormat& f) {
  if (f.numeric_section_count > f.sections.size()) return false;
  for (uint32_t i = 0; i < f.numeric_section_count; ++i) {
    if (f.sections[i].kind == SectionKind::DateTime) return true;
  }
  return false;
}

// The checks run from whole-format properties to the first section, and the first match wins;
// later sections do not influence the category.
FormatCategory format_category(const CompiledFormat& f) {
  if (f.is_general) return FormatCategory::General;
  if (f.numeric_section_count == 0 && f.text_section) return FormatCategory::Text;
  // These codes are recognised by their exact text, and before the section checks, which would see
  // little more than digits in them.
  if (f.code == "00000" || f.code == "00000-0000" || f.code == "000-00-0000" ||
      f.code == "[<=9999999]###-####;(###) ###-####") {
    return FormatCategory::Special;
  }
  if (f.sections.empty()) return FormatCategory::Custom;
  const FormatSection& s = f.sections[0];
  switch (s.kind) {
    case SectionKind::Number:
      // The order settles sections with several traits: a fraction or exponent outranks a percent
      // sign, and digits with a repeat fill are Accounting even when a currency symbol is present.
      if (s.fraction) return FormatCategory::Fraction;
      if (s.scientific) return FormatCategory::Scientific;
      if (s.percent_count > 0) return FormatCategory::Percentage;
      if (s.has_digits && s.has_fill) return FormatCategory::Accounting;
      if (s.has_digits) return s.has_currency ? FormatCategory::Currency : FormatCategory::Number;
      return FormatCategory::Custom;
    case SectionKind::DateTime:
      // A single year, month or day token makes the section a date, so "m/d/yyyy h:mm" is Date;
      // Time is left for sections without any.
      for (const FormatToken& t : s.tokens) {
        if (t.kind == TokenKind::DateTime &&
            (t.part == DateTimePart::Year || t.part == DateTimePart::Month || t.part == DateTimePart::Day)) {
          return FormatCategory::Date;
        }
      }
      return FormatCategory::Time;
    case SectionKind::Text:
      return FormatCategory::Text;
    case SectionKind::General:
      return FormatCategory::General;
  }
  return FormatCategory::Custom;
}

namespace {
// The order must match the enumerators of FormatCategory, because the two functions below convert
// between index and enumerator by a plain cast.
constexpr std::string_view kCategoryNames[] = {"General", "Number",     "Currency", "Accounting",
                                               "Date",    "Time",       "Percentage", "Fraction",
                                               "Scientific", "Text",    "Special",  "Custom"};
}

// The index is not range-checked, so c must be one of the twelve named categories.
std::string_view format_category_name(FormatCategory c) { return kCategoryNames[static_cast<size_t>(c)]; }

// ASCII case is ignored but the whole name must match: "date" gives the category at index 4,
// "dates" gives none.
std::optional<FormatCategory> category_from_name(std::string_view name) {
  for (size_t i = 0; i < std::size(kCategoryNames); ++i) {
    if (core::ascii_iequals(name, kCategoryNames[i])) return static_cast<FormatCategory>(i);
  }
  return std::nullopt;
}

}  // namespace numfmt

#pragma once

// A number-format code ("0.00", "#,##0;[Red]-#,##0", "m/d/yyyy h:mm", "@")
// compiled into at most four sections of tokens. Compilation never fails:
// text outside the grammar becomes literal text. A compiled format is
// immutable and shared, so caches and callers may hold it on any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numfmt {

enum class DateTimePart : uint8_t {
  Year,
  Month,
  Minute,
  Day,
  Hour,
  Second,
  SecondFraction,  // digits of the second after "."
  ElapsedHours,
  ElapsedMinutes,
  ElapsedSeconds,
  AmPm,  // "AM/PM" in any letter case
  AP,    // "A/P": shows the first or third character exactly as written
};

enum class TokenKind : uint8_t {
  Literal = 0,
  Digit = 1,
  DecimalPoint = 2,
  Comma = 3,
  Percent = 4,
  Exponent = 5,
  Slash = 6,
  Denominator = 7,
  Fill = 8,
  TextPlaceholder = 9,
  General = 10,
  DateTime = 11,
};

struct FormatToken {
  TokenKind kind = TokenKind::Literal;
  char digit = 0;           // Digit: '0', '#' or '?'
  bool upper = false;       // Exponent: written "E" rather than "e"
  bool plus = false;        // Exponent: written "+" rather than "-"
  DateTimePart part = DateTimePart::Year;
  uint8_t count = 0;        // DateTime: run length, at most 255
  char am_letter = 'A';     // AP: the first character as written
  char pm_letter = 'P';     // AP: the third character as written
  char32_t fill = 0;        // Fill: the character to repeat
  std::string text;         // Literal text, or the digits of a Denominator

  static FormatToken literal(std::string_view s);
  static FormatToken make(TokenKind k);
  static FormatToken digit_of(char c);
  static FormatToken date_time(DateTimePart p, uint8_t count);
};

enum class ColorTag : uint8_t {
  Black = 0,
  Blue = 1,
  Cyan = 2,
  Green = 3,
  Magenta = 4,
  Red = 5,
  White = 6,
  Yellow = 7,
  Indexed = 8,
  None = 255,
};

// Two bytes: a tag and, for Indexed only, an index from 1 to 56.
struct SectionColor {
  ColorTag tag = ColorTag::None;
  uint8_t index = 0;

  bool present() const { return tag != ColorTag::None; }
  friend bool operator==(SectionColor, SectionColor) = default;
};

enum class ConditionOp : uint8_t {
  Equal = 0,
  NotEqual = 1,
  Less = 2,
  LessEqual = 3,
  Greater = 4,
  GreaterEqual = 5,
};

enum class RegionalKind : int8_t {
  ShortDate = 0,
  DateTime = 1,
  LongDate = 2,
  Time = 3,
  Currency = 4,
};

enum class SectionKind : uint8_t { Number = 0, DateTime = 1, Text = 2, General = 3 };

enum class FormatCategory : uint8_t {
  General = 0,
  Number = 1,
  Currency = 2,
  Accounting = 3,
  Date = 4,
  Time = 5,
  Percentage = 6,
  Fraction = 7,
  Scientific = 8,
  Text = 9,
  Special = 10,
  Custom = 11,
};

// Token positions of a Number section's parts (without a fraction bar),
// worked out at compile time so that formatting a cell searches nothing.
struct NumberLayout {
  std::vector<uint16_t> integer_digits;   // Digit tokens before the point (or exponent)
  std::vector<uint16_t> decimal_digits;   // between the point and the exponent or the end
  std::vector<uint16_t> exponent_digits;  // after the exponent
  int32_t point = -1;                     // the first DecimalPoint
  int32_t exponent = -1;                  // the first Exponent
};

struct FormatSection {
  std::vector<FormatToken> tokens;
  // The first letter written outside quotes that is no part of a code; it
  // is shown as it stands, but a code typed with one is not one a user meant.
  char stray_letter = 0;
  std::optional<uint32_t> locale_id;  // from a "[$sym-id]" prefix
  double condition_value = 0;
  std::optional<ConditionOp> condition_op;
  uint32_t scale_commas = 0;   // each divides the value by 1000
  uint32_t percent_count = 0;  // each multiplies the value by 100
  SectionColor color;
  bool grouping = false;
  bool has_text_placeholder = false;
  bool has_digits = false;
  bool scientific = false;
  bool fraction = false;
  bool has_currency = false;
  bool has_fill = false;
  SectionKind kind = SectionKind::Number;
  NumberLayout layout;  // derived from tokens; Number sections only
};

struct CompiledFormat {
  std::optional<size_t> text_section;
  std::string code;  // exactly as passed in, not trimmed
  std::vector<FormatSection> sections;
  std::optional<RegionalKind> regional_kind;
  uint32_t builtin_id = 0;  // meaningful only when regional_kind is Currency
  uint32_t numeric_section_count = 0;
  bool is_general = false;
};

using SharedFormat = std::shared_ptr<const CompiledFormat>;

// Codes longer than this (in characters) format as General.
inline constexpr size_t kMaxFormatCodeChars = 255;

SharedFormat compile_format_code(std::string_view code);

// The id of a built-in code: an exact match first, then one that ignores
// backslashes and letter case.
std::optional<uint32_t> builtin_format_id(std::string_view code);

// The built-in (id, code) table in its order of comparison.
struct BuiltinFormat {
  uint32_t id;
  std::string_view code;
};
const std::vector<BuiltinFormat>& builtin_formats();
// The code of a built-in id, or none.
std::optional<std::string_view> builtin_format_code(uint32_t id);

FormatCategory format_category(const CompiledFormat& format);
std::string_view format_category_name(FormatCategory c);
// By name ("General", "Number", ...), ASCII case ignored.
std::optional<FormatCategory> category_from_name(std::string_view name);

// Whether one of the numeric sections shows a date or time.
bool has_date_section(const CompiledFormat& format);

// The literal text a token stands for where it is demoted to a literal.
std::string token_text(const FormatToken& token);

// The locale id of a "[$sym-id]" prefix, given the text after "$":
// 0xF800 for "-x-sysdate", 0xF400 for "-x-systime", else up to eight hex
// digits after the last "-".
std::optional<uint32_t> parse_locale_prefix(std::string_view after_dollar);

// Currency symbols recognised in codes.
bool is_currency_symbol(char32_t c);

}  // namespace numfmt

#pragma once

// Turning a cell value into text under a number format: the section for the
// number (sign, zero, conditions), the renderer of its kind, the minus sign,
// and the substitution of codes that follow the regional settings.

#include <optional>
#include <string>
#include <string_view>

#include "core/cell_error.h"
#include "core/number_locale.h"
#include "core/value.h"
#include "numfmt/format_code.h"

namespace numfmt {

struct FormattedValue {
  std::string text;
  std::optional<char32_t> fill_char;  // a "*x" repeat fill of the section used
  size_t fill_position = 0;           // byte offset in text where the fill goes
  SectionColor color;                 // of the section used; none when no section was
  bool is_number = false;             // the text shows a finite number (or "########")
};

// Never fails: a number that cannot be shown becomes "########".
FormattedValue format_value(const core::Value& value, const CompiledFormat& format, bool date1904);
FormattedValue format_value(const core::Value& value, const SharedFormat& format, bool date1904);

// A finite number as a cell's General format shows it, into `out` (empty on
// entry): "########" when it cannot be shown.
void general_cell_text_into(double x, const core::NumberLocale& locale, std::string& out);
// A text value comes out of the format unchanged: it has no text section.
bool shows_text_as_is(const CompiledFormat& format);

// The TEXT function's entry: the code is read in the current locale's
// separators; a General code gives format_general_text_into's text, not a
// cell's. A negative length of time under a one-section elapsed code
// ("[h]:mm") shows with a minus sign. Errors: #VALUE! for a code over 255
// characters, a date that cannot be shown or a nested array; #NUM! for a
// non-finite number; an error value passes through.
core::CellResult<std::string> format_value_with_code(const core::Value& value, std::string_view code,
                                                     bool date1904);

// The number formatter behind both. `overflow` is set when a date or time
// could not be shown.
struct NumberFormatResult {
  FormattedValue value;
  bool overflow = false;
};
NumberFormatResult format_with_code(const CompiledFormat& format, double x, bool date1904);
NumberFormatResult format_with_code(const CompiledFormat& format, double x, bool date1904,
                                    const core::NumberLocale& locale);

// The code rewritten from the locale's separators into the invariant form
// ("#.##0,00" under de-DE becomes "#,##0.00").
std::string localize_format_code(std::string_view code, const core::NumberLocale& locale);

}  // namespace numfmt

#pragma once

// Pieces shared by the typed-input recognizers; not for use outside them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/number_locale.h"
#include "core/typed_input.h"

namespace core {

// The implied format codes.
inline constexpr std::string_view kFormatGrouped = "#,##0";
inline constexpr std::string_view kFormatGroupedDecimals = "#,##0.00";
inline constexpr std::string_view kFormatExponent = "0.00E+00";
inline constexpr std::string_view kFormatPercent = "0%";
inline constexpr std::string_view kFormatPercentDecimals = "0.00%";
inline constexpr std::string_view kFormatDollar = R"("$"#,##0)";
inline constexpr std::string_view kFormatDollarDecimals = R"("$"#,##0.00)";
inline constexpr std::string_view kFormatFraction = "# ?/?";
inline constexpr std::string_view kFormatHoursMinutes = "h:mm";
inline constexpr std::string_view kFormatHoursMinutesAmPm = "h:mm AM/PM";
inline constexpr std::string_view kFormatHoursMinutesSeconds = "h:mm:ss";
inline constexpr std::string_view kFormatHoursMinutesSecondsAmPm = "h:mm:ss AM/PM";
inline constexpr std::string_view kFormatMinutesDecimalSeconds = "mm:ss.0";
inline constexpr std::string_view kFormatElapsedHours = "[h]:mm:ss";
inline constexpr std::string_view kFormatIsoDate = "yyyy-mm-dd";
inline constexpr std::string_view kFormatNumericDate = "m/d/yyyy";
inline constexpr std::string_view kFormatDayMonthNameYear = "d-mmm-yy";
inline constexpr std::string_view kFormatDayMonth = "d-mmm";
inline constexpr std::string_view kFormatMonthYear = "mmm-yy";
inline constexpr std::string_view kFormatDateTime = "m/d/yyyy h:mm";

// Characters appended into an inline buffer; only long texts allocate.
class SmallText {
 public:
  SmallText() = default;
  SmallText(const SmallText&) = delete;
  SmallText& operator=(const SmallText&) = delete;
  void push_back(char c) {
    if (heap_.empty() && size_ < kInline) {
      inline_[size_++] = c;
      return;
    }
    if (heap_.empty()) heap_.assign(inline_, size_);
    heap_.push_back(c);
  }
  std::string_view view() const { return heap_.empty() ? std::string_view(inline_, size_) : heap_; }

 private:
  static constexpr size_t kInline = 128;
  char inline_[kInline];
  size_t size_ = 0;
  std::string heap_;
};

// A decimal floating-point number: an optional sign, then digits with an
// optional "." and an optional exponent; the whole text must be consumed.
// Spelled-out infinities and NaN are not numbers. A value too large for a
// double gives none; one too small gives zero.
std::optional<double> read_decimal(std::string_view text);

// Space, no-break space and narrow no-break space stand for one another as
// group separators.
constexpr bool is_space_like_group(char32_t c) { return c == ' ' || c == 0x00A0 || c == 0x202F; }

// The plain number recognizer: sign, currency, percent, separators, exponent.
std::optional<ParsedNumber> recognize_plain_number(std::string_view text, const NumberLocale& locale);
// A whole number and a fraction: "1 1/2".
std::optional<ParsedNumber> recognize_whole_and_fraction(std::string_view text);
// A date followed by a time: "3/14/2024 10:30 pm".
std::optional<ParsedNumber> recognize_date_and_time(std::string_view text, bool date1904,
                                                    const NumberLocale& locale);

// The calendar year of the system clock in UTC; 2026 for a clock before 1970.
int64_t current_utc_year();

}  // namespace core

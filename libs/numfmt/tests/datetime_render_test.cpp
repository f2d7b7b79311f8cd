/*
 * Renders a date serial through a format code under a chosen locale and compares the resulting
 * text exactly. The parameterized test takes one row at a time from five suites, covering the
 * calendar, the clock, rounding, values that cannot be shown, and locales. A row carries its own
 * locale tag, so the test body installs that locale before it renders anything. The last test
 * skips the text helper and calls the formatting functions directly, because the color and the
 * overflow flag are not visible in plain text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "test_support.h"

namespace numfmt {
namespace {

using testing_support::locale_of;
using testing_support::show;

struct DateCase {
  const char* tag;
  // Whole days, with the time of day as the fraction: 45292.75 is 2024-01-01 at 18:00:00.
  double serial;
  const char* code;
  // Moves day 0 to 1/1/1904, which is 1462 serials later than in the 1900 system. Serial 45292 is
  // therefore 1/1/2024 without the flag and 1/2/2028 with it, and the last showable serial drops
  // from 2958465 to 2957003.
  bool date1904;
  const char* text;
};

class DateTimeRender : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTimeRender, Shows) {
  const DateCase& c = GetParam();
  // Must be a named object declared before the call to show: it lives until the test body ends, so
  // the rendering below runs under the row's locale.
  core::ScopedLocaleOverride loc(locale_of(c.tag));
  EXPECT_EQ(show(c.serial, c.code, c.date1904), c.text)
      << c.tag << " " << c.serial << " under " << c.code << (c.date1904 ? " (1904)" : "");
}

// One second as a fraction of a day, so rows can be written in seconds: 754.5 * kSecond is 12
// minutes 34.5 seconds after midnight.
constexpr double kSecond = 1.0 / 86400;

// The 1900 system counts a 29 February 1900 that the real calendar lacks. Serial 60 has to show
// that day, and serial 61 is then 3/1/1900; dropping it would shift later dates by one. Serial 0
// shows as day 0 of January. Near the upper end, 2958465.99999 is 86399.136 seconds into the day,
// which rounds down to 23:59:59 and so stays on 12/31/9999.
INSTANTIATE_TEST_SUITE_P(
    Calendar, DateTimeRender,
    ::testing::Values(
        DateCase{"en-US", 1, "m/d/yyyy", false, "1/1/1900"},
        DateCase{"en-US", 59, "m/d/yyyy", false, "2/28/1900"},
        DateCase{"en-US", 60, "m/d/yyyy", false, "2/29/1900"},
        DateCase{"en-US", 61, "m/d/yyyy", false, "3/1/1900"},
        DateCase{"en-US", 0, "m/d/yyyy", false, "1/0/1900"},
        DateCase{"en-US", 0, "m/d/yyyy", true, "1/1/1904"},
        DateCase{"en-US", 45292, "m/d/yyyy", true, "1/2/2028"},
        DateCase{"en-US", 60, "dddd", false, "Wednesday"},
        DateCase{"en-US", 45292, "ddd d mmm yy", false, "Mon 1 Jan 24"},
        DateCase{"en-US", 45292, "mmmmm", false, "J"}, DateCase{"en-US", 45292, "mmmm", false, "January"},
        DateCase{"en-US", 45292, "mmmmmm", false, "January"}, DateCase{"en-US", 45292, "yyy", false, "2024"},
        DateCase{"en-US", 45292, "y", false, "24"}, DateCase{"en-US", 45292, "ee", false, "2024"},
        DateCase{"en-US", 28313, "ee-mm-dd", false, "1977-07-07"},
        DateCase{"en-US", 28313, "EEE+mm", false, "1977+07"},
        DateCase{"en-US", 45292.75, "yyyy-mm-dd hh:mm:ss", false, "2024-01-01 18:00:00"},
        DateCase{"en-US", 2958465, "m/d/yyyy", false, "12/31/9999"},
        DateCase{"en-US", 2958465.99999, "m/d/yyyy", false, "12/31/9999"},
        DateCase{"en-US", 2957003, "m/d/yyyy", true, "12/31/9999"},
        DateCase{"en-US", 45292, "dd/mm/yyyy \"#\"0", false, "01/01/2024 #0"}));

// Bracketed units count total time instead of wrapping: 1.5 days is 36 hours, 2160 minutes or
// 129600 seconds. The number of decimals in the code sets the rounding step, so 754.5 seconds
// shows as 12:35 under mm:ss, while 754.25 keeps 12:34.25 under mm:ss.00. The half of the day is
// chosen after rounding: 43199.6 seconds becomes 43200 and shows PM.
INSTANTIATE_TEST_SUITE_P(
    Clock, DateTimeRender,
    ::testing::Values(
        DateCase{"en-US", 0.5, "h:mm AM/PM", false, "12:00 PM"},
        DateCase{"en-US", 0, "h:mm AM/PM", false, "12:00 AM"},
        DateCase{"en-US", 0.75, "h:mm A/P", false, "6:00 P"},
        DateCase{"en-US", 0.75, "h:mm a/p", false, "6:00 p"},
        DateCase{"en-US", 0.25, "hh:mm am/pm", false, "06:00 AM"},
        DateCase{"en-US", 43199.999 * kSecond, "h:mm:ss.000 AM/PM", false, "11:59:59.999 AM"},
        DateCase{"en-US", 43199.6 * kSecond, "h:mm:ss AM/PM", false, "12:00:00 PM"},
        DateCase{"en-US", 1.5, "[h]:mm", false, "36:00"}, DateCase{"en-US", 1.5, "[mm]:ss", false, "2160:00"},
        DateCase{"en-US", 1.5, "[ss]", false, "129600"}, DateCase{"en-US", 1.5, "[hhh]", false, "036"},
        DateCase{"en-US", 100000, "[h]", false, "2400000"}, DateCase{"en-US", 0.5, "h:mm", false, "12:00"},
        DateCase{"en-US", 754.5 * kSecond, "mm:ss", false, "12:35"},
        DateCase{"en-US", 754.25 * kSecond, "mm:ss.00", false, "12:34.25"},
        DateCase{"en-US", 754.26 * kSecond, "mmss.0", false, "1234.3"},
        DateCase{"en-US", 754.125 * kSecond, "ss.0000", false, "34.1250"}));

// Rounding happens on the time first, so 59.6 seconds show as the next minute,
// and a time just before midnight shows as the next day's 0:00.
INSTANTIATE_TEST_SUITE_P(
    Rounding, DateTimeRender,
    ::testing::Values(DateCase{"en-US", 59.6 * kSecond, "h:mm:ss", false, "0:01:00"},
                      DateCase{"en-US", 59.6 * kSecond, "h:mm", false, "0:01"},
                      DateCase{"en-US", 59.4 * kSecond, "h:mm", false, "0:00"},
                      DateCase{"en-US", 86399.6 * kSecond, "h:mm", false, "0:00"},
                      DateCase{"en-US", 86399.6 * kSecond, "h:mm:ss.0", false, "23:59:59.6"},
                      DateCase{"en-US", 1 + 86399.6 * kSecond, "m/d h:mm", false, "1/2 0:00"},
                      DateCase{"en-US", 3599.7 * kSecond, "[h]:mm:ss", false, "1:00:00"}));

// A serial before day 0 or past 12/31/9999 shows as eight hash signs. 2958465.999999999 is under a
// millisecond short of midnight, so it rounds up to 2958466 and is out of range too. A second
// section takes negative values and drops the sign: -1 shows the year of serial 1, and -0.5 shows
// as 12:00.
INSTANTIATE_TEST_SUITE_P(Unshowable, DateTimeRender,
                         ::testing::Values(DateCase{"en-US", -1, "m/d/yyyy", false, "########"},
                                           DateCase{"en-US", -1, "yyyy", false, "########"},
                                           DateCase{"en-US", 2958466, "m/d/yyyy", false, "########"},
                                           DateCase{"en-US", 2957004, "m/d/yyyy", true, "########"},
                                           DateCase{"en-US", 2958465.999999999, "m/d/yyyy", false,
                                                    "########"},
                                           DateCase{"en-US", -1, "yyyy;yyyy", false, "1900"},
                                           DateCase{"en-US", -0.5, "[h]:mm;[h]:mm", false, "12:00"}));

// A locale id in the code wins over the installed locale, and 1010407 gives the same month name as
// 407. F800 and F400 instead select the installed locale's long date and time patterns, but only
// with the full built-in code: [$-F400]h:mm A/P is still rendered as written. Serial 46358 is
// Wednesday, 2 December 2026.
INSTANTIATE_TEST_SUITE_P(
    Locales, DateTimeRender,
    ::testing::Values(
        DateCase{"de-DE", 1.5 * kSecond, "ss.00", false, "01,50"},
        DateCase{"de-DE", 45292, "dddd, d. mmmm yyyy", false, "Montag, 1. Januar 2024"},
        DateCase{"en-US", 45292, "[$-407]mmmm", false, "Januar"},
        DateCase{"en-US", 45292, "[$-1010407]mmmm", false, "Januar"},
        DateCase{"de-DE", 45292, "[$-409]mmmm", false, "January"},
        DateCase{"de-DE", 0.75, "h:mm AM/PM", false, "6:00 PM"},
        DateCase{"ja-JP", 0.75, "h:mm AM/PM", false, "6:00 午後"},
        DateCase{"en-US", 0.75, "[$-411]h:mm A/P", false, "6:00 午後"},
        DateCase{"en-US", 0.75, "[$-F400]h:mm A/P", false, "6:00 P"},
        // Codes that follow the regional settings take the locale's patterns.
        DateCase{"de-DE", 45292, "m/d/yyyy", false, "01.01.2024"},
        DateCase{"de-DE", 45292.5, "m/d/yyyy h:mm", false, "01.01.2024 12:00"},
        DateCase{"ja-JP", 45292, "m/d/yyyy", false, "2024/01/01"},
        DateCase{"en-US", 45292, "[$-F800]dddd, mmmm d, yyyy", false, "Monday, January 1, 2024"},
        DateCase{"de-DE", 45292, "[$-F800]dddd, mmmm d, yyyy", false, "Montag, 1. Januar 2024"},
        DateCase{"de-DE", 0.75, "[$-F400]h:mm:ss AM/PM", false, "18:00:00"},
        DateCase{"en-US", 0.75, "[$-F400]h:mm:ss AM/PM", false, "6:00:00 PM"},
        // Only the built-in code follows the region, not any date code.
        DateCase{"de-DE", 45292, "d-mmm-yy", false, "1-Jan-24"},
        // A month name after a day number is declined where the language
        // declines it; standing alone, or before the day, it is not.
        DateCase{"pl-PL", 46358, "[$-F800]dddd, mmmm d, yyyy", false, "środa, 2 grudnia 2026"},
        DateCase{"pl-PL", 46358, "mmmm yyyy", false, "grudzień 2026"},
        DateCase{"pl-PL", 46358, "dd mmmm", false, "02 grudnia"},
        DateCase{"pl-PL", 46358, "dddd mmmm", false, "środa grudzień"},
        DateCase{"pl-PL", 46358, "mmmm d", false, "grudzień 2"},
        DateCase{"pl-PL", 46358, "d mmm", false, "2 gru"},
        DateCase{"en-US", 46358, "[$-415]d mmmm yyyy", false, "2 grudnia 2026"},
        DateCase{"ru-RU", 46358, "[$-F800]dddd, mmmm d, yyyy", false, "2 декабря 2026 г."},
        DateCase{"ru-RU", 46358, "mmmm yyyy", false, "Декабрь 2026"},
        DateCase{"cs-CZ", 46358, "[$-F800]dddd, mmmm d, yyyy", false, "středa 2. prosince 2026"},
        DateCase{"cs-CZ", 46358, "mmmm yyyy", false, "prosinec 2026"},
        DateCase{"de-DE", 46358, "d. mmmm yyyy", false, "2. Dezember 2026"}));

// Hash signs replace the text only; the other parts of the result must still describe the value
// and the section that was picked.
TEST(DateTimeRenderErrors, ColourAndFlagOfUnshowableDates) {
  core::ScopedLocaleOverride en(core::default_locale());
  FormattedValue v = format_value(core::Value::number(-1), *compile_format_code("[Red]yyyy"), false);
  EXPECT_EQ(v.text, "########");
  // The color comes from the section, so it has to survive even though that section could not
  // render the date.
  EXPECT_EQ(v.color, (SectionColor{ColorTag::Red, 0}));
  EXPECT_TRUE(v.is_number);
  // The lower-level call reports the failure as a flag, which lets a caller tell it from text that
  // merely contains hash signs. Serial 1 below is the counterpart that must leave the flag unset.
  NumberFormatResult r = format_with_code(*compile_format_code("yyyy"), -1, false);
  EXPECT_TRUE(r.overflow);
  EXPECT_FALSE(format_with_code(*compile_format_code("yyyy"), 1, false).overflow);
}

}  // namespace
}  // namespace numfmt

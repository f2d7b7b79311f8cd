#pragma once

// The number locale: the regional conventions under which numbers, dates and
// times are shown and typed input is read. Seventeen presets are fixed at
// build time; one locale is current for the process, and a thread may carry
// an override of it (a dialog previewing another region, for example).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace core {

enum class DateOrder : uint8_t { MonthDayYear = 0, DayMonthYear = 1, YearMonthDay = 2 };

// One region's conventions. Presets are immutable statics: references to them
// may be kept anywhere. Texts are UTF-8; separators are Unicode code points
// (U+202F and U+00A0 occur as group separators).
struct LocalePreset {
  std::array<std::string_view, 12> month_names;  // January first
  std::array<std::string_view, 12> short_month_names;
  // The forms a month name takes after a day number ("2 grudnia"), in
  // languages that decline it; empty where the name does not change.
  std::array<std::string_view, 12> genitive_month_names = {};
  std::array<std::string_view, 7> day_names;  // Sunday first
  std::array<std::string_view, 7> short_day_names;
  std::string_view tag;  // "en-US"
  std::string_view english_name;
  std::string_view native_name;
  std::string_view short_date_pattern;  // number-format codes
  std::string_view long_date_pattern;
  std::string_view time_pattern;
  std::string_view currency_symbol;
  std::string_view am_text;  // may be empty
  std::string_view pm_text;  // may be empty
  char32_t decimal_separator;
  char32_t group_separator;
  uint16_t lcid;
  uint8_t currency_decimals;  // 0 or 2
  DateOrder date_order;
  bool currency_after_number;
  bool currency_space;  // a space separates number and symbol
};

bool operator==(const LocalePreset& a, const LocalePreset& b);

// The locale the rest of the system passes around: a preset plus the
// separators in force (normally the preset's; the user may choose others).
// A small value: copy it freely.
struct NumberLocale {
  const LocalePreset* preset;  // never null
  char32_t decimal_separator;
  char32_t group_separator;
  // As locales_equal: caches of formatted text key on the locale.
  friend bool operator==(const NumberLocale& a, const NumberLocale& b);
};

inline constexpr size_t kLocalePresetCount = 17;

// The presets in lookup order (the order decides the language fallback of
// parse_locale_tag).
std::span<const LocalePreset, kLocalePresetCount> locale_presets();
// The "en-US" preset, also used wherever text is read with invariant settings.
const LocalePreset& en_us_preset();

// "en-US" with "." and ",": what the process starts with.
const NumberLocale& default_locale();
// True for the "en-US" preset with "." and ","; some typed-input rules treat
// it specially.
bool is_default_locale(const NumberLocale& locale);

// Both separators equal and the presets equal field by field.
bool locales_equal(const NumberLocale& a, const NumberLocale& b);

// ---- The current locale -------------------------------------------------
// The calling thread's override if it has one, else the process-wide locale.
NumberLocale current_locale();
// On a thread with an override, replaces the override; otherwise replaces the
// process-wide locale (an unchanged locale never takes the write lock).
void set_locale(const NumberLocale& locale);
// Sets the calling thread's override, or removes it when none is given.
void restore_locale(std::optional<NumberLocale> locale);
// The calling thread's override, for saving before a temporary one.
std::optional<NumberLocale> thread_locale_override();

// Installs a thread override for its lifetime and puts the previous one back
// on destruction, also when the work in between fails.
class ScopedLocaleOverride {
 public:
  explicit ScopedLocaleOverride(const NumberLocale& locale) : saved_(thread_locale_override()) {
    restore_locale(locale);
  }
  ~ScopedLocaleOverride() { restore_locale(saved_); }
  ScopedLocaleOverride(const ScopedLocaleOverride&) = delete;
  ScopedLocaleOverride& operator=(const ScopedLocaleOverride&) = delete;

 private:
  std::optional<NumberLocale> saved_;
};

// ---- Lookups --------------------------------------------------------------
// The preset named by a language tag ("de_DE.UTF-8", "en-AU", "ja"), falling
// back to the first preset of the same language; null when none.
const LocalePreset* parse_locale_tag(std::string_view text);
// That preset with its own separators.
std::optional<NumberLocale> locale_from_tag(std::string_view text);
// The preset of a Windows language identifier, exact or by primary language;
// null when none (and for 0).
const LocalePreset* locale_preset_by_lcid(uint16_t lcid);

// The locale with separators chosen by the user. Unusable choices (absent,
// control characters, digits, '"', '*', '-') fall back to the locale's own;
// equal choices are made distinct: the group separator becomes the locale's
// own when that differs, else "." beside a decimal "," and "," otherwise.
NumberLocale locale_with_separators(const NumberLocale& locale, std::optional<char32_t> decimal,
                                    std::optional<char32_t> group);

// The preset's integer or two-decimal currency format code; a preset that is
// not one of the seventeen gives the "en-US" codes. Static text.
std::string_view preset_currency_format_code(const LocalePreset& preset, bool with_decimals);

}  // namespace core

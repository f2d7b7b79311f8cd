#pragma once

// The user's regional settings as the operating system holds them, read from
// the POSIX locale environment. Nothing here interprets them: the number
// locale built from them lives with the number formats.

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct RegionalSettings {
  // A locale is named in the environment (LC_ALL, then LC_NUMERIC, then LANG).
  bool available = false;
  std::string locale_name;  // as named, e.g. "de_DE.UTF-8"
  // The separators of that locale, UTF-8; absent when the locale is not
  // installed or leaves them empty.
  std::optional<std::string> decimal;
  std::optional<std::string> thousands;
  // The user's preferred interface languages, most wanted first (LANGUAGE,
  // then LC_MESSAGES).
  std::vector<std::string> preferred_languages;
};

RegionalSettings read_regional_settings();

// The user's country as a two-letter code ("VN"): the territory of LC_ALL,
// LC_ADDRESS or LANG, the first one set. None when no locale names one.
std::optional<std::string> read_geo_territory();

// The separators of a named locale through newlocale/nl_langinfo_l; never
// touches the process locale. Each is absent when the locale is unknown or
// the value is empty or not UTF-8.
struct NumericSeparators {
  std::optional<std::string> decimal;
  std::optional<std::string> thousands;
};
NumericSeparators numeric_separators_of(const std::string& locale_name);

}  // namespace platform

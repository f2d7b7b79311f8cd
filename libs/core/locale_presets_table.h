#pragma once

// The preset tables behind number_locale.h; only the locale code reads them
// directly.

#include <array>
#include <string_view>

#include "core/number_locale.h"

namespace core {

struct CurrencyCodes {
  std::string_view tag;
  std::string_view integer_code;
  std::string_view two_decimal_code;
};

extern const std::array<LocalePreset, kLocalePresetCount> kLocalePresets;
extern const std::array<CurrencyCodes, kLocalePresetCount> kCurrencyCodes;

inline constexpr size_t kEnUsPresetIndex = 1;

}  // namespace core

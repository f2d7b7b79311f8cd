#pragma once

// The choices of the Format Cells dialog (category, decimals, thousands
// separator, negative style, currency symbol) turned into format codes and
// read back from them, with the currency table and the preset date and time
// codes of each locale.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/number_locale.h"
#include "numfmt/format_code.h"

namespace numfmt {

struct CurrencyPreset {
  std::optional<std::string_view> locale_code;  // written inside "[$" and "]"
  std::string_view label;
  std::string_view symbol;
  bool symbol_after;  // the symbol follows the number
  bool symbol_space;  // a space separates symbol and number
};

inline constexpr size_t kCurrencyPresetCount = 25;
std::span<const CurrencyPreset, kCurrencyPresetCount> currency_presets();

struct SpecialFormat {
  std::string_view label;
  std::string_view code;
};
std::span<const SpecialFormat, 4> special_formats();

struct FormatCellsChoice {
  std::optional<size_t> currency_row;  // index into currency_presets()
  bool thousands = false;
  uint32_t negative_style = 0;  // 0 to 4
  FormatCategory category = FormatCategory::General;
  uint32_t decimals = 0;  // 0 to 30

  friend bool operator==(const FormatCellsChoice&, const FormatCellsChoice&) = default;
};

inline constexpr uint32_t kMaxPresetDecimals = 30;

// "" for 0, else "." and min(n, 30) zeros.
std::string decimals_suffix(uint32_t n);
std::string number_format_code(uint32_t decimals, bool thousands, uint32_t negative_style);
std::string percent_format_code(uint32_t decimals);
std::string scientific_format_code(uint32_t decimals);
// 0 unchanged; 1 X;[Red]X; 2 X;[Red]-X; 3 X_);(X); 4 X_);[Red](X). Above 4 unchanged.
std::string apply_negative_style(std::string_view code, uint32_t negative_style);

// "[$" + locale code + "]", or the symbol in double quotes for a row without one.
std::string currency_symbol_text(size_t row);
// A row outside the table counts as no row.
std::string build_currency_code(uint32_t decimals, std::optional<size_t> row, uint32_t negative_style);
std::string build_accounting_code(uint32_t decimals, std::optional<size_t> row);
// None for Date, Time, Fraction, Special and Custom.
std::optional<std::string> format_cells_code(const FormatCellsChoice& choice);

// The currency row of a locale: row 1 ("$") for en-US.
size_t locale_currency_preset(const core::NumberLocale& locale);
bool currency_row_in_code(std::string_view code, size_t row);
FormatCellsChoice format_code_to_dialog_state(std::string_view code);
// The preset named by the code's leading "[$...-id]" prefix, else the current locale's.
const core::LocalePreset& locale_preset_of_code(std::string_view code);

std::vector<std::string> date_format_presets(const core::LocalePreset& preset);
std::vector<std::string> time_format_presets(const core::LocalePreset& preset);

}  // namespace numfmt

/*
 * Converts between languages and their two-letter codes through one table, and builds the default
 * interface state.
 */
#include "desktop/ui_state.h"

#include "core/text_space.h"

namespace desktop {

namespace {
// Indexed by the value of Language, so the order must match the enum in both directions of the
// conversion.
constexpr std::string_view kCodes[] = {"en", "es", "zh", "ja", "ko", "ru", "pt", "de", "cs", "fr", "sr"};
}

std::string_view language_code(Language language) { return kCodes[static_cast<size_t>(language)]; }

Language language_from_code(std::string_view code) {
  code = core::trim_white_space(code);
  // Without a separator the search gives npos and the whole code is kept; " PT-br" becomes "PT",
  // then "pt", and matches index 6.
  code = code.substr(0, code.find_first_of("-_"));
  std::string lower(code);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (size_t i = 0; i < std::size(kCodes); ++i)
    if (lower == kCodes[i]) return static_cast<Language>(i);
  return Language::en;
}

UiState ui_state_default() {
  UiState state;
  state.number_format = numfmt::default_number_settings();
  return state;
}

}  // namespace desktop

#pragma once

// UiState: the interface state that outlives a run, stored in ui.json.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "numfmt/number_settings.h"

namespace desktop {

enum class Language : uint8_t { en, es, zh, ja, ko, ru, pt, de, cs, fr, sr };

std::string_view language_code(Language language);
// Surrounding white space ignored, only the part before "-" or "_" counts,
// ASCII letters compared without case; anything unknown is English.
Language language_from_code(std::string_view code);

struct UiState {
  bool dark = false;
  bool system_theme = false;
  std::string ribbon_tab = "Home";
  bool ribbon_collapsed = false;
  bool formula_bar_expanded = false;
  bool status_bar = true;
  bool animations = true;
  bool autocomplete = true;
  std::vector<std::string> recent;  // most recent first
  Language language = Language::en;
  uint16_t interface_scale = 100;  // percent, 75..200; 100 also means automatic
  numfmt::NumberSettings number_format;
  bool autosave = false;
  uint32_t autorecover_minutes = 10;  // 0: AutoRecover off

  friend bool operator==(const UiState&, const UiState&) = default;
};

UiState ui_state_default();

}  // namespace desktop

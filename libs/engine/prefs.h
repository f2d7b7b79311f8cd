#pragma once

// Prefs: the editing preferences that outlive a document, kept by the engine
// and stored in prefs.json. Values are stored as read; the limits apply where
// a value is used, so a hand-edited file with odd values still loads.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct Prefs {
  std::string enter_direction = "down";
  bool autocomplete = true;
  std::string user_name = "Varnell User";
  std::string standard_font = "Times New Roman";
  float standard_font_size = 12.0f;
  uint64_t sheets_in_new_workbook = 1;
  bool r1c1 = false;
  std::vector<std::string> user_dictionary;
  bool formula_bar = true;
  friend bool operator==(const Prefs&, const Prefs&) = default;
};

Prefs prefs_default();

// ---- Values as used -------------------------------------------------------------
inline constexpr std::string_view kFallbackFontName = "Times New Roman";
inline constexpr float kFallbackFontSize = 12.0f;
inline constexpr uint32_t kMaxSheetsInNewWorkbook = 255;

// The trimmed name, or Times New Roman when nothing is left.
std::string effective_standard_font(const Prefs& prefs);
// The size when finite and within 1..409, else 12.
float effective_standard_font_size(const Prefs& prefs);
// 1..255: 0 counts as 1, anything above 255 as 255.
uint32_t effective_sheets_in_new_workbook(const Prefs& prefs);

}  // namespace engine

#include "engine/prefs.h"

#include <cmath>

#include "core/text_space.h"

namespace engine {

Prefs prefs_default() { return Prefs{}; }

std::string effective_standard_font(const Prefs& prefs) {
  std::string_view name = core::trim_white_space(prefs.standard_font);
  return std::string(name.empty() ? kFallbackFontName : name);
}

float effective_standard_font_size(const Prefs& prefs) {
  float size = prefs.standard_font_size;
  return std::isfinite(size) && size >= 1.0f && size <= 409.0f ? size : kFallbackFontSize;
}

uint32_t effective_sheets_in_new_workbook(const Prefs& prefs) {
  if (prefs.sheets_in_new_workbook == 0) return 1;
  if (prefs.sheets_in_new_workbook > kMaxSheetsInNewWorkbook) return kMaxSheetsInNewWorkbook;
  return uint32_t(prefs.sheets_in_new_workbook);
}

}  // namespace engine

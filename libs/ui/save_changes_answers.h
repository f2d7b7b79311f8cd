#pragma once

// The answers of the prompt shown for each document with unsaved changes
// while documents or the window close, and the question it asks.

#include <cstdint>
#include <optional>
#include <string>

#include "ui/theme/language.h"

namespace ui {

inline constexpr uint8_t kAnswerSave = 0;
inline constexpr uint8_t kAnswerDontSave = 1;
inline constexpr uint8_t kAnswerCancel = 2;

// "Do you want to save the changes to {title}?", "this workbook" without one.
inline std::string save_changes_question(Language language, const std::optional<std::string>& title) {
  const std::string name = title ? *title : std::string(tr(language, "this workbook"));
  return std::string(tr(language, "Do you want to save the changes to")) + " " + name + "?";
}

}  // namespace ui

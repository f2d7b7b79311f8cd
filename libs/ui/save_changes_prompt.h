#pragma once

// The prompt shown for each document with unsaved changes while documents
// or the window close: Save (also Enter), Don't Save, or Cancel (also
// Escape). Modal, like the message box.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/context.h"

namespace ui {

inline constexpr uint8_t kAnswerSave = 0;
inline constexpr uint8_t kAnswerDontSave = 1;
inline constexpr uint8_t kAnswerCancel = 2;

// "Do you want to save the changes to {title}?", "this workbook" without one.
std::string save_changes_question(const std::optional<std::string>& title);

// Draws the prompt; the answer in the frame a button or key gives one.
std::optional<uint8_t> save_changes_prompt(tk::Context& ctx, const std::string& question);

}  // namespace ui

#pragma once

// The rows of a drop-down list: one selectable row per choice, the current
// one drawn selected; a click picks the row and closes the list.

#include <optional>
#include <span>
#include <string_view>

#include "desktop/ui_state.h"
#include "toolkit/ui.h"

namespace ui {

// A selectable entry of a drop-down list; a click closes the list.
bool list_entry(tk::Ui& ui, bool selected, std::string_view text);

// A choice stored as text and shown by its label.
struct TextChoice {
  std::string_view value, label;
};

// One row per choice in order, selected where `current` equals its value
// byte for byte; the value of the row clicked in this frame. Labels pass
// through `tr` when a language is given and are drawn as they stand
// otherwise.
std::optional<std::string_view> text_choice_rows(tk::Ui& ui, std::span<const TextChoice> choices,
                                                 std::string_view current,
                                                 std::optional<desktop::Language> translate = std::nullopt);

// The label of the choice whose value is `current`; empty when none is.
std::string_view text_choice_label(std::span<const TextChoice> choices, std::string_view current);

}  // namespace ui

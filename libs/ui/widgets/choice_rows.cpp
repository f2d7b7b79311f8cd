/*
 * Draws the rows of a drop-down list and hands back the value of the row clicked; the caller keeps
 * the current choice and passes it in again each frame.
 */
#include "ui/widgets/choice_rows.h"

#include "ui/theme/language.h"

namespace ui {

bool list_entry(tk::Ui& ui, bool selected, std::string_view text) {
  if (!ui.selectable_label(selected, text).clicked) return false;
  ui.close_menu();
  return true;
}

std::optional<std::string_view> text_choice_rows(tk::Ui& ui, std::span<const TextChoice> choices,
                                                 std::string_view current,
                                                 std::optional<desktop::Language> translate) {
  std::optional<std::string_view> picked;
  for (const TextChoice& choice : choices) {
    const std::string_view label = translate ? tr(*translate, choice.label) : choice.label;
    // The loop goes on after a click, so the remaining rows are still drawn in this frame.
    if (list_entry(ui, choice.value == current, label)) picked = choice.value;
  }
  // A view of the choice's own text, so valid only as long as that is.
  return picked;
}

std::string_view text_choice_label(std::span<const TextChoice> choices, std::string_view current) {
  for (const TextChoice& choice : choices)
    if (choice.value == current) return choice.label;
  return {};
}

}  // namespace ui

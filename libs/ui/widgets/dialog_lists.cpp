/*
 * Draws the rows of each drop-down and writes a clicked choice back into the caller's value. Fixed
 * choices go through `text_choice_rows`, the Solver's by way of a helper that reads and writes its
 * JSON map. Fonts go through `font_name_rows`, and the table-driven lists draw and assign row by
 * row in one loop.
 */
#include "ui/widgets/dialog_lists.h"

#include <nlohmann/json.hpp>

#include "core/number_locale.h"
#include "numfmt/format_presets.h"
#include "ui/theme/language.h"
#include "ui/widgets/font_name_rows.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// The field's text, or empty when it is missing or not a text.
std::string_view field_text(const Json& values, const char* key) {
  if (!values.is_object()) return {};
  auto it = values.find(key);
  // The view points into the JSON value, so it must not be used once that field is written.
  return it != values.end() && it->is_string() ? std::string_view(it->get_ref<const std::string&>())
                                               : std::string_view();
}

void field_choice_list(tk::Ui& ui, std::span<const TextChoice> choices, Json& values, const char* key) {
  if (std::optional<std::string_view> picked = text_choice_rows(ui, choices, field_text(values, key))) {
    // Indexing a JSON array or text by key throws, so a value of another kind is first replaced by
    // an empty object.
    if (!values.is_object()) values = Json::object();
    values[key] = std::string(*picked);
  }
}

}  // namespace

void sort_on_list(tk::Ui& ui, std::string& sort_on) {
  if (std::optional<std::string_view> picked = text_choice_rows(ui, kSortOnChoices, sort_on))
    sort_on = *picked;
}

void solver_operator_list(tk::Ui& ui, Json& values) {
  field_choice_list(ui, kSolverOperatorChoices, values, "newOp");
}

void solver_method_list(tk::Ui& ui, Json& values) {
  field_choice_list(ui, kSolverMethodChoices, values, "method");
}

void dialog_font_list(tk::Ui& ui, std::string& font_name, std::span<const std::string> names) {
  if (std::optional<size_t> picked = font_name_rows(ui, "dialog_font_list", names, font_name))
    font_name = names[*picked];
}

void locale_list(tk::Ui& ui, std::string& locale) {
  // `locale` changes inside the loop, so rows after the clicked one already compare with the new
  // tag in the same frame.
  for (const core::LocalePreset& preset : core::locale_presets())
    if (list_entry(ui, locale == preset.tag, preset.english_name)) locale = std::string(preset.tag);
}

void currency_symbol_list(tk::Ui& ui, int64_t& currency, desktop::Language language) {
  if (list_entry(ui, currency == -1, tr(language, "None"))) currency = -1;
  const auto presets = numfmt::currency_presets();
  // The stored number is the row's position in the preset table, so reordering that table changes
  // what a kept index means.
  for (size_t i = 0; i < presets.size(); ++i)
    if (list_entry(ui, currency == int64_t(i), presets[i].label)) currency = int64_t(i);
}

std::string_view currency_symbol_label(int64_t currency, desktop::Language language) {
  // The range check comes before the cast to size_t, which would turn -1 into a huge index.
  if (currency < 0 || currency >= int64_t(numfmt::kCurrencyPresetCount)) return tr(language, "None");
  return numfmt::currency_presets()[size_t(currency)].label;
}

void dialog_choice_list(tk::Ui& ui, std::span<const ChoiceOption> choices, std::string_view current,
                        Dialog& dialog, std::string_view field) {
  for (const ChoiceOption& choice : choices)
    if (list_entry(ui, choice.value == current, choice.label))
      set_dialog_field(dialog, field, std::string(choice.value));
}

}  // namespace ui

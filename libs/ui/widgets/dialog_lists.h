#pragma once

// Drop-down lists of the dialogs' combo boxes: Sort's sort-on choice, the
// Solver's constraint operator and method, Format Cells' font, locale and
// currency symbol, and Data Validation's choice fields. Each draws one row
// per choice, the current value selected (exact comparison), and changes
// one value of its dialog on a click; labels are drawn as they stand,
// except the currency list's "None".

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "desktop/ui_state.h"
#include "toolkit/ui.h"
#include "ui/dialogs/dialog.h"
#include "ui/widgets/choice_rows.h"

namespace ui {

inline constexpr std::array<TextChoice, 3> kSortOnChoices = {
    {{"values", "Cell Values"}, {"cellColor", "Cell Color"}, {"fontColor", "Font Color"}}};
inline constexpr std::array<TextChoice, 5> kSolverOperatorChoices = {
    {{"<=", "<="}, {"=", "="}, {">=", ">="}, {"int", "int"}, {"bin", "bin"}}};
inline constexpr std::array<TextChoice, 3> kSolverMethodChoices = {
    {{"grg", "GRG Nonlinear"}, {"simplex", "Simplex LP"}, {"evolutionary", "Evolutionary"}}};

// A Sort level's sort-on value: "values", "cellColor" or "fontColor".
void sort_on_list(tk::Ui& ui, std::string& sort_on);
// Write "newOp" and "method" into the Solver dialog's field map.
void solver_operator_list(tk::Ui& ui, nlohmann::json& values);
void solver_method_list(tk::Ui& ui, nlohmann::json& values);
// Format Cells' font name; `names` is the host's copy of the offered names.
void dialog_font_list(tk::Ui& ui, std::string& font_name, std::span<const std::string> names);
// Format Cells' locale tag, one row per regional setting in table order.
void locale_list(tk::Ui& ui, std::string& locale);
// Format Cells' currency index: -1 for "None", else a row of the currency
// table; an index outside -1..24 selects no row.
void currency_symbol_list(tk::Ui& ui, int64_t& currency, desktop::Language language);
// The label the currency box shows for an index; "None" (translated) for
// any index that names no currency.
std::string_view currency_symbol_label(int64_t currency, desktop::Language language);
// A Data Validation choice field; a click stores the value through
// `set_dialog_field`.
void dialog_choice_list(tk::Ui& ui, std::span<const ChoiceOption> choices, std::string_view current,
                        Dialog& dialog, std::string_view field);

}  // namespace ui

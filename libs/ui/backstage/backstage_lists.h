#pragma once

// The drop-down lists of the File screen: what to print and how to scale it
// (Print and Export pages), the file type of Save As, and the default font
// name and size of the Options page.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/ui.h"
#include "ui/backstage/file_screen_view.h"
#include "ui/widgets/choice_rows.h"

namespace ui {

inline constexpr std::array<std::string_view, 3> kPrintScopeLabels = {
    "Print Active Sheets", "Print Selection", "Print Entire Workbook"};
inline constexpr std::array<TextChoice, 5> kPrintFitChoices = {{
    {"pageSetup", "Page Setup Scaling"},
    {"none", "No Scaling"},
    {"sheet", "Fit Sheet on One Page"},
    {"columns", "Fit All Columns on One Page"},
    {"rows", "Fit All Rows on One Page"},
}};
inline constexpr std::array<TextChoice, 4> kSaveTypeChoices = {{
    {"xlsx", "Doded Workbook (*.xlsx)"},
    {"csv", "CSV UTF-8 (Comma delimited) (*.csv)"},
    {"html", "Web Page (*.html)"},
    {"pdf", "PDF (*.pdf)"},
}};

// Each sets its value and `changed` on a click; labels are translated.
void print_scope_list(tk::Ui& ui, desktop::Language language, uint8_t& scope, bool& changed);
void print_fit_list(tk::Ui& ui, std::string_view& fit, desktop::Language language, bool& changed);

// Sets the save type on a click; the label is translated.
void save_type_list(tk::Ui& ui, std::string_view& save_type, desktop::Language language);

// `names` is the host's copy of the offered font names, in order; a click
// runs `options.standardFont` with the name only.
void standard_font_list(tk::Ui& ui, const FileScreenView& screen, std::string_view current,
                        std::span<const std::string> names);

std::span<const double> standard_font_sizes();
// A click runs `options.standardFont` with the size only.
void standard_size_list(tk::Ui& ui, const FileScreenView& screen, double current);

}  // namespace ui

#pragma once

// What to print or export and how to scale it: the File screen's scope and
// fit choices, their combo boxes, and the arguments object the print,
// preview and PDF export commands read.

#include <array>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "desktop/ui_state.h"
#include "engine/engine.h"
#include "toolkit/ui.h"
#include "ui/backstage/backstage.h"

namespace ui {

struct PrintFitLabel {
  std::string_view fit, key;
};
inline constexpr std::array<PrintFitLabel, 5> kPrintFitLabels = {{
    {"pageSetup", "Page Setup Scaling"},
    {"none", "No Scaling"},
    {"sheet", "Fit Sheet on One Page"},
    {"columns", "Fit All Columns on One Page"},
    {"rows", "Fit All Rows on One Page"},
}};
inline constexpr std::array<std::string_view, 3> kPrintScopeLabels = {
    "Print Active Sheets", "Print Selection", "Print Entire Workbook"};

// {"sheets": "all" | "active", "fit": fit, and for the selection scope
// "range": the last selected range}.
nlohmann::json print_args(uint8_t scope, std::string_view fit, const engine::Engine& engine);

// The scope and fit combo boxes ("{id}_scope", "{id}_fit"); true in the
// frame an entry was picked in either.
bool page_setup_scaling(tk::Ui& ui, desktop::Language language, Backstage& backstage, std::string_view id);

}  // namespace ui

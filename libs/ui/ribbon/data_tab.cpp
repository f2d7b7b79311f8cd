/*
 * Draws the Data tab from left to right as large buttons, columns of small buttons and two
 * drop-down buttons, with separators between the groups. The button helpers take a target string,
 * either a command id or a dialog id, and a separate key-tip target, so the badge and the click
 * may name different things. Plain buttons send their clicks through one function that runs the
 * target with empty parameters, while drop-down rows carry their own parameters in the menu
 * tables. The column functions only add buttons to the layout they are given; data_tab supplies
 * the vertical layout that stacks them.
 */
#include "ui/ribbon/data_tab.h"

#include <nlohmann/json.hpp>

#include "ui/keymap/shown_shortcuts.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Clear Validation is the row with parameters: it runs the validation command with a clear flag,
// where the first row opens a dialog.
constexpr MenuItem kDataValidationMenu[] = {
    {"Data Validation\xE2\x80\xA6", "dialog:dataValidation"},
    {"Circle Invalid Data", "data.circleInvalid"},
    {"Clear Validation", "data.validation", R"({"clear":true})"},
};

constexpr MenuItem kWhatIfMenu[] = {
    {"Goal Seek\xE2\x80\xA6", "dialog:goalSeek"},
    {"Scenario Manager\xE2\x80\xA6", "data.scenarioManager"},
    {"Data Table\xE2\x80\xA6", "data.dataTable"},
};

// Targets whose key tips lead into each drop-down. The badges are worked out from these lists, not
// from the menu tables, so a new row with a key tip of its own needs an entry here as well.
constexpr std::string_view kValidationTargets[] = {"data.validation", "data.circleInvalid"};
constexpr std::string_view kWhatIfTargets[] = {"dialog:goalSeek", "data.scenarioManager", "data.dataTable"};

// A click either runs a command or opens a dialog, both with empty parameters.
void perform_data_action(const RibbonView& view, std::string_view action) {
  // Accepts both forms of target, which lets the callers pass "data.group" and "dialog:sort"
  // alike.
  run_ribbon_target(view, action, Json::object());
}

// A small button of a column. `keytip` empty paints no badge; `action` is a
// command id or "dialog:" and a dialog id.
void data_column_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label,
                        std::string_view tip, std::string_view action, std::string_view keytip) {
  // The wrapper gets the same target as the click, so the control it frames and the action that
  // runs cannot drift apart.
  ribbon_control(view, ui, action, [&](tk::Ui& c) {
    tk::Response r = gallery_button(c, icon, label, tip, false);
    // Painted after the button because the badge is placed by the button's response.
    if (!keytip.empty()) keytip_badge(view.keytips, c, r, keytip);
    if (r.clicked) perform_data_action(view, action);
  });
}

// Works as data_column_button does, with the large button form; the label may hold a line break,
// so the tip repeats the text without one.
void data_large_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label,
                       std::string_view tip, std::string_view action, std::string_view keytip) {
  ribbon_control(view, ui, action, [&](tk::Ui& c) {
    tk::Response r = large_button(c, icon, 0, label, tip, false);
    if (!keytip.empty()) keytip_badge(view.keytips, c, r, keytip);
    if (r.clicked) perform_data_action(view, action);
  });
}

// A large button whose click opens a menu; its badges are one per prefix.
void data_menu_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label,
                      std::string_view tip, std::span<const std::string_view> keytips,
                      std::span<const MenuItem> items) {
  // No ribbon_control around this one: the button has no single target, and its rows run their own
  // through command_menu_items.
  tk::Response r = large_button(ui, icon, 0, label, tip, true);
  keytip_badge_prefixes(view.keytips, ui, r, keytips);
  // The menu opens by a click on the button or, through the third argument, when the typed key
  // tips lead to one of its rows. `items` serves both that test and the body, so the rows tested
  // are the rows drawn.
  dropdown_below(ui, r, keytips_open_menu(view.keytips, ui, r, items),
                 [&](tk::Ui& body) { command_menu_items(view, body, items); });
}

}  // namespace

// Both spans view static tables and stay valid for the whole run.
std::span<const MenuItem> data_validation_menu_items() { return kDataValidationMenu; }
std::span<const MenuItem> what_if_menu_items() { return kWhatIfMenu; }

void sort_buttons_column(const RibbonView& view, tk::Ui& ui) {
  // Icons only: the tooltips are these buttons' only text.
  data_column_button(view, ui, Icon::SortAsc, "", "Sort A to Z", "data.sortAscending", "data.sortAscending");
  // The empty label leaves the tip as the place to name the direction, so it must not be emptied
  // too.
  data_column_button(view, ui, Icon::SortDesc, "", "Sort Z to A", "data.sortDescending",
                     "data.sortDescending");
}

// Call it with a vertical layout, as data_tab does; the function itself sets no direction.
void filter_buttons_column(const RibbonView& view, tk::Ui& ui) {
  data_column_button(view, ui, Icon::ClearFilter, "Clear", "Clear Filter", "data.clearFilter",
                     "data.clearFilter");
  data_column_button(view, ui, Icon::Reapply, "Reapply", "Reapply", "data.reapply", "data.reapply");
}

void outline_buttons_column(const RibbonView& view, tk::Ui& ui) {
  data_column_button(view, ui, Icon::GroupRows, "Group", "Group", "data.group", "data.group");
  data_column_button(view, ui, Icon::UngroupRows, "Ungroup", "Ungroup", "data.ungroup", "data.ungroup");
  // Subtotal opens a dialog, while the two buttons above it run their commands at once.
  data_column_button(view, ui, Icon::Subtotal, "Subtotal", "Subtotal", "dialog:subtotal", "dialog:subtotal");
}

// The empty last argument means that these two buttons paint no key-tip badge.
void detail_buttons_column(const RibbonView& view, tk::Ui& ui) {
  data_column_button(view, ui, Icon::ShowDetail, "Show Detail", "Show Detail", "data.showDetail", "");
  data_column_button(view, ui, Icon::HideDetail, "Hide Detail", "Hide Detail", "data.hideDetail", "");
}

// Calls run in screen order, so moving a call moves the button, and a separator closes each group
// but the last.
void data_tab(const RibbonView& view, tk::Ui& ui) {
  // Get Data's key tip names the import command, while a click opens the
  // file picker.
  data_large_button(view, ui, Icon::FromTextCsv, "Get Data\n(Text/CSV)", "Import a text or CSV file",
                    "dialog:open", "data.getData");
  ribbon_group_separator(ui);

  ui.vertical([&](tk::Ui& column) { sort_buttons_column(view, column); });
  data_large_button(view, ui, Icon::SortFilter, "Sort", "Custom Sort", "dialog:sort", "dialog:sort");
  // Filter and Flash Fill build their tips with tip_with_shortcut instead of passing plain text.
  data_large_button(view, ui, Icon::Filter, "Filter", tip_with_shortcut("Filter"), "data.filter",
                    "data.filter");
  ui.vertical([&](tk::Ui& column) { filter_buttons_column(view, column); });
  ribbon_group_separator(ui);

  data_large_button(view, ui, Icon::TextToColumns, "Text to\nColumns", "Text to Columns",
                    "dialog:textToColumns", "dialog:textToColumns");
  data_large_button(view, ui, Icon::FlashFill, "Flash\nFill", tip_with_shortcut("Flash Fill"),
                    "edit.flashFill", "edit.flashFill");
  data_large_button(view, ui, Icon::RemoveDuplicates, "Remove\nDuplicates", "Remove Duplicates",
                    "dialog:removeDuplicates", "dialog:removeDuplicates");
  // The list of key-tip targets and the menu table must belong to the same drop-down, since
  // nothing ties them together by type.
  data_menu_button(view, ui, Icon::DataValidation, "Data\nValidation", "Data Validation", kValidationTargets,
                   kDataValidationMenu);
  ribbon_group_separator(ui);

  data_menu_button(view, ui, Icon::WhatIf, "What-If\nAnalysis", "What-If Analysis", kWhatIfTargets,
                   kWhatIfMenu);
  // Forecast Sheet, like Data Analysis and Solver below, passes an empty key tip and so has no
  // badge.
  data_large_button(view, ui, Icon::ForecastSheet, "Forecast\nSheet", "Forecast Sheet",
                    "dialog:forecastSheet", "");
  ribbon_group_separator(ui);

  ui.vertical([&](tk::Ui& column) { outline_buttons_column(view, column); });
  ui.vertical([&](tk::Ui& column) { detail_buttons_column(view, column); });
  ribbon_group_separator(ui);

  data_large_button(view, ui, Icon::DataAnalysis, "Data\nAnalysis", "Data Analysis", "dialog:analysisToolPak",
                    "");
  ribbon_group_separator(ui);

  data_large_button(view, ui, Icon::Solver, "Solver", "Solver", "dialog:solver", "");
}

}  // namespace ui

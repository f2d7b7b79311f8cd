#pragma once

// The View tab: workbook views, what the sheet shows, zoom, freezing, and the
// interface's theme, size and language; with the region menus other screens
// share.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_view.h"
#include "ui/widgets/choice_rows.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

void view_tab(const RibbonView& view, tk::Ui& ui);

// A combo box: a button of `width` showing `shown` that drops down `body`;
// `salt` keeps its drop-down apart from the others.
void view_combo(tk::Ui& ui, std::string_view salt, float width, std::string_view shown,
                const std::function<void(tk::Ui&)>& body);

// What the show group's boxes and the view buttons read from the workbook;
// without a document (or with a bad sheet index) both flags read as set and
// the view is not Page Layout.
struct SheetViewFlags {
  bool gridlines = true;
  bool headings = true;
  bool page_layout = false;
};
SheetViewFlags active_sheet_view_flags(const engine::Engine& engine);

void ruler_gridlines_column(const RibbonView& view, tk::Ui& ui, const SheetViewFlags& flags);
void formula_bar_headings_column(const RibbonView& view, tk::Ui& ui, const SheetViewFlags& flags);
void display_theme_group(const RibbonView& view, tk::Ui& ui);
void interface_size_group(const RibbonView& view, tk::Ui& ui);
void interface_language_group(const RibbonView& view, tk::Ui& ui);

// "system", "dark" or "light", as the theme box shows the interface state.
std::string_view current_theme_mode(const desktop::UiState& ui_state);
// "Auto" for 100, otherwise the percent and "%" (untranslated).
std::string interface_scale_text(uint16_t percent);
std::span<const uint16_t> interface_scale_entries();
// The languages in code order with their own names.
std::span<const std::pair<std::string_view, std::string_view>> interface_languages();

// Zoom to Selection's parameters from the grid's last rectangle (1200 by 700
// before the grid has drawn); sizes that are not finite go as null.
nlohmann::json zoom_to_selection_params(const RibbonView& view);

void freeze_panes_menu(const RibbonView& view, tk::Ui& ui);
std::span<const MenuItem> freeze_panes_menu_items();
void theme_mode_menu(std::string_view current_mode, desktop::Language language, const CommandRunner& commands,
                     tk::Ui& ui);
void interface_scale_menu(uint16_t current, desktop::Language language, const CommandRunner& commands,
                          tk::Ui& ui);
void interface_language_menu(desktop::Language current, const CommandRunner& commands, tk::Ui& ui);

// The backstage region list: the automatic and system choices, then every
// regional preset as "English — Native"; compared exactly.
void region_menu(std::string_view current, std::string_view auto_label, std::string_view system_label,
                 const CommandRunner& commands, tk::Ui& ui);
std::string region_preset_label(size_t preset);

}  // namespace ui

#pragma once

// The context menu of a sheet tab, its Tab Color sub-menu and the fill
// colour sub-menu of a chart series. All are drawn anew each frame and keep
// no state of their own: the commands refuse what they cannot do.

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/command_runner.h"
#include "ui/tabs/sheet_tabs_view.h"

namespace engine {
struct Engine;
}

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

inline constexpr float kSheetTabMenuWidth = 180;

// `sheet` is the clicked tab's index in workbook order.
void sheet_tab_menu(const SheetTabsView& view, size_t sheet, std::string_view sheet_name, tk::Ui& ui);
void tab_color_menu(const SheetTabsView& view, size_t sheet, tk::Ui& ui);
// `theme` holds the twelve theme colours as 0xRRGGBB.
void chart_fill_color_menu(const std::array<uint32_t, 12>& theme, const CommandRunner& commands,
                           uint32_t chart, size_t series, tk::Ui& ui);

// The active workbook's twelve theme colours as 0xRRGGBB; zeros without a
// document.
std::array<uint32_t, 12> tab_menu_theme_colours(const engine::Engine& engine);
// Whether the active sheet of the active workbook is protected.
bool active_sheet_protected(const engine::Engine& engine);

}  // namespace ui

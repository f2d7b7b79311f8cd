#pragma once

// The Home tab: clipboard, font, alignment, number, styles, cells and
// editing groups. Every control names a command, a dialog or a clipboard
// routine; the tab reads the active cell's format for its toggles.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/style.h"
#include "painter/color.h"
#include "ui/ribbon/filter_list.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

// A copy of the active cell's style: the stored cell's, else its row's, else
// its column's, else style 0; the built-in default without a sheet.
model::Style current_cell_style(const engine::Engine& engine);

void home_tab(const RibbonView& view, tk::Ui& ui);
void home_clipboard_group(const RibbonView& view, painter::PaintColor icon_colour, tk::Ui& ui);
void home_font_group(const RibbonView& view, const model::Style& style, painter::PaintColor icon_colour,
                     tk::Ui& ui);
void home_alignment_group(const RibbonView& view, const model::Style& style, tk::Ui& ui);
void home_number_group(const RibbonView& view, const model::Style& style, painter::PaintColor icon_colour,
                       tk::Ui& ui);
void home_styles_group(const RibbonView& view, tk::Ui& ui);
void home_cells_group(const RibbonView& view, tk::Ui& ui);
void home_editing_group(const RibbonView& view, tk::Ui& ui);
void autosum_split_button(const RibbonView& view, tk::Ui& ui);

// The static menus of the Home tab, in menu order.
std::span<const MenuItem> underline_menu_items();
std::span<const MenuItem> text_orientation_menu_items();
std::span<const MenuItem> merge_menu_items();
std::span<const MenuItem> accounting_format_menu_items();
std::span<const MenuItem> insert_cells_menu_items();
std::span<const MenuItem> delete_cells_menu_items();
std::span<const MenuItem> cells_format_menu_items();
std::span<const MenuItem> fill_menu_items();
std::span<const MenuItem> clear_menu_items();
std::span<const MenuItem> paste_menu_items();
std::span<const MenuItem> sort_filter_menu_items();
std::span<const MenuItem> find_select_menu_items();

// The targets of a menu's entries (separators left out), in menu order:
// what the button that opens it shows key tips for.
std::vector<std::string_view> menu_targets(std::span<const MenuItem> items);

// The number-format box: the caption of the active cell's format category and
// one entry per preset with the active cell's value in it, then "__more".
struct NumberFormatChoices {
  std::string caption;
  std::vector<ComboItem> entries;
};
NumberFormatChoices number_format_choices(const RibbonView& view, std::string_view code);

struct BorderPreset {
  std::string_view label;
  std::string_view preset;
  // Top, bottom, left, right, inner horizontal, inner vertical.
  std::array<model::BorderStyle, 6> lines;
};
std::span<const BorderPreset> border_presets();

}  // namespace ui

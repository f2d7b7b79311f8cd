#pragma once

// The Conditional Formatting menu of the Home tab: quick rules by kind in
// sub-menus, New Rule, Clear Rules and Manage Rules.

#include <span>

#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

// The five rule sub-menus and Clear Rules, in menu order.
std::span<const MenuItem> highlight_cells_rules_items();
std::span<const MenuItem> top_bottom_rules_items();
std::span<const MenuItem> data_bars_items();
std::span<const MenuItem> color_scales_items();
std::span<const MenuItem> icon_sets_items();
std::span<const MenuItem> clear_rules_items();

void conditional_formatting_menu(const RibbonView& view, tk::Ui& ui);

}  // namespace ui

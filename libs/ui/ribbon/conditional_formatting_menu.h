#pragma once

// The Conditional Formatting menu of the Home tab: quick rules by kind in
// sub-menus, New Rule, Clear Rules and Manage Rules.

#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// The key tips that open the menu itself, its entries' badges showing.
inline constexpr std::string_view kConditionalFormattingKeys = "HL";
// The drop-downs key tips ask for: a sub-menu of rules, opened with the menu.
inline constexpr std::string_view kHighlightCellsTarget = "home.conditionalFormat.highlightCells";
inline constexpr std::string_view kTopBottomTarget = "home.conditionalFormat.topBottom";
inline constexpr std::string_view kDataBarsTarget = "home.conditionalFormat.dataBars";
inline constexpr std::string_view kColorScalesTarget = "home.conditionalFormat.colorScales";
inline constexpr std::string_view kIconSetsTarget = "home.conditionalFormat.iconSets";

// The sub-menu, in menu order, that a drop-down request names.
std::optional<size_t> conditional_formatting_submenu(std::string_view request);
// The key-tip badge of sub-menu entry `index` after `typed`.
std::optional<std::string> conditional_formatting_submenu_keytip_for_testing(size_t index,
                                                                             std::string_view typed);

// The menu body; `keyed` is a sub-menu key tips opened, where the keys go on.
void conditional_formatting_menu(const RibbonView& view, tk::Ui& ui, std::optional<size_t> keyed = {});

}  // namespace ui

#pragma once

// The Chart Design tab: the contextual tab of the chart selected on the
// grid, and its two drop-down menus. Every control names the chart by id.

#include <cstdint>
#include <span>

#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

// Draws nothing while no chart is selected.
void chart_design_tab(const RibbonView& view, tk::Ui& ui);

// Legend, data label and gridline settings, each a `chart.set`.
std::span<const MenuItem> chart_element_menu_items();
void chart_element_menu(const RibbonView& view, tk::Ui& ui, uint32_t chart);

// One entry per chart kind offered, labelled in English as it stands.
struct ChartTypeEntry {
  std::string_view label;
  std::string_view type;
  std::string_view subtype;
};
std::span<const ChartTypeEntry> chart_type_entries();
void chart_type_menu(const RibbonView& view, tk::Ui& ui, uint32_t chart);

}  // namespace ui

#pragma once

// The Table Design tab: the contextual tab of the table holding the active
// cell: its name, tools, slicers, style options and styles.

#include <optional>
#include <string>

#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

// The name and style flags of the first table of the active sheet holding
// the active cell, copied once per frame.
struct CurrentTable {
  std::string name;
  bool header_row = false;
  bool totals_row = false;
  bool banded_rows = false;
  bool banded_cols = false;
  bool first_col = false;
  bool last_col = false;
  bool filter_button = false;
};
std::optional<CurrentTable> current_table(const engine::Engine& engine);

// Draws nothing when no table holds the active cell.
void table_design_tab(const RibbonView& view, tk::Ui& ui);

void table_name_group(const RibbonView& view, tk::Ui& ui, const std::string& name);
void table_row_options_column(const RibbonView& view, tk::Ui& ui, const CurrentTable& table);
void table_column_options_column(const RibbonView& view, tk::Ui& ui, const CurrentTable& table);

}  // namespace ui

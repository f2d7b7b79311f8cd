#pragma once

// The selected chart is the chart selected on the grid: a click on a chart
// selects it (and the Chart Design tab appears), a click on another object
// or on a cell deselects it, and a chart just inserted is selected on the
// grid as well.

#include <cstdint>
#include <optional>

#include "ui/gui_state.h"

namespace ui {

// After the grid's frame: when its selected object changed, the selected
// chart becomes that object if it is a chart of the active sheet, else none.
void follow_grid_selection(GuiState& state);

// Makes `chart` the selected chart, selected on the grid too; none clears
// the selected chart.
void select_chart(GuiState& state, std::optional<uint32_t> chart);

}  // namespace ui

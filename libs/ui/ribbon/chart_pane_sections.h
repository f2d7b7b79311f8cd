#pragma once

// The section bodies the Format Chart pane shows for the selected chart:
// its title field, the element boxes, one row per series, and the size
// fields. Rows whose content is the pane's own come in as callbacks.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chart/primitive.h"
#include "model/chart.h"
#include "toolkit/ui.h"
#include "ui/gui_state.h"

namespace ui {

using PaneRow = std::function<void(tk::Ui&)>;

// Commits `chart.set` with the title when the field loses focus (an
// unchanged or empty text too); Escape cancels.
void chart_title_section(GuiState& state, tk::Ui& ui, const model::Chart& chart);
void chart_type_section(tk::Ui& ui, const PaneRow& row);
void legend_section(tk::Ui& ui, const PaneRow& row);
// "Data Labels" and "Gridlines" boxes, then the pane's two rows.
void chart_elements_section(GuiState& state, tk::Ui& ui, const model::Chart& chart, const PaneRow& first,
                            const PaneRow& second);
void colors_layout_section(tk::Ui& ui, const PaneRow& colours, const PaneRow& layout);

// What a series row shows: the collected name and colour when the chart's
// data holds the series, else "Series N" and grey.
struct SeriesRowInfo {
  std::string name;
  chart::Rgba colour;
  size_t index = 0;
};
std::vector<SeriesRowInfo> series_rows(const GuiState& state, const model::Chart& chart);
void series_section(GuiState& state, tk::Ui& ui, const model::Chart& chart,
                    const std::function<void(tk::Ui&, const SeriesRowInfo&, const model::Series&)>& row);

// Width and height fields held to 40..4000; the edit is kept as a draft
// while a field is dragged or focused and sent when it stops, unless
// Escape was pressed.
inline constexpr float kMinChartSide = 40, kMaxChartSide = 4000;
void chart_size_section(GuiState& state, tk::Ui& ui, uint32_t chart, float width, float height);

}  // namespace ui

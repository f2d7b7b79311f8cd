#pragma once

// The section bodies of the Format Chart pane for the selected chart: its
// title field, the element boxes with the axis titles, one row per series,
// and the size fields. Each changes the chart only through commands.

#include <cstdint>
#include <string>
#include <vector>

#include "chart/primitive.h"
#include "model/chart.h"
#include "model/workbook.h"
#include "toolkit/ui.h"
#include "ui/panes/pane_view.h"

namespace ui {

// Commits `chart.set` with the title when the field loses focus (an
// unchanged or empty text too); Escape cancels.
void chart_title_section(const PaneView& view, tk::Ui& ui, const model::Chart& chart);

// "Data Labels" and "Gridlines" boxes, then the horizontal and vertical
// axis title rows, each committed like the chart title.
void chart_elements_section(const PaneView& view, tk::Ui& ui, const model::Chart& chart);

// What a series row shows: the collected name and colour when the chart's
// data on `sheet` holds the series, else "Series N" and grey.
struct SeriesRowInfo {
  std::string name;
  chart::Rgba colour;
  size_t index = 0;
};
std::vector<SeriesRowInfo> series_row_infos(const model::Workbook* book, size_t sheet, const model::Chart& chart);

// One row per series: swatch, name, values and a Fill menu with the theme's colours.
void chart_series_section(const PaneView& view, tk::Ui& ui, const model::Chart& chart,
                          const model::Workbook* book, size_t sheet, const model::Theme& theme);

// Width and height fields held to 40..4000; the edit is kept as a draft
// while a field is dragged or focused and sent when it stops, unless
// Escape was pressed.
inline constexpr float kMinChartSide = 40, kMaxChartSide = 4000;
void chart_size_section(const PaneView& view, tk::Ui& ui, const model::Chart& chart);

// All sections of the pane, each collapsible under its title.
void chart_sections(const PaneView& view, tk::Ui& ui, const model::Chart& chart, const model::Workbook* book,
                    size_t sheet, const model::Theme& theme);

}  // namespace ui

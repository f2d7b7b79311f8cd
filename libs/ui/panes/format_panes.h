#pragma once

// The Format Chart Area and Format Shape task-pane bodies. Both format the
// object the GUI state has selected, read afresh from the published
// workbook each frame, and change it only through commands.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "toolkit/ui.h"
#include "ui/panes/pane_view.h"

namespace ui {

struct ChartTypeChoice {
  std::string_view label, type, subtype;
};
inline constexpr ChartTypeChoice kPaneChartTypes[] = {
    {"Column", "column", ""}, {"Stacked", "column", "stacked"}, {"Bar", "bar", ""},
    {"Line", "line", "markers"}, {"Area", "area", ""}, {"Pie", "pie", ""},
    {"Doughnut", "doughnut", ""}, {"Scatter", "scatter", ""}, {"Radar", "radar", ""}};

// The parameters of `object.move` for a changed row of the shape's size
// grid ("height", "width" or "rotation"), the value held to the row's range;
// a value that is not a number is sent as null.
nlohmann::json shape_size_params(uint32_t id, std::string_view key, double value);

// The shape's Height, Width and Rotation as drag values; a changed row puts
// its `object.move` parameters in `params` (a later row's replace an earlier
// one's). True while one of the fields is being dragged or typed into.
bool shape_size_grid(tk::Ui& ui, uint32_t id, float height, float width, float rotation,
                     std::optional<nlohmann::json>& params);

// A collapsible, indented section whose open state the toolkit remembers by
// its title; it starts collapsed.
void pane_section(tk::Ui& ui, std::string_view title, const std::function<void(tk::Ui&)>& add);

// Buttons that wrap onto further rows where the width runs out; the index of
// the clicked one. `selected` draws one as chosen.
std::optional<size_t> wrapping_buttons(tk::Ui& ui, std::span<const std::string_view> labels,
                                       std::optional<size_t> selected = std::nullopt);

void format_chart_body(const PaneView& view, tk::Ui& ui);
void format_shape_body(const PaneView& view, tk::Ui& ui);

}  // namespace ui

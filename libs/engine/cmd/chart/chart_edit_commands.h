#pragma once

// The chart design and format commands: elements, quick layouts, colours,
// data binding, moving a chart, and the fill and outline of shapes. Each
// finds its target before it starts and makes its change as one edit
// transaction that touches no cell.

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/engine_error.h"
#include "model/chart.h"

namespace engine {

struct Engine;

// {type?, order?, period?, forward?, backward?, displayEquation?, displayRSquared?}
Outcome<model::Trendline> trendline_from_params(const nlohmann::json& params);
// The texts of `colors` that read as hex colours, in order; others skipped.
std::vector<model::Color> parse_color_list(const nlohmann::json& colors);

// {chart?, element?, on?, position?, series?, type?, ...} -> {"chart": id}
CommandResult cmd_chart_add_element(Engine& engine, const nlohmann::json& params);
// {chart?, layout?} -> {"chart": id}
CommandResult cmd_chart_quick_layout(Engine& engine, const nlohmann::json& params);
// {chart?, palette?, colors?} -> {"chart": id}
CommandResult cmd_chart_change_colors(Engine& engine, const nlohmann::json& params);
// {chart?, range?, byRows?, categories?, removeSeries?} -> {"chart": id}
CommandResult cmd_chart_select_data(Engine& engine, const nlohmann::json& params);
// {chart?, sheet?, at?} -> null
CommandResult cmd_chart_move(Engine& engine, const nlohmann::json& params);
// {chart?, series?, color?} -> {"chart": id}
CommandResult cmd_chart_format_selection(Engine& engine, const nlohmann::json& params);
// {kind: "shape", id?, color?} -> null; any other kind acts as chart.formatSelection.
CommandResult cmd_chart_shape_fill(Engine& engine, const nlohmann::json& params);
// {id?, color?} -> null
CommandResult cmd_chart_shape_outline(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kChartAddElement;
extern const CommandDef kChartQuickLayout;
extern const CommandDef kChartChangeColors;
extern const CommandDef kChartSelectData;
extern const CommandDef kChartMove;
extern const CommandDef kChartFormatSelection;
extern const CommandDef kChartShapeFill;
extern const CommandDef kChartShapeOutline;
}  // namespace commands

}  // namespace engine

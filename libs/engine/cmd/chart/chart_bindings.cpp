#include "engine/cmd/chart/chart_edit_commands.h"

namespace engine {

namespace {

constexpr HandlerBinding kChartHandlers[] = {
    {"chart.addElement", cmd_chart_add_element},
    {"chart.quickLayout", cmd_chart_quick_layout},
    {"chart.changeColors", cmd_chart_change_colors},
    {"chart.selectData", cmd_chart_select_data},
    {"chart.move", cmd_chart_move},
    {"chart.formatSelection", cmd_chart_format_selection},
    {"chart.shapeFill", cmd_chart_shape_fill},
    {"chart.shapeOutline", cmd_chart_shape_outline},
};

}  // namespace

std::span<const HandlerBinding> chart_handlers() { return kChartHandlers; }

}  // namespace engine

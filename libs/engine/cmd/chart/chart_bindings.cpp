/*
 * Describes the chart editing commands as data, with no logic of its own: each parameter list is
 * followed by the record that uses it and names the handler to run. The lists give names, types
 * and which entries are required, while allowed words and number limits stand only in the doc
 * text. A change to a handler's accepted values therefore has to be carried into that text by
 * hand. All the records set the journal, undo and edits_objects flags alike.
 */
#include "engine/cmd/chart/chart_edit_commands.h"

namespace engine {

namespace {}  // namespace

namespace commands {

// One flat list serves every element, and only `element` is required. By the doc text, `series`
// and the entries from `type` to `displayRSquared` belong to trendlines, but the list cannot
// express that tie: a `period` sent along with a legend is not ruled out here.
constexpr ParamDef kChartAddElementParams[] = {
    {.name = "chart", .type = ParamType::Count},
    {.name = "element", .type = ParamType::TextOnly, .required = true},
    {.name = "on", .type = ParamType::Flag},
    {.name = "position", .type = ParamType::TextOnly},
    {.name = "type", .type = ParamType::TextOnly},
    {.name = "order", .type = ParamType::Count},
    {.name = "period", .type = ParamType::Count},
    {.name = "forward", .type = ParamType::Finite},
    {.name = "backward", .type = ParamType::Finite},
    {.name = "displayEquation", .type = ParamType::Flag},
    {.name = "displayRSquared", .type = ParamType::Flag},
    {.name = "series", .type = ParamType::TextOrNumber},
};
// The limits 2..6 for `order` and 2..255 for `period` appear only in this text; the list gives
// both the same plain Count type.
const CommandDef kChartAddElement = {
    .id = "chart.addElement",
    .label = "Add Chart Element",
    .ribbon = {"Chart Design", "Chart Layouts"},
    .doc =
        R"~({chart?, element: title|legend|dataLabels|gridlines|axisTitles|smooth|trendline, on?: bool, position?: bottom|top|left|right; trendline: series?: index (default all), type?: linear|exponential|linearForecast|movingAverage|logarithmic|power|polynomial, order?: 2..6, period?: 2..255, forward?, backward?, displayEquation?, displayRSquared?})~",
    .params = kChartAddElementParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_chart_add_element,
};

constexpr ParamDef kChartQuickLayoutParams[] = {
    {.name = "chart", .type = ParamType::Count},
    {.name = "layout", .type = ParamType::Count, .required = true},
};
// Designated initializers must follow the order in which the struct declares its fields, so a new
// field has to go in its proper place, not simply at the end. Fields left out, such as the
// shortcut, take their defaults.
const CommandDef kChartQuickLayout = {
    .id = "chart.quickLayout",
    .label = "Quick Layout",
    .ribbon = {"Chart Design", "Chart Layouts"},
    .doc = R"~({chart?, layout: 1..6})~",
    .params = kChartQuickLayoutParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_chart_quick_layout,
};

constexpr ParamDef kChartChangeColorsParams[] = {
    {.name = "chart", .type = ParamType::Count},
    {.name = "palette", .type = ParamType::TextOnly, .required = true},
    {.name = "colors", .type = ParamType::Array},
};
const CommandDef kChartChangeColors = {
    .id = "chart.changeColors",
    .label = "Change Colors",
    .ribbon = {"Chart Design", "Chart Styles"},
    .doc = R"~({chart?, palette: colorful|monochrome|accent1..accent6 | colors: [hex…]})~",
    .params = kChartChangeColorsParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_chart_change_colors,
};

// Nothing is required, and the entries stand for separate changes (source range, orientation,
// category labels, series to remove), so the list lets one call carry several of them.
constexpr ParamDef kChartSelectDataParams[] = {
    {.name = "chart", .type = ParamType::Count},        {.name = "range", .type = ParamType::Reference},
    {.name = "byRows", .type = ParamType::Flag},        {.name = "categories", .type = ParamType::TextOnly},
    {.name = "removeSeries", .type = ParamType::Array},
};
const CommandDef kChartSelectData = {
    .id = "chart.selectData",
    .label = "Select Data…",
    .ribbon = {"Chart Design", "Data"},
    .doc =
        R"~({chart?, range?: "Sheet1!A1:D7", byRows?: bool, categories?: "Sheet1!A2:A7" (Horizontal (Category) Axis Labels for every series; "" clears), removeSeries?: [index…]})~",
    .params = kChartSelectDataParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_chart_select_data,
};

// By the doc text, `sheet` is the destination, not the sheet that holds the chart now. `at` is
// typed as text, although it takes a cell address such as "B2".
constexpr ParamDef kChartMoveParams[] = {
    {.name = "chart", .type = ParamType::Count},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "at", .type = ParamType::TextOnly},
};
const CommandDef kChartMove = {
    .id = "chart.move",
    .label = "Move Chart…",
    .ribbon = {"Chart Design", "Location"},
    .doc = R"~({chart?, sheet?: name (moves to that sheet), at?: "B2"})~",
    .params = kChartMoveParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_chart_move,
};

// `color` is optional here, while the shape fill and outline lists require it.
constexpr ParamDef kChartFormatSelectionParams[] = {
    {.name = "chart", .type = ParamType::Count},
    {.name = "series", .type = ParamType::TextOrNumber},
    {.name = "color", .type = ParamType::Color},
};
const CommandDef kChartFormatSelection = {
    .id = "chart.formatSelection",
    .label = "Format Selection",
    .ribbon = {"Format", "Current Selection"},
    .doc = R"~({chart?, series?: index, color?: hex | {theme, tint}})~",
    .params = kChartFormatSelectionParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_chart_format_selection,
};

// Serves two kinds of target: a chart, optionally narrowed by `series`, or a shape, chosen with
// `kind` and `id`. Only `color` is required, so the list also admits a call that names no target.
constexpr ParamDef kChartShapeFillParams[] = {
    {.name = "chart", .type = ParamType::Count},
    {.name = "id", .type = ParamType::TextOrNumber},
    {.name = "series", .type = ParamType::TextOrNumber},
    {.name = "color", .type = ParamType::Color, .required = true},
    {.name = "kind", .type = ParamType::TextOnly},
};
const CommandDef kChartShapeFill = {
    .id = "chart.shapeFill",
    .label = "Shape Fill",
    .ribbon = {"Format", "Shape Styles"},
    .doc = R"~({chart? | kind: shape, id?, series?, color: hex | {theme, tint}})~",
    .params = kChartShapeFillParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_chart_shape_fill,
};

// With no `chart` or `series` entry, this list covers shapes alone. `kind` is required here but
// optional for the fill, so a call that works for the fill without it does not meet this list.
constexpr ParamDef kChartShapeOutlineParams[] = {
    {.name = "kind", .type = ParamType::TextOnly, .required = true},
    {.name = "id", .type = ParamType::TextOrNumber},
    {.name = "color", .type = ParamType::Color, .required = true},
};
const CommandDef kChartShapeOutline = {
    .id = "chart.shapeOutline",
    .label = "Shape Outline",
    .ribbon = {"Format", "Shape Styles"},
    .doc = R"~({kind: shape, id?, color: hex | {theme, tint}})~",
    .params = kChartShapeOutlineParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_chart_shape_outline,
};

}  // namespace commands

}  // namespace engine

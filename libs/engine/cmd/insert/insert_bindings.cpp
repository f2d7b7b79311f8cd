/*
 * Describes the chart, sparkline and conditional formatting commands as constant data: each
 * definition joins an id and label to its accepted parameters, a help text, flags and the handler
 * that does the work. Parameter tables stand before the definitions that point to them, and some
 * are shared, so an edit to one can change several commands. Members left out keep their defaults,
 * and those given must follow the order in which CommandDef declares them, as designated
 * initializers require.
 */
#include "engine/cmd/insert/cf_rule_commands.h"
#include "engine/cmd/insert/chart_commands.h"
#include "engine/cmd/insert/chart_recommend.h"
#include "engine/cmd/insert/insert_commands.h"
#include "engine/cmd/insert/sparkline_command.h"

namespace engine {

namespace {}  // namespace

namespace commands {

// A second spelling under which `mode` is accepted.
constexpr std::string_view kInsertChartModeAliases[] = {"anchorMode"};
// Shared by insert.chart and insert.recommendedCharts, so a parameter added here is accepted by
// both. None is required: without `range`, chart_source_range takes the selection or the region
// around the active cell.
constexpr ParamDef kInsertChartParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "type", .type = ParamType::TextOnly},
    {.name = "subtype", .type = ParamType::TextOnly},
    {.name = "title", .type = ParamType::TextOnly},
    {.name = "at", .type = ParamType::TextOnly},
    {.name = "width", .type = ParamType::Finite},
    {.name = "height", .type = ParamType::Finite},
    {.name = "mode", .type = ParamType::TextOnly, .aliases = kInsertChartModeAliases},
};
// The raw string lets the help text hold quotes, as around "H2", without escapes. `edits_objects`
// is set on the five commands here that change a sheet's charts; the sparkline and conditional
// formatting commands leave it out.
const CommandDef kInsertChart = {
    .id = "insert.chart",
    .label = "Insert Chart",
    .ribbon = {"Insert", "Charts"},
    .doc =
        R"~({range?, type?: column|bar|line|pie|doughnut|area|scatter|bubble|radar|combo|histogram|waterfall|funnel|treemap|sunburst|boxWhisker|stock, subtype?: clustered|stacked|stacked100|markers, title?, at?: "H2", width?, height?})~",
    .params = kInsertChartParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_insert_chart,
};

// Recommended Charts takes what Insert Chart takes: with a type it is one.
const CommandDef kInsertRecommendedCharts = {
    .id = "insert.recommendedCharts",
    .label = "Recommended Charts",
    .ribbon = {"Insert", "Charts"},
    .doc =
        R"~({range?, type?, subtype?} (no type: the first of insert.chartRecommendations; the ribbon button opens the dialog))~",
    .params = kInsertChartParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_insert_recommended_charts,
};

// Only what decides which cells are looked at. A type or title would have no effect, since the
// ranking depends on the data alone.
constexpr ParamDef kInsertChartRecommendationsParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
// Journal and undo stay unset because the handler only reads the sheet and returns a list; it
// leaves nothing to replay or take back. It has no ribbon place either.
const CommandDef kInsertChartRecommendations = {
    .id = "insert.chartRecommendations",
    .label = "Chart Recommendations",
    .doc = R"~({range?} → [{type, subtype, label}] chart types that suit the data's shape, best first)~",
    .params = kInsertChartRecommendationsParams,
    .handler = cmd_insert_chart_recommendations,
};

// `chart` is a chart's id, not its position in the sheet. There is no `sheet` here because
// find_chart_param searches the active sheet, and it settles on that sheet's last chart when no id
// matches. The texts for `type` and `subtype` are the words parse_chart_kind compares exactly, so
// "Column" is not "column".
constexpr ParamDef kChartSetParams[] = {
    {.name = "chart", .type = ParamType::Count},      {.name = "type", .type = ParamType::TextOnly},
    {.name = "subtype", .type = ParamType::TextOnly}, {.name = "title", .type = ParamType::TextOnly},
    {.name = "legend", .type = ParamType::TextOnly},  {.name = "dataLabels", .type = ParamType::Flag},
    {.name = "gridlines", .type = ParamType::Flag},   {.name = "style", .type = ParamType::Count},
    {.name = "xTitle", .type = ParamType::TextOnly},  {.name = "yTitle", .type = ParamType::TextOnly},
    {.name = "at", .type = ParamType::TextOnly},      {.name = "width", .type = ParamType::Finite},
    {.name = "height", .type = ParamType::Finite},    {.name = "dx", .type = ParamType::Finite},
    {.name = "dy", .type = ParamType::Finite},
};
// No parameter is required, so a call can name just what it changes, for example {"chart": 3,
// "title": "Sales"}.
const CommandDef kChartSet = {
    .id = "chart.set",
    .label = "Chart Properties",
    .ribbon = {"Chart Design"},
    .doc =
        R"~({chart?: id, type?, title?, legend?: none|bottom|top|left|right, dataLabels?, gridlines?, style?, xTitle?, yTitle?, at?, width?, height?, dx?, dy?})~",
    .params = kChartSetParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_chart_set,
};

// Shared by the switch and delete commands; a parameter added for one would be accepted by the
// other as well.
constexpr ParamDef kChartOnlyParams[] = {
    {.name = "chart", .type = ParamType::Count},
};
// Takes no direction, because the change is relative to the chart's present layout: series made
// from columns become series made from rows, and the reverse.
const CommandDef kChartSwitchRowColumn = {
    .id = "chart.switchRowColumn",
    .label = "Switch Row/Column",
    .ribbon = {"Chart Design", "Data"},
    .doc = R"~({chart?})~",
    .params = kChartOnlyParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_chart_switch_row_column,
};

// Without `chart` this does not mean every chart: the lookup settles on one, the last on the
// active sheet. Callers that mean a particular chart should pass its id.
const CommandDef kChartDelete = {
    .id = "chart.delete",
    .label = "Delete Chart",
    .doc = R"~({chart?})~",
    .params = kChartOnlyParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_chart_delete,
};

// Both references are required, unlike the chart's `range`: the data and the cell that shows it
// are separate places, and one selection could not give both.
constexpr ParamDef kInsertSparklineParams[] = {
    {.name = "range", .type = ParamType::Reference, .required = true},
    {.name = "location", .type = ParamType::Reference, .required = true},
    {.name = "type", .type = ParamType::TextOnly},
    {.name = "markers", .type = ParamType::Flag},
};
// In the help text's example the twelve cells B2 to M2 are drawn in the one cell N2, just to the
// right of the data.
const CommandDef kInsertSparkline = {
    .id = "insert.sparkline",
    .label = "Sparklines",
    .ribbon = {"Insert", "Sparklines"},
    .doc = R"~({range: "B2:M2", location: "N2", type?: line|column|winLoss, markers?})~",
    .params = kInsertSparklineParams,
    .journal = true,
    .undo = true,
    .handler = cmd_insert_sparkline,
};

// A data bar's end: {type: min|max|num|percent|percentile|formula, value}.
constexpr ParamDef kCfThresholdMembers[] = {
    {.name = "type", .type = ParamType::TextOnly},
    {.name = "value", .type = ParamType::Scalar},
};
// Every member a rule of any type reads; the rule's type decides which apply.
constexpr ParamDef kCfRuleMembers[] = {
    {.name = "type", .type = ParamType::TextOnly},
    {.name = "operator", .type = ParamType::TextOnly},
    {.name = "value", .type = ParamType::Scalar},
    {.name = "value2", .type = ParamType::Scalar},
    {.name = "formula", .type = ParamType::TextOnly},
    {.name = "text", .type = ParamType::TextOnly},
    {.name = "rank", .type = ParamType::Count},
    {.name = "bottom", .type = ParamType::Flag},
    {.name = "percent", .type = ParamType::Flag},
    {.name = "below", .type = ParamType::Flag},
    {.name = "period", .type = ParamType::TextOnly},
    {.name = "colors", .type = ParamType::Array},
    {.name = "color", .type = ParamType::Color},
    {.name = "min", .type = ParamType::Object, .members = kCfThresholdMembers},
    {.name = "max", .type = ParamType::Object, .members = kCfThresholdMembers},
    {.name = "gradient", .type = ParamType::Flag},
    {.name = "set", .type = ParamType::TextOnly},
    {.name = "reverse", .type = ParamType::Flag},
    // A partial style, whose reader names a member it does not know.
    {.name = "style", .type = ParamType::Object},
    {.name = "preset", .type = ParamType::TextOnly},
};
// Only the rule is required. Its members are described by a nested table, which in turn nests the
// threshold table for `min` and `max`, so a new rule member belongs in kCfRuleMembers and not at
// this level.
constexpr ParamDef kHomeConditionalFormatParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "rule", .type = ParamType::Object, .required = true, .members = kCfRuleMembers},
};
// One call carries one rule object, whose `type` selects the members that matter: a cellIs rule
// uses `operator` and `value`, a top10 rule `rank`, `bottom` and `percent`.
const CommandDef kHomeConditionalFormat = {
    .id = "home.conditionalFormat",
    .label = "Conditional Formatting",
    .ribbon = {"Home", "Styles"},
    .doc =
        R"~({range?, rule: {type: cellIs|expression|containsText|beginsWith|endsWith|blanks|noBlanks|errors|noErrors|duplicate|unique|top10|aboveAverage|timePeriod|colorScale|dataBar|iconSet, operator?, value?, value2?, formula?, text?, rank?, bottom?, percent?, below?, period?, colors?: [..], color?, set?, style?: {font..fill..}|preset: lightRedFill|redText|yellowFill|greenFill|redBorder|lightRedFillDarkRedText…}})~",
    .params = kHomeConditionalFormatParams,
    .journal = true,
    .undo = true,
    .handler = cmd_conditional_format,
};

constexpr ParamDef kHomeClearRulesParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    // true: the whole sheet; otherwise the sheet by name or index.
    {.name = "sheet", .type = ParamType::Scalar},
};
// The two forms in the help text differ in reach: {"range": "A1:B5"} concerns the rules on those
// cells, {"sheet": true} those of the whole sheet. Keep `sheet` a Scalar, since the Sheet type
// used elsewhere here stands for a name or index and not for true.
const CommandDef kHomeClearRules = {
    .id = "home.clearRules",
    .label = "Clear Rules",
    .ribbon = {"Home", "Styles", "Conditional Formatting"},
    .doc = R"~({range?|sheet: true})~",
    .params = kHomeClearRulesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_home_clear_rules,
};

// The rules managed are the sheet's whole list, which the indices count in;
// a `range` or `cell` would be taken and leave rules outside it changed.
constexpr ParamDef kHomeManageRulesParams[] = {
    {.name = "delete", .type = ParamType::Count},
    {.name = "moveUp", .type = ParamType::Count},
    {.name = "moveDown", .type = ParamType::Count},
    {.name = "sheet", .type = ParamType::Sheet},
};
// Which parameter is given selects the operation, and its value is the rule's index. Indices shift
// as the list changes: once the rule at 1 is deleted, the one that was at 2 is at 1, so a caller
// making several calls must count again after each.
const CommandDef kHomeManageRules = {
    .id = "home.manageRules",
    .label = "Manage Rules…",
    .ribbon = {"Home", "Styles", "Conditional Formatting"},
    .doc = R"~({delete?: index, moveUp?: index, moveDown?: index})~",
    .params = kHomeManageRulesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_home_manage_rules,
};

}  // namespace commands

}  // namespace engine

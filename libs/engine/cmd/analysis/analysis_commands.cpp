/*
 * Runs a data analysis tool by name and reports where its result went, and defines the command
 * records for this and for the forecast sheet. A request without a tool opens the dialog and
 * returns the list of tools instead. Otherwise control passes through lookup, calculation, a size
 * check, placement and writing, and the first step that fails ends the command with its error. The
 * calculation is finished before anything is placed, so a bad parameter is reported before the
 * write begins. The forecast handler itself lives in its own source file.
 */
#include "engine/cmd/analysis/analysis_commands.h"

#include <nlohmann/json.hpp>

#include "analysis/tool_params.h"
#include "analysis/tool_table.h"
#include "core/ascii.h"
#include "core/text_space.h"
#include "engine/cmd/analysis/forecast_command.h"
#include "engine/cmd/analysis/report_placement.h"
#include "engine/engine.h"

namespace engine {

namespace {

// Prefixes the errors raised here, and has to stay equal to the id in the command record below.
constexpr std::string_view kToolPak = "data.analysisToolPak";

// Answers in two ways at once: it queues a dialog for the user interface and returns the tools for
// callers that have none. No document is needed for this path.
CommandResult list_tools(Engine& engine) {
  UiEffect effect;
  effect.kind = UiEffect::Kind::OpenDialog;
  effect.dialog = "analysisToolPak";
  effect.params = nlohmann::json::object();
  engine.ui_effects.push_back(std::move(effect));
  // Starting from an explicit array keeps the reply a list even if the tool table were empty; a
  // default json value would be null.
  nlohmann::json tools = nlohmann::json::array();
  for (const analysis::AnalysisTool& tool : analysis::analysis_tools())
    tools.push_back({{"id", tool.id}, {"label", tool.label}});
  // The doubled braces make an object with one key, since the json library reads a list of
  // string-led pairs as an object.
  return nlohmann::json{{"tools", std::move(tools)}};
}

}  // namespace

// Only tool is read here. The whole params object goes on to the tool and to the placement step,
// which pick out their own keys, so a new tool option needs no change in this body.
CommandResult cmd_analysis_toolpak(Engine& engine, const nlohmann::json& params) {
  const std::optional<std::string_view> tool_text = analysis::tool_param_str(params, "tool");
  // A tool given as blanks counts as not given, so it lists the tools rather than failing as
  // unknown.
  if (!tool_text || core::trim_white_space(*tool_text).empty()) return list_tools(engine);
  // The result is an index into the tool table, kept for both the run and the reply.
  const std::optional<size_t> row = analysis::find_analysis_tool(*tool_text);
  if (!row)
    return invalid_params_error(kToolPak,
                                "unknown tool `" + std::string(core::trim_white_space(*tool_text)) + "`");

  // Having no document is not yet an error. The tool is run with a null workbook, so an error it
  // finds in the request is reported first, and the check for a document comes later.
  const Document* doc = active_document_or_null(engine);
  analysis::ToolOutcome<analysis::ToolReport> report =
      analysis::run_analysis_tool(*row, doc ? doc->workbook.get() : nullptr, params);
  if (!report) return tool_engine_error(kToolPak, report.error());
  // The limit is on cells, not rows, and is tested before a place is chosen, so an oversized
  // report leaves the workbook as it was.
  if (report->row_count() * report->col_count() > kMaxReportCells)
    return invalid_params_error(kToolPak, "the report is too large");
  // From here on the workbook is dereferenced, so this check must stay ahead of the placement.
  if (!doc) return no_workbook_error();

  // Placement settles the sheet and rectangle from the report's size. It comes before the write so
  // that a refused target, such as occupied cells without overwrite, ends the command early.
  Outcome<ReportPlacement> placement =
      place_report(*doc->workbook, params, kToolPak, report->row_count(), report->col_count());
  if (!placement) return std::move(placement).error();
  Outcome<nlohmann::json> written = write_report(engine, *report, placement.value());
  if (!written) return written;
  // The id comes from the table rather than the request, so a tool asked for by its label is
  // reported under its id. The range is the placed rectangle, which tells the caller where to read
  // the report.
  return nlohmann::json{{"tool", analysis::analysis_tools()[*row].id},
                        {"sheet", written.value()},
                        {"range", core::range_ref_text(placement.value().rect)},
                        {"rows", report->row_count()},
                        {"cols", report->col_count()}};
}

namespace {}  // namespace

namespace commands {

// These six lists give second names to parameters in the table below: outputRange for output,
// input for range, binRange for bins, y and x for inputY and inputX, and difference for
// hypothesizedDifference. Renaming a parameter there means checking its list here too.
constexpr std::string_view kToolOutputAliases[] = {"outputRange"};
constexpr std::string_view kToolRangeAliases[] = {"input"};
constexpr std::string_view kToolBinsAliases[] = {"binRange"};
constexpr std::string_view kToolInputYAliases[] = {"y"};
constexpr std::string_view kToolInputXAliases[] = {"x"};
constexpr std::string_view kToolDifferenceAliases[] = {"difference"};
// The tools read their check boxes as true, a non-zero number, "1" or "true",
// and their numbers also as typed text.
constexpr ParamDef kDataAnalysisToolPakParams[] = {
    {.name = "tool", .type = ParamType::TextOnly, .required = true},
    {.name = "output", .type = ParamType::Reference, .aliases = kToolOutputAliases},
    {.name = "newSheet", .type = ParamType::TextOnly},
    {.name = "outputTo", .type = ParamType::TextOnly},
    {.name = "overwrite", .type = ParamType::Scalar},
    {.name = "labels", .type = ParamType::Scalar},
    {.name = "groupedBy", .type = ParamType::TextOnly},
    {.name = "range", .type = ParamType::Reference, .aliases = kToolRangeAliases},
    {.name = "summary", .type = ParamType::Scalar},
    {.name = "confidence", .type = ParamType::TextOrNumber},
    {.name = "kthLargest", .type = ParamType::TextOrNumber},
    {.name = "kthSmallest", .type = ParamType::TextOrNumber},
    {.name = "bins", .type = ParamType::Reference, .aliases = kToolBinsAliases},
    {.name = "pareto", .type = ParamType::Scalar},
    {.name = "cumulative", .type = ParamType::Scalar},
    {.name = "inputY", .type = ParamType::Reference, .aliases = kToolInputYAliases},
    {.name = "inputX", .type = ParamType::Reference, .aliases = kToolInputXAliases},
    {.name = "constantZero", .type = ParamType::Scalar},
    {.name = "residuals", .type = ParamType::Scalar},
    {.name = "standardizedResiduals", .type = ParamType::Scalar},
    {.name = "normalProbability", .type = ParamType::Scalar},
    {.name = "interval", .type = ParamType::TextOrNumber},
    {.name = "standardErrors", .type = ParamType::Scalar},
    {.name = "damping", .type = ParamType::TextOrNumber},
    {.name = "range1", .type = ParamType::Reference},
    {.name = "range2", .type = ParamType::Reference},
    {.name = "alpha", .type = ParamType::TextOrNumber},
    {.name = "hypothesizedDifference", .type = ParamType::TextOrNumber, .aliases = kToolDifferenceAliases},
};
// A const object at namespace scope is private to its source file unless declared extern first, so
// the include of this command's header is what lets the catalogue refer to it. The help text is a
// raw string closed only by its own delimiter, so the quotes and brackets inside need no escapes.
// Its defaults, such as an interval of 3 or a damping of 0.3, are plain text and must be kept in
// step with the tools by hand.
const CommandDef kDataAnalysisToolPak = {
    .id = "data.analysisToolPak",
    .label = "Data Analysis…",
    .ribbon = {"Data", "Analysis"},
    .doc =
        R"~({tool: anovaSingle|correlation|covariance|descriptive|exponentialSmoothing|fTest|histogram|movingAverage|rankPercentile|regression|tTestPaired|tTestEqual|tTestUnequal (or the tool's label), output?: "E1" (top-left of the report; default a new sheet), newSheet?: name, outputTo?: range|newSheet (picks between the two), overwrite?: bool (else non-empty output cells are refused), labels?: bool (first row/column holds names), groupedBy?: columns|rows, …tool params} — range tools take `range`; descriptive: summary? (default true), confidence?: 95, kthLargest?, kthSmallest?; histogram: bins?: range (default evenly spaced), pareto?, cumulative?; regression: inputY, inputX, constantZero?, confidence?: 95, residuals?, standardizedResiduals?, normalProbability?; movingAverage: interval? (3), standardErrors?; exponentialSmoothing: damping? (0.3), standardErrors?; t-tests and fTest: range1, range2, alpha? (0.05), hypothesizedDifference? (0); anovaSingle: alpha?. Writes static values. No `tool` → {tools} (the menu opens the dialog).)~",
    .params = kDataAnalysisToolPakParams,
    .journal = true,
    .undo = true,
    .handler = cmd_analysis_toolpak,
};

// Entries without a type take the default of ParamDef. They are the ones that accept more than one
// form, for example seasonality as "auto" or a number, and end as a timeline value or date text.
constexpr ParamDef kDataForecastSheetParams[] = {
    {.name = "timeline", .type = ParamType::Reference},
    {.name = "values", .type = ParamType::Reference},
    {.name = "end"},
    {.name = "forecastStart"},
    {.name = "confidenceInterval", .type = ParamType::Flag},
    {.name = "confidence"},
    {.name = "seasonality"},
    {.name = "fillMissing", .type = ParamType::TextOnly},
    {.name = "aggregate", .type = ParamType::TextOnly},
    {.name = "statistics", .type = ParamType::Flag},
    {.name = "chart", .type = ParamType::TextOnly},
    {.name = "range", .type = ParamType::Reference},
    {.name = "periods"},
};
// The limits in the help text act together: a history of 10,000 rows leaves at most 50 periods,
// since their product may not pass 500,000. By its default rule, 24 points of history give 8
// periods. The handler is defined in the forecast source file, whose own id constant must match
// this one.
const CommandDef kDataForecastSheet = {
    .id = "data.forecastSheet",
    .label = "Forecast Sheet",
    .ribbon = {"Data", "Forecast"},
    .doc =
        R"~({timeline?: "A2:A25", values?: "B2:B25" (default: the first two columns of `range`, the selection or the current region; a text first cell is the header), end?: timeline value or date text | periods?: n (default: a third of the history, at least 1; ≤10,000 and history × periods ≤ 500,000; history ≤ 10,000 rows), forecastStart?: a timeline value or date text on the history before its last point (hindcast: the model is fit to the points before it, the forecast columns start there and run over the actuals; default and the last point: forecast after the history), confidenceInterval?: bool (default true), confidence?: 0.95 or 95, seasonality?: "auto" | 0 (none) | 2–8,760, fillMissing?: interpolate|zeros, aggregate?: average|count|counta|max|median|min|sum, statistics?: bool, chart?: line|column} → {sheet, table, chart, history, periods}. Inserts a sheet before the active one: timeline, values, Forecast (FORECAST.ETS), Lower/Upper Confidence Bound (FORECAST.ETS.CONFINT), optional FORECAST.ETS.STAT table, and a chart.)~",
    .params = kDataForecastSheetParams,
    .journal = true,
    .undo = true,
    .handler = cmd_forecast_sheet,
};

}  // namespace commands

}  // namespace engine

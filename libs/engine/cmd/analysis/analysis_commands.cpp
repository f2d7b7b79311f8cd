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

constexpr std::string_view kToolPak = "data.analysisToolPak";

CommandResult list_tools(Engine& engine) {
  UiEffect effect;
  effect.kind = UiEffect::Kind::OpenDialog;
  effect.dialog = "analysisToolPak";
  effect.params = nlohmann::json::object();
  engine.ui_effects.push_back(std::move(effect));
  nlohmann::json tools = nlohmann::json::array();
  for (const analysis::AnalysisTool& tool : analysis::analysis_tools())
    tools.push_back({{"id", tool.id}, {"label", tool.label}});
  return nlohmann::json{{"tools", std::move(tools)}};
}

}  // namespace

CommandResult cmd_analysis_toolpak(Engine& engine, const nlohmann::json& params) {
  const std::optional<std::string_view> tool_text = analysis::tool_param_str(params, "tool");
  if (!tool_text || core::trim_white_space(*tool_text).empty()) return list_tools(engine);
  const std::optional<size_t> row = analysis::find_analysis_tool(*tool_text);
  if (!row)
    return invalid_params_error(kToolPak,
                                "unknown tool `" + std::string(core::trim_white_space(*tool_text)) + "`");

  const Document* doc = active_document_or_null(engine);
  analysis::ToolOutcome<analysis::ToolReport> report =
      analysis::run_analysis_tool(*row, doc ? doc->workbook.get() : nullptr, params);
  if (!report) return tool_engine_error(kToolPak, report.error());
  if (report->row_count() * report->col_count() > kMaxReportCells)
    return invalid_params_error(kToolPak, "the report is too large");
  if (!doc) return no_workbook_error();

  Outcome<ReportPlacement> placement =
      place_report(*doc->workbook, params, kToolPak, report->row_count(), report->col_count());
  if (!placement) return std::move(placement).error();
  Outcome<nlohmann::json> written = write_report(engine, *report, placement.value());
  if (!written) return written;
  return nlohmann::json{{"tool", analysis::analysis_tools()[*row].id},
                        {"sheet", written.value()},
                        {"range", core::range_ref_text(placement.value().rect)},
                        {"rows", report->row_count()},
                        {"cols", report->col_count()}};
}

namespace {

constexpr HandlerBinding kAnalysisHandlers[] = {
    {"data.analysisToolPak", cmd_analysis_toolpak},
    {"data.forecastSheet", cmd_forecast_sheet},
};

}  // namespace

std::span<const HandlerBinding> analysis_handlers() { return kAnalysisHandlers; }

}  // namespace engine

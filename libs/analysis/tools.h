#pragma once

// The analysis tool procedures. Each reads its inputs from the workbook
// (null when no document is open) and its options from the command's
// parameters, and returns the report to write or the reason it refused.

#include <nlohmann/json_fwd.hpp>

#include "analysis/tool_error.h"
#include "analysis/tool_report.h"
#include "model/workbook.h"

namespace analysis {

using ToolProcedure = ToolOutcome<ToolReport> (*)(const model::Workbook* wb, const nlohmann::json& params);

ToolOutcome<ToolReport> analysis_anova_single(const model::Workbook* wb, const nlohmann::json& params);
ToolOutcome<ToolReport> analysis_correlation(const model::Workbook* wb, const nlohmann::json& params);
ToolOutcome<ToolReport> analysis_covariance(const model::Workbook* wb, const nlohmann::json& params);
ToolOutcome<ToolReport> analysis_descriptive(const model::Workbook* wb, const nlohmann::json& params);
ToolOutcome<ToolReport> analysis_exponential_smoothing(const model::Workbook* wb,
                                                       const nlohmann::json& params);
ToolOutcome<ToolReport> analysis_f_test(const model::Workbook* wb, const nlohmann::json& params);
ToolOutcome<ToolReport> analysis_histogram(const model::Workbook* wb, const nlohmann::json& params);
ToolOutcome<ToolReport> analysis_moving_average(const model::Workbook* wb, const nlohmann::json& params);
ToolOutcome<ToolReport> analysis_rank_percentile(const model::Workbook* wb, const nlohmann::json& params);
ToolOutcome<ToolReport> analysis_regression(const model::Workbook* wb, const nlohmann::json& params);
// tTestPaired, tTestEqual or tTestUnequal.
ToolOutcome<ToolReport> analysis_t_test(const model::Workbook* wb, const nlohmann::json& params,
                                        std::string_view tool_id);

}  // namespace analysis

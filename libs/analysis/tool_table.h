#pragma once

// The thirteen analysis tools, in menu order, and the choice of one from
// the text a user or a script gives.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "analysis/tool_error.h"
#include "analysis/tool_report.h"
#include "model/workbook.h"

namespace analysis {

struct AnalysisTool {
  std::string_view id;
  std::string_view label;
};

std::span<const AnalysisTool> analysis_tools();
// ASCII letters and digits only, lower-cased: "t-Test: Paired" gives "ttestpaired".
std::string tool_key(std::string_view text);
// The first row whose id, else label, has the text's key.
std::optional<size_t> find_analysis_tool(std::string_view text);
// Runs the tool of the row.
ToolOutcome<ToolReport> run_analysis_tool(size_t row, const model::Workbook* wb,
                                          const nlohmann::json& params);

}  // namespace analysis

/*
 * Finds an analysis tool by the text a caller gives and runs it. find_analysis_tool turns the text
 * into a row index, and run_analysis_tool takes that index and picks the function by the row's id.
 * The same index also works on the span from analysis_tools().
 */
#include "analysis/tool_table.h"

#include <nlohmann/json.hpp>

#include "analysis/tools.h"
#include "core/text_space.h"

namespace analysis {

namespace {

// Each id is compared literally in run_analysis_tool, so renaming one here means changing it there
// too.
constexpr AnalysisTool kTools[] = {
    {"anovaSingle", "Anova: Single Factor"},
    {"correlation", "Correlation"},
    {"covariance", "Covariance"},
    {"descriptive", "Descriptive Statistics"},
    {"exponentialSmoothing", "Exponential Smoothing"},
    {"fTest", "F-Test Two-Sample for Variances"},
    {"histogram", "Histogram"},
    {"movingAverage", "Moving Average"},
    {"rankPercentile", "Rank and Percentile"},
    {"regression", "Regression"},
    {"tTestPaired", "t-Test: Paired Two Sample for Means"},
    {"tTestEqual", "t-Test: Two-Sample Assuming Equal Variances"},
    {"tTestUnequal", "t-Test: Two-Sample Assuming Unequal Variances"},
};

}  // namespace

std::span<const AnalysisTool> analysis_tools() { return kTools; }

// Keeps only ASCII letters and digits, in lower case: "F-Test" becomes "ftest". Text without any
// gives an empty key, which matches no row because each id and label contains letters.
std::string tool_key(std::string_view text) {
  std::string key;
  key.reserve(text.size());
  for (char c : core::trim_white_space(text)) {
    if (c >= 'A' && c <= 'Z')
      key.push_back(char(c - 'A' + 'a'));
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      key.push_back(c);
  }
  return key;
}

std::optional<size_t> find_analysis_tool(std::string_view text) {
  const std::string key = tool_key(text);
  // The first matching row wins, so ids and labels must stay distinct after this reduction.
  for (size_t i = 0; i < std::size(kTools); ++i)
    if (tool_key(kTools[i].id) == key || tool_key(kTools[i].label) == key) return i;
  return std::nullopt;
}

ToolOutcome<ToolReport> run_analysis_tool(size_t row, const model::Workbook* wb,
                                          const nlohmann::json& params) {
  // The index is used unchecked, so row must be below the table size.
  const std::string_view id = kTools[row].id;
  if (id == "anovaSingle") return analysis_anova_single(wb, params);
  if (id == "correlation") return analysis_correlation(wb, params);
  if (id == "covariance") return analysis_covariance(wb, params);
  if (id == "descriptive") return analysis_descriptive(wb, params);
  if (id == "exponentialSmoothing") return analysis_exponential_smoothing(wb, params);
  if (id == "fTest") return analysis_f_test(wb, params);
  if (id == "histogram") return analysis_histogram(wb, params);
  if (id == "movingAverage") return analysis_moving_average(wb, params);
  if (id == "rankPercentile") return analysis_rank_percentile(wb, params);
  if (id == "regression") return analysis_regression(wb, params);
  // The three t-test rows end up here and are told apart by the id passed along. A new row without
  // its own branch above would land here as well.
  return analysis_t_test(wb, params, id);
}

}  // namespace analysis

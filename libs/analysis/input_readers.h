#pragma once

// Reading an analysis tool's inputs from the workbook: range parameters,
// series of cells (by columns or rows, with optional labels) and their
// numbers. Each reader refuses bad input with the text the user reads.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "analysis/tool_error.h"
#include "core/value.h"
#include "model/workbook.h"
#include "whatif/input_range.h"

namespace analysis {

inline constexpr uint64_t kMaxInputCells = 1'000'000;
inline constexpr size_t kMaxVariables = 256;
inline constexpr std::string_view kNonNumericInput = "Input range contains non-numeric data.";

struct InputSeries {
  std::string name;
  std::vector<core::Value> values;
};
struct NumberSeries {
  std::string name;
  std::vector<double> numbers;
};

// Resolves a range text the way every tool's parameters do; an unreadable
// text is an invalid parameter.
ToolOutcome<whatif::InputRange> resolve_tool_text(const model::Workbook* wb, std::string_view text);
// The first key holding a non-blank text, resolved; at most 1,000,000 cells.
ToolOutcome<whatif::InputRange> resolve_tool_range(const model::Workbook* wb, const nlohmann::json& params,
                                                   std::initializer_list<std::string_view> keys);

using DefaultName = std::function<std::string(size_t)>;
// One series per column (or row), its first value taken as the label when
// asked; a blank label keeps the default name.
ToolOutcome<std::vector<InputSeries>> read_series(const model::Workbook* wb, const whatif::InputRange& input,
                                                  bool by_rows, bool labels, const DefaultName& default_name);
// Every cell of the rectangle in reading order.
ToolOutcome<std::vector<core::Value>> read_cells(const model::Workbook* wb, const whatif::InputRange& input);

// The numbers in order; any other value (Empty too unless skipped) refuses.
ToolOutcome<std::vector<double>> input_range_numbers(std::span<const core::Value> values, bool skip_empty);
ToolOutcome<std::vector<NumberSeries>> labelled_input_numbers(std::span<const InputSeries> series,
                                                              bool skip_empty);

// "Column 1", "Column 2", ... (with a space) and "Column1", ... (without).
std::string spaced_column_name(size_t i);
std::string joined_column_name(size_t i);

// The variables of correlation and covariance: every cell a number.
ToolOutcome<std::vector<NumberSeries>> read_variables(const model::Workbook* wb,
                                                      const nlohmann::json& params);
// One row or column of numbers under `range` or `input`.
ToolOutcome<NumberSeries> read_single_series(const model::Workbook* wb, const nlohmann::json& params);
// One row or column under `key`, named by its label or the default name.
ToolOutcome<InputSeries> read_named_series(const model::Workbook* wb, const nlohmann::json& params,
                                           std::string_view key, std::string_view default_name);
// `range1` and `range2`, each with at least two numbers.
ToolOutcome<std::pair<NumberSeries, NumberSeries>> read_two_sample_ranges(const model::Workbook* wb,
                                                                          const nlohmann::json& params,
                                                                          bool skip_empty);

}  // namespace analysis

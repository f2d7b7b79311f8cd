#pragma once

// The option readers every analysis tool shares. A value of the wrong kind
// reads as absent, so an unreadable option behaves like a missing one.

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "analysis/tool_error.h"

namespace analysis {

// The text when the value is a JSON string.
std::optional<std::string_view> tool_param_str(const nlohmann::json& params, std::string_view key);
// A JSON number, or a text that reads as a decimal number once trimmed and
// stripped of trailing "%" signs (which do not scale it); finite only.
std::optional<double> tool_param_number(const nlohmann::json& params, std::string_view key);
// JSON true, a non-zero number, "1" or "true" in any letter case.
bool tool_param_flag(const nlohmann::json& params, std::string_view key);
// "confidence" as a level strictly between 0 and 100; a fraction below 1
// reads as a percentage.
ToolOutcome<std::optional<double>> tool_confidence_level(const nlohmann::json& params);
// "groupedBy" begins with "row" (ASCII case ignored, untrimmed).
bool grouped_by_rows(const nlohmann::json& params);
// "output", else "outputRange", trimmed; absent when blank.
std::optional<std::string_view> output_range_text(const nlohmann::json& params);

}  // namespace analysis

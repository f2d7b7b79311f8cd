#pragma once

// The tools offered to MCP clients, each with the schema of its arguments,
// and the check of a call's arguments against that schema.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mcp {

// The 21 tool objects, in the order clients see them.
const nlohmann::json& tool_catalogue();

bool tool_in_catalogue(std::string_view tool);

// Nothing when the arguments suit the tool, else the first fault's text.
std::optional<std::string> validate_tool_arguments(std::string_view tool, const nlohmann::json& arguments);

bool type_matches(std::string_view type, const nlohmann::json& value);

}  // namespace mcp

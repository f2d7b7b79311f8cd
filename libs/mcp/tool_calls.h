#pragma once

// Carrying out one tool call against a backend. Every failure, from bad
// arguments to a refused command, comes back inside the result.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "mcp/backend.h"

namespace mcp {

struct ToolResult {
  std::string text;
  bool is_error = false;
};

ToolResult call_tool(Backend& backend, std::string_view name, const nlohmann::json& arguments);
nlohmann::json call_tool_result_json(const ToolResult& result);

core::Result<nlohmann::json> run_engine_command(Backend& backend, std::string_view id, nlohmann::json params);

}  // namespace mcp

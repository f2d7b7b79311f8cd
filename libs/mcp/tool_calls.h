#pragma once

// Carrying out one tool call against a backend. Every failure, from bad
// arguments to a refused command, comes back inside the result.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "mcp/backend.h"

namespace mcp {

// About the most one tool answer holds; a read that would pass it answers in
// parts.
inline constexpr size_t kMaxToolAnswerBytes = 1'000'000;

struct ToolResult {
  std::string text;
  bool is_error = false;
};

ToolResult call_tool(Backend& backend, std::string_view name, const nlohmann::json& arguments);
nlohmann::json call_tool_result_json(const ToolResult& result);

core::Result<nlohmann::json> run_engine_command(Backend& backend, std::string_view id, nlohmann::json params);

}  // namespace mcp

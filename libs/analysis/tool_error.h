#pragma once

// ToolError: why an analysis tool refused to run, as the kind of error the
// command reports and the text the user reads. ToolOutcome<T>: a tool
// step's value or its ToolError.

#include <cstdint>
#include <string>
#include <utility>

#include "core/error_or.h"

namespace analysis {

struct ToolError {
  enum class Kind : uint8_t { InvalidParams, Failed, NoWorkbook };
  Kind kind = Kind::Failed;
  std::string message;
  friend bool operator==(const ToolError&, const ToolError&) = default;
};

inline ToolError invalid_tool_params(std::string message) {
  return ToolError{ToolError::Kind::InvalidParams, std::move(message)};
}
inline ToolError failed_tool(std::string message) {
  return ToolError{ToolError::Kind::Failed, std::move(message)};
}
inline ToolError no_tool_workbook() { return ToolError{ToolError::Kind::NoWorkbook, {}}; }

template <typename T>
using ToolOutcome = core::ErrorOr<T, ToolError>;

}  // namespace analysis

#pragma once

// What the MCP server talks to: an engine in this process or a desktop window
// behind the control channel. Requests are a method name and JSON params;
// failures are plain texts, so each caller decides how to report them.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/result.h"

namespace mcp {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual core::Result<nlohmann::json> request(std::string_view method, const nlohmann::json& params) = 0;
  virtual bool has_ui() const = 0;
  virtual std::string description() const = 0;
};

}  // namespace mcp

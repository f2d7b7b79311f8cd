#pragma once

// What the MCP server talks to: an engine in this process or a desktop window
// behind the control channel. Requests are a method name and JSON params;
// failures are plain texts, so each caller decides how to report them.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/result.h"

namespace mcp {

// What a backend without a window answers to the requests that need one.
inline constexpr std::string_view kNoUiText =
    "no UI in headless mode: start the app with `tessary --control` and run the MCP server with "
    "`tessary-cli mcp --connect auto`";

class Backend {
 public:
  virtual ~Backend() = default;
  virtual core::Result<nlohmann::json> request(std::string_view method, const nlohmann::json& params) = 0;
  virtual bool has_ui() const = 0;
  virtual std::string description() const = 0;
  // What the backend did on its own since it was last asked (such as finding
  // a window that was started again), for the caller's next answer.
  virtual std::optional<std::string> take_notice() { return std::nullopt; }
};

}  // namespace mcp

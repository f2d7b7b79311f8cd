#pragma once

// The MCP server: JSON-RPC 2.0 messages, one per line, on standard input,
// each reply one line on standard output.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "mcp/backend.h"

namespace mcp {

inline constexpr size_t kMaxMessageBytes = 16'777'216;

struct RpcError {
  int code;
  std::string message;
};

class McpServer {
 public:
  explicit McpServer(std::shared_ptr<Backend> backend) : backend_(std::move(backend)) {}
  Backend& backend() { return *backend_; }

 private:
  std::shared_ptr<Backend> backend_;
};

nlohmann::json error_response(nlohmann::json id, int code, std::string_view message);
nlohmann::json success_response(nlohmann::json id, nlohmann::json result);

// A line of at most kMaxMessageBytes; longer ones are answered before parsing.
std::optional<std::string> handle_line(McpServer& server, std::string_view line);
std::optional<nlohmann::json> handle_message(McpServer& server, const nlohmann::json& message);
std::variant<nlohmann::json, RpcError> dispatch_method(Backend& backend, std::string_view method,
                                                       const nlohmann::json& params);

// Serves until the input ends. A line longer than the limit is never held
// whole: its tail is discarded up to the line feed. Read and write errors end
// the loop and are returned.
core::Result<void> serve_stdio(McpServer& server, int input_fd, std::FILE* output);

}  // namespace mcp

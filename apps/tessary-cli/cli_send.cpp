// `tessary-cli send`: one request to a running desktop window.

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "cli_output.h"
#include "cli_subcommands.h"
#include "control/client.h"
#include "control/request_json.h"
#include "mcp/remote_backend.h"

namespace cli {

// The parameters are parsed before anything connects, so a missing operand, bad JSON or a fourth
// argument fails without a request being sent. Without a third argument the request carries an
// empty object, not null.
core::Result<void> cli_send(Args args) {
  if (args.empty()) return core::fail(fmt::format("missing <port>\n{}", usage_text()));
  if (args.size() < 2) return core::fail(fmt::format("missing <method>\n{}", usage_text()));
  nlohmann::json params = nlohmann::json::object();
  if (args.size() >= 3) {
    auto parsed = control::parse_request_json(args[2]);
    if (!parsed) return core::fail("bad JSON params: " + parsed.error());
    params = std::move(*parsed);
  }
  if (args.size() > 3) return core::fail(fmt::format("unexpected argument `{}`", args[3]));
  // The resolved address is the one connected to, while the hint in the connection error repeats
  // the operand as it was typed, so that it can be pasted after --control.
  core::Result<std::string> resolved = control::resolve_connect_target(mcp::kDiscoveryConfig, args[0]);
  if (!resolved) return resolved.failure();
  const std::string& address = *resolved;
  auto backend = mcp::remote_connect(address);
  if (!backend)
    return core::fail(
        fmt::format("cannot connect to the Varnell app at {}: {} (start it with `tessary --control {}`)",
                    address, backend.error(), args[0]));
  // A failed request returns its own error text and leaves stdout empty.
  auto result = (*backend)->request(args[1], params);
  if (!result) return result.failure();
  write_stdout(write_json_pretty(*result) + "\n");
  return {};
}

}  // namespace cli

// `tessary-cli mcp`: the MCP server on standard input and output, over an
// engine in this process or a running desktop window.

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "cli_args.h"
#include "cli_output.h"
#include "cli_runner.h"
#include "cli_subcommands.h"
#include "mcp/headless_backend.h"
#include "mcp/remote_backend.h"
#include "mcp/server.h"

namespace cli {
namespace {

core::Result<void> serve(std::shared_ptr<mcp::Backend> backend) {
  report_error(fmt::format("MCP server on stdio ({})", backend->description()));
  mcp::McpServer server(backend);
  return mcp::serve_stdio(server, STDIN_FILENO, stdout);
}

}  // namespace

core::Result<void> cli_mcp(Args args) {
  static constexpr std::string_view kValued[] = {"connect", "in", "sample"};
  auto parsed = cli_parse_options(args, kValued, {});
  if (!parsed) return parsed.failure();
  if (!parsed->positionals.empty())
    return core::fail(fmt::format("unexpected argument `{}`", parsed->positionals[0]));

  std::shared_ptr<mcp::Backend> backend;
  if (auto target = last_option_value(*parsed, "connect")) {
    // A window found through discovery is found again that way once it has
    // been closed and started again; a port given by hand names one window.
    const bool follow_discovery = *target == "auto" || target->empty();
    core::Result<std::string> resolved = control::resolve_connect_target(mcp::kDiscoveryConfig, *target);
    // A host may start its servers before the user opens a window, or after
    // one ended and left its discovery file: the session starts anyway and
    // finds the window once one runs.
    auto wait_for_window = [] { return serve(std::make_shared<mcp::RemoteBackend>(mcp::kDiscoveryConfig)); };
    if (!resolved && follow_discovery) return wait_for_window();
    if (!resolved) return resolved.failure();
    const std::string& address = *resolved;
    auto connected = mcp::remote_connect(address, mcp::kDiscoveryConfig, follow_discovery);
    if (!connected && follow_discovery) return wait_for_window();
    if (!connected)
      return core::fail(
          fmt::format("cannot connect to the Varnell app at {}: {} (start it with `tessary --control`, "
                      "then use `--connect auto`)",
                      address, connected.error()));
    // A session lasts as long as its agent and talks only now and then: it
    // must not keep one of the window's few connections to itself meanwhile.
    (*connected)->client().set_hold_connection(false);
    backend = std::move(*connected);
  } else {
    engine::Engine engine = bare_engine();
    if (auto in = last_option_value(*parsed, "in")) {
      auto opened = cli_open_path(*in);
      if (!opened) return opened.failure();
      engine = std::move(*opened);
    } else if (auto sample = last_option_value(*parsed, "sample")) {
      auto made = cli_run_command(engine, "file.new", nlohmann::json{{"sample", std::string(*sample)}});
      if (!made) return made.failure();
    } else {
      engine = blank_engine();
    }
    backend = std::make_shared<mcp::HeadlessBackend>(std::move(engine));
  }
  return serve(std::move(backend));
}

}  // namespace cli

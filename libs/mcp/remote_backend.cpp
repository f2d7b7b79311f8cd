/*
 * Carries requests to a window and keeps track of which window that is. A request first makes sure
 * there is a client, then sends its text, and on failure request_again may look for another window
 * and send the same text there. After a reply, note_other_window compares the window's token with
 * the last one and leaves a notice that take_notice hands over once.
 */
#include "mcp/remote_backend.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "mcp/bridge_paths.h"

namespace mcp {

namespace {

constexpr std::string_view kStartHint = "start it with `tessary --control auto`; the next call finds it";

// A session lasts as long as its agent and talks only now and then: it must
// not keep one of the window's few connections to itself meanwhile.
core::Result<control::ControlClient> connect_idle(const control::DiscoveryConfig& config,
                                                  const std::string& address) {
  auto client = control::ControlClient::connect(config, address);
  if (client) client->set_hold_connection(false);
  return client;
}

}  // namespace

std::string RemoteBackend::description() const {
  if (!client_) return fmt::format("waiting for a Varnell window: {}", kStartHint);
  return "connected to the Varnell app at " + client_->address();
}

// client_ is set only after both steps succeed, so a failure leaves it empty and the next request
// looks again.
core::Result<void> RemoteBackend::find_first_window() {
  core::Result<std::string> address = control::resolve_connect_target(config_, "auto");
  if (!address) return core::fail(fmt::format("{}; {}", address.error(), kStartHint));
  auto client = connect_idle(config_, *address);
  if (!client)
    return core::fail(fmt::format("the Varnell window at {} cannot be reached ({}); {}", *address,
                                  client.error(), kStartHint));
  client_ = std::move(*client);
  return {};
}

core::Result<nlohmann::json> RemoteBackend::request(std::string_view method, const nlohmann::json& params) {
  if (!client_)
    if (core::Result<void> found = find_first_window(); !found) return found.failure();
  // With an error_code, current_path does not throw when the working folder is gone; the params
  // then go out with their paths as given.
  std::error_code no_folder;
  const std::filesystem::path here = std::filesystem::current_path(no_folder);
  const std::string params_text = (no_folder ? params : with_absolute_paths(params, here))
                                      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  auto reply = client_->request_line(method, params_text);
  if (!reply) reply = request_again(method, params_text, reply.error());
  if (!reply) return reply.failure();
  // Noted before the reply is parsed, because a reply that reports an error still shows which
  // window answered.
  note_other_window();
  return control::parse_reply(*reply);
}

void RemoteBackend::note_other_window() {
  // Tokens are compared, not addresses, since a new window can take over the old port: same
  // address, other token.
  if (client_->window_token() == window_token_) return;
  // The first window found is no other one.
  if (window_address_.empty()) {
    window_token_ = client_->window_token();
    window_address_ = client_->address();
    return;
  }
  const std::string where =
      client_->address() == window_address_ ? "on the same port" : fmt::format("at {}", client_->address());
  notice_ = fmt::format(
      "the Varnell window at {} was closed; this call went to the window now running, {} (its workbooks "
      "are the ones open there)",
      window_address_, where);
  window_token_ = client_->window_token();
  window_address_ = client_->address();
}

core::Result<std::string> RemoteBackend::request_again(std::string_view method,
                                                       const std::string& params_text, std::string failure) {
  // A window that was not found through discovery is not swapped for another; its failure goes
  // back as it is.
  if (!follow_discovery_) return core::fail(std::move(failure));
  const std::string old_address = client_->address();
  core::Result<std::string> address = control::resolve_connect_target(config_, "auto");
  if (!address)
    return core::fail(
        fmt::format("the Varnell window at {} is gone ({}); {}", old_address, address.error(), kStartHint));
  // The same window that failed to answer may have run the request: it is
  // not sent twice. Its discovery file can outlive it for a moment.
  if (*address == old_address)
    return core::fail(fmt::format("{} (if the window was closed, {})", failure, kStartHint));
  auto client = connect_idle(config_, *address);
  if (!client)
    return core::fail(
        fmt::format("the Varnell window at {} is gone, and the one at {} cannot be reached ({}); {}",
                    old_address, *address, client.error(), kStartHint));
  // Replaced before the resend, so note_other_window sees the new token. If the resend fails, the
  // next request that succeeds still gives the notice.
  client_ = std::move(*client);
  return client_->request_line(method, params_text);
}

std::optional<std::string> RemoteBackend::take_notice() {
  // Moving from an optional leaves it holding an emptied text, so without the reset below the next
  // call would return a blank notice.
  std::optional<std::string> notice = std::move(notice_);
  notice_.reset();
  return notice;
}

// Connects at once and fails if that does not work; a RemoteBackend built from a config alone
// waits for its first request instead.
core::Result<std::shared_ptr<RemoteBackend>> remote_connect(const std::string& address,
                                                            const control::DiscoveryConfig& config,
                                                            bool follow_discovery) {
  auto client = control::ControlClient::connect(config, address);
  if (!client) return client.failure();
  return std::make_shared<RemoteBackend>(std::move(*client), follow_discovery, config);
}

}  // namespace mcp

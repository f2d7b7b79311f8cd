#pragma once

// The calling side of the local control channel: turning a target ("auto", a
// port, host:port) into an address, reading the discovery file, and one
// connection that sends request lines and reads reply lines.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>
#include "control/endpoint.h"

#include "core/result.h"

namespace control {

inline constexpr size_t kMaxReplyBytes = 268'435'456;
inline constexpr std::chrono::milliseconds kReplyWait{70'000};

// What a discovery file says, when it can be trusted: a regular file owned by
// this user with mode 0600, in a folder of mode 0700, naming a live pid.
struct Discovery {
  uint16_t port = 0;
  std::optional<std::string> token;
};

// The port of a discovery text: 1 to 10 digits after `"port"` and a colon,
// with a value from 1 to 65535.
std::optional<uint16_t> read_control_port_text(std::string_view text);
std::optional<Discovery> read_trusted_discovery(const std::string& folder);

// The trusted discovery file of this user's running window, or why there is
// none: "no Varnell window is running for this user (no control.json in
// {folder})". Nothing is ever sent without it: whatever else listens on a
// port of this machine may belong to another user.
core::Result<Discovery> find_own_window(const DiscoveryConfig& config);

// The token for a request to `port`: that of the trusted discovery file when
// it names this port; otherwise the failure, and nothing may be sent.
core::Result<std::optional<std::string>> token_for_port(const DiscoveryConfig& config, uint16_t port);

// The address of a target: "auto" (or nothing) is the port of the trusted
// discovery file; a port must be the port that file names (host:port is
// checked by ControlClient::connect, once the host is known to be local).
core::Result<std::string> resolve_connect_target(const DiscoveryConfig& config, std::string_view target);

// One exchange's failure, and whether the request can have reached the app.
struct ExchangeFailure {
  std::string message;
  bool may_have_run = false;
};

class ControlClient {
 public:
  // Connects at once, only to the port a trusted discovery file names, whose
  // token goes along with every request.
  static core::Result<ControlClient> connect(const DiscoveryConfig& config, std::string address);

  ControlClient(ControlClient&&) = default;
  ControlClient& operator=(ControlClient&&) = default;

  const std::string& address() const { return address_; }
  // Sends the request and returns the reply's result, or its error text. A
  // request is sent again, to the same address, on a new connection only
  // when it cannot have reached the app.
  core::Result<std::string> request_line(std::string_view method, std::string_view params_json);
  void set_reply_wait(std::chrono::milliseconds wait) { reply_wait_ = wait; }

 private:
  ControlClient(const DiscoveryConfig& config, std::string address)
      : config_(config), address_(std::move(address)) {}
  core::Result<void> open();
  std::optional<ExchangeFailure> exchange(const std::string& line, std::string& reply);

  DiscoveryConfig config_;
  std::string address_;
  Socket socket_;
  std::optional<std::string> token_;
  std::string buffer_;  // bytes read past the last reply line
  uint64_t next_id_ = 1;
  std::chrono::milliseconds reply_wait_ = kReplyWait;
};

// The result of a reply line: `result` when `ok` is true (null when absent),
// else the `error` text, else "unknown error".
core::Result<nlohmann::json> parse_reply(std::string_view line);

}  // namespace control

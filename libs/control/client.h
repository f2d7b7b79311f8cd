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
// this user with mode 0600, in a folder of mode 0700, naming a live process
// of this user. A pid may have been reused, so this alone never lets a
// client send anything: the listener must prove that it holds the token.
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

// How long a request that the app turned away unrun ("too many
// connections", or a connection closed before any reply) is tried again.
inline constexpr std::chrono::milliseconds kBusyWait{5'000};

// One exchange's failure, whether the request can have reached the app, and
// whether it is worth trying again a little later (the app was busy).
struct ExchangeFailure {
  std::string message;
  bool may_have_run = false;
  bool retry_later = false;
};

class ControlClient {
 public:
  // Connects at once, only to the port a trusted discovery file names, and
  // sends nothing but a challenge until the listener has proved that it holds
  // that file's token (control/proof.h); the token itself never travels.
  static core::Result<ControlClient> connect(const DiscoveryConfig& config, std::string address);

  ControlClient(ControlClient&&) = default;
  ControlClient& operator=(ControlClient&&) = default;

  const std::string& address() const { return address_; }
  // Sends the request and returns the reply line, or the failure. A request
  // is sent again, to the same address, on a new connection only when it
  // cannot have reached the app; one turned away by a busy app is tried
  // again with growing pauses for up to the busy wait.
  core::Result<std::string> request_line(std::string_view method, std::string_view params_json);
  void set_reply_wait_for_testing(std::chrono::milliseconds wait) { reply_wait_ = wait; }
  // A client that talks now and then (an MCP bridge) lets its connection go
  // after each reply, so that it holds none of the app's places while idle.
  void set_hold_connection(bool hold) { hold_connection_ = hold; }
  // The token of the window the last connection proved to be: a window
  // started again on the same port has another one.
  const std::optional<std::string>& window_token() const { return window_token_; }

 private:
  ControlClient(const DiscoveryConfig& config, std::string address)
      : config_(config), address_(std::move(address)) {}
  std::optional<ExchangeFailure> open();
  std::optional<ExchangeFailure> prove_listener(const std::string& token, uint16_t port);
  std::optional<ExchangeFailure> read_line(std::string& line, std::chrono::steady_clock::time_point deadline,
                                           size_t max_bytes);
  std::optional<ExchangeFailure> exchange(const std::string& line, std::string& reply);

  DiscoveryConfig config_;
  std::string address_;
  Socket socket_;
  std::string proof_line_;  // our answer to the app's challenge, sent before the next request
  std::string buffer_;      // bytes read past the last reply line
  uint64_t next_id_ = 1;
  std::chrono::milliseconds reply_wait_ = kReplyWait;
  bool hold_connection_ = true;
  std::optional<std::string> window_token_;
};

// The result of a reply line: `result` when `ok` is true (null when absent),
// else the `error` text, else "unknown error".
core::Result<nlohmann::json> parse_reply(std::string_view line);

}  // namespace control

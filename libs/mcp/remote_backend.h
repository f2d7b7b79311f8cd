#pragma once

// The backend that forwards every request to a running desktop window over
// the control channel.

#include <memory>
#include <optional>
#include <string>

#include "control/client.h"
#include "mcp/backend.h"

namespace mcp {

inline const control::DiscoveryConfig kDiscoveryConfig{};

class RemoteBackend final : public Backend {
 public:
  // `follow_discovery`: the window was found through discovery ("auto"), so
  // a window closed and started again is found the same way on the next
  // request, which is then sent to it.
  explicit RemoteBackend(control::ControlClient client, bool follow_discovery = false,
                         control::DiscoveryConfig config = kDiscoveryConfig)
      : client_(std::move(client)),
        config_(std::move(config)),
        follow_discovery_(follow_discovery),
        window_token_(client_->window_token()),
        window_address_(client_->address()) {}
  // No window is running yet: each request looks for one through the
  // user's discovery file, and answers how to start one until it is found.
  explicit RemoteBackend(control::DiscoveryConfig config)
      : config_(std::move(config)), follow_discovery_(true) {}

  core::Result<nlohmann::json> request(std::string_view method, const nlohmann::json& params) override;
  bool has_ui() const override { return true; }
  std::string description() const override;
  std::optional<std::string> take_notice() override;
  // Only once connected.
  control::ControlClient& client() { return *client_; }

 private:
  // The first window, once one runs; the failure says how to start it.
  core::Result<void> find_first_window();
  // The failure of a request that the window at the current address did not
  // answer, after looking for the window again when that is allowed.
  core::Result<std::string> request_again(std::string_view method, const std::string& params_text,
                                          std::string failure);
  // Whether the request that just went through reached another window than
  // the one before (closed and started again, perhaps on the same port); if
  // so, the notice says it.
  void note_other_window();

  std::optional<control::ControlClient> client_;
  control::DiscoveryConfig config_;
  bool follow_discovery_ = false;
  // The window the last request reached.
  std::optional<std::string> window_token_;
  std::string window_address_;
  std::optional<std::string> notice_;
};

core::Result<std::shared_ptr<RemoteBackend>> remote_connect(
    const std::string& address, const control::DiscoveryConfig& config = kDiscoveryConfig,
    bool follow_discovery = false);

}  // namespace mcp

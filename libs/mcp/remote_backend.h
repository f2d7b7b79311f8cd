#pragma once

// The backend that forwards every request to a running desktop window over
// the control channel.

#include <memory>

#include "control/client.h"
#include "mcp/backend.h"

namespace mcp {

inline const control::DiscoveryConfig kDiscoveryConfig{};

class RemoteBackend final : public Backend {
 public:
  explicit RemoteBackend(control::ControlClient client) : client_(std::move(client)) {}

  core::Result<nlohmann::json> request(std::string_view method, const nlohmann::json& params) override;
  bool has_ui() const override { return true; }
  std::string description() const override { return "connected to the Varnell app at " + client_.address(); }
  control::ControlClient& client() { return client_; }

 private:
  control::ControlClient client_;
};

core::Result<std::shared_ptr<RemoteBackend>> remote_connect(
    const std::string& address, const control::DiscoveryConfig& config = kDiscoveryConfig);

}  // namespace mcp

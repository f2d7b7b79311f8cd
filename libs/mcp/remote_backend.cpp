#include "mcp/remote_backend.h"

#include <nlohmann/json.hpp>

namespace mcp {

core::Result<nlohmann::json> RemoteBackend::request(std::string_view method, const nlohmann::json& params) {
  auto reply =
      client_.request_line(method, params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (!reply) return reply.failure();
  return control::parse_reply(*reply);
}

core::Result<std::shared_ptr<RemoteBackend>> remote_connect(const std::string& address,
                                                            const control::DiscoveryConfig& config) {
  auto client = control::ControlClient::connect(config, address);
  if (!client) return client.failure();
  return std::make_shared<RemoteBackend>(std::move(*client));
}

}  // namespace mcp

#pragma once

#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp/backend.h"

namespace mcp::testing {

// Records every request; answers from a queue of scripted replies, or
// echoes an empty object when the queue is empty.
class RecordingBackend final : public Backend {
 public:
  struct Sent {
    std::string method;
    nlohmann::json params;
  };

  core::Result<nlohmann::json> request(std::string_view method, const nlohmann::json& params) override {
    sent.push_back({std::string(method), params});
    if (replies.empty()) return nlohmann::json::object();
    core::Result<nlohmann::json> next = std::move(replies.front());
    replies.pop_front();
    return next;
  }
  bool has_ui() const override { return ui; }
  std::string description() const override { return "fake"; }

  std::vector<Sent> sent;
  std::deque<core::Result<nlohmann::json>> replies;
  bool ui = false;
};

}  // namespace mcp::testing

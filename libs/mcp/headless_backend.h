#pragma once

// The backend that owns an engine inside the console tool, with no window.

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "mcp/backend.h"

namespace mcp {

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(engine::Engine engine) : engine_(std::move(engine)) {}

  core::Result<nlohmann::json> request(std::string_view method, const nlohmann::json& params) override;
  bool has_ui() const override { return false; }
  std::string description() const override { return "headless (in-process engine, no window)"; }

  engine::Engine& engine() { return engine_; }

 private:
  engine::Engine engine_;
};

// One catalogue command run where no dialog can open; an engine error
// becomes its display text.
core::Result<nlohmann::json> headless_run_command(engine::Engine& engine, std::string_view id,
                                                  nlohmann::json params);

}  // namespace mcp

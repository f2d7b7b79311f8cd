#pragma once

// For tests and benchmarks that drive the engine by command id: the result
// of engine_execute with an error turned into its display text, which is
// what a failed expectation should print.

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "engine/engine_error.h"
#include "engine/execution.h"

namespace engine {

inline core::Result<nlohmann::json> engine_execute_text(Engine& engine, std::string_view id,
                                                        nlohmann::json params) {
  CommandResult result = engine_execute(engine, id, std::move(params));
  if (!result) return core::fail(engine_error_display(result.error()));
  return std::move(result).value();
}

}  // namespace engine

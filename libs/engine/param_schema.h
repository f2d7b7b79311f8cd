#pragma once

// The parameters a command accepts, checked before its handler runs, so that
// a misspelled key or a count out of range is refused rather than silently
// ignored while the command reports success.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/engine_error.h"

namespace engine {

// A member holding a count: a whole number from 0 to `max`.
inline constexpr uint64_t kAnyWholeNumber = UINT64_MAX;
struct CountParam {
  std::string_view key;
  uint64_t max;
};

struct ParamSchema {
  // Every key the command reads, aliases included, in the order messages
  // list them.
  std::span<const std::string_view> keys;
  std::span<const CountParam> counts;
};

// The schema of the command, or null for one whose parameters are not
// checked here (its handler reads what it knows and ignores the rest).
const ParamSchema* param_schema_for(std::string_view id);

// InvalidParams with the command id as subject: "unknown parameter `{key}`;
// expected one of: {keys}" or "`{key}` must be a whole number from 0 to
// {max}" ("(0 or more)" for kAnyWholeNumber), or "`range` must be a text
// (A1 reference)" for a target of another
// type. Parameters that are not an object hold no members to check; a null
// member is an absent one.
std::optional<EngineError> check_params(std::string_view id, const ParamSchema& schema,
                                        const nlohmann::json& params);

}  // namespace engine

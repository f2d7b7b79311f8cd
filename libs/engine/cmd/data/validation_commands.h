#pragma once

// The validation commands: data.validation, data.validate and
// data.circleInvalid.

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

CommandResult cmd_data_validation(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_validate(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_circle_invalid(Engine& engine, const nlohmann::json& params);

}  // namespace engine

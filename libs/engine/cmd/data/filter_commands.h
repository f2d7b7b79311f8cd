#pragma once

// The AutoFilter commands: data.filter, data.filterBy, data.clearFilter and
// data.reapply.

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

CommandResult cmd_data_filter(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_filter_by(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_clear_filter(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_reapply(Engine& engine, const nlohmann::json& params);

}  // namespace engine

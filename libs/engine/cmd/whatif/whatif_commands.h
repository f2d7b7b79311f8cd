#pragma once

// The what-if family: goal seek and data tables.

#include <span>

#include "engine/catalogue.h"

namespace engine {

std::span<const HandlerBinding> whatif_handlers();

CommandResult cmd_goal_seek(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_table(Engine& engine, const nlohmann::json& params);

}  // namespace engine

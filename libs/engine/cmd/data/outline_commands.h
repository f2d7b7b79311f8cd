/*
 * Each handler turns JSON parameters into one edit of the active sheet's outline and answers null
 * or an error; the forward declarations suffice because parameters are passed by reference.
 */
#pragma once

// The outline commands: data.group, data.ungroup, data.hideDetail,
// data.showDetail and data.showLevels.

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

CommandResult cmd_data_group(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_ungroup(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_hide_detail(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_show_detail(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_show_levels(Engine& engine, const nlohmann::json& params);

}  // namespace engine

#pragma once

// The arrange commands of the active sheet's floating objects: stacking
// order, the selection pane's listing, alignment and rotation.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

CommandResult cmd_arrange_bring_forward(Engine& engine, const nlohmann::json& params);
CommandResult cmd_arrange_send_backward(Engine& engine, const nlohmann::json& params);
CommandResult cmd_arrange_selection_pane(Engine& engine, const nlohmann::json& params);
CommandResult cmd_arrange_align(Engine& engine, const nlohmann::json& params);
CommandResult cmd_arrange_group(Engine& engine, const nlohmann::json& params);
CommandResult cmd_arrange_rotate(Engine& engine, const nlohmann::json& params);

std::span<const HandlerBinding> arrange_handlers();

}  // namespace engine

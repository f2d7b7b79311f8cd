#pragma once

// Placing a floating object of the active sheet, found by kind and id:
// moving, resizing, rotating and flipping it, deleting it, and choosing how
// it follows the cells under it.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

CommandResult cmd_object_move(Engine& engine, const nlohmann::json& params);
CommandResult cmd_object_delete(Engine& engine, const nlohmann::json& params);
CommandResult cmd_object_set_anchor_mode(Engine& engine, const nlohmann::json& params);

std::span<const HandlerBinding> object_handlers();

}  // namespace engine

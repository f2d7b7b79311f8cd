#pragma once

// Turning cells into checkboxes: each cell of the target ranges gets the
// checkbox form of its effective style, and an empty cell starts unticked.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

// {range | cell, sheet?}: one undo step; a range of more than 100,000
// positions refuses the whole command.
CommandResult cmd_insert_checkbox(Engine& engine, const nlohmann::json& params);

std::span<const HandlerBinding> checkbox_insert_handlers();

}  // namespace engine

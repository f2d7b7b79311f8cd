#pragma once

// Pictures: floating over the cells, or shown inside one cell.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

// {placement?, base64? | path?, mime?, at?, width?, height?, mode?, alt?}.
// Without a source, asks the interface to open its picture dialog.
CommandResult cmd_insert_picture(Engine& engine, const nlohmann::json& params);

std::span<const HandlerBinding> picture_handlers();

}  // namespace engine

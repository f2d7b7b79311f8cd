#pragma once

// Pictures: floating over the cells, or shown inside one cell.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// {placement?, base64? | path?, mime?, at?, width?, height?, mode?, alt?}.
// Without a source, asks the interface to open its picture dialog.
CommandResult cmd_insert_picture(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kInsertPicture;
}  // namespace commands

}  // namespace engine

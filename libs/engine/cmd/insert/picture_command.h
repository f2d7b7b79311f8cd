#pragma once

// Pictures: floating over the cells, or shown inside one cell.

#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// {placement?, base64? | path?, mime?, at?, width?, height?, mode?, alt?}.
// Without a source, asks the interface to open its picture dialog.
CommandResult cmd_insert_picture(Engine& engine, const nlohmann::json& params);
// The same for the command `id`, whose name its errors carry; a floating
// picture that `replaces_background` takes the place of the sheet's
// background picture in the same change.
CommandResult insert_picture(Engine& engine, const nlohmann::json& params, std::string_view id,
                             bool replaces_background);

namespace commands {
extern const CommandDef kInsertPicture;
}  // namespace commands

}  // namespace engine

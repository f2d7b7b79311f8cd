#pragma once

// options.standardFont: the font name and size of new workbooks.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// {name?, size?}: a name that is not blank after trimming replaces the font;
// a size must be a number from 1 to 409. Returns the {name, size} that new
// workbooks now get. A refused size changes nothing.
CommandResult cmd_options_standard_font(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kOptionsStandardFont;
}  // namespace commands

}  // namespace engine

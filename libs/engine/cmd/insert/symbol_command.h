#pragma once

// Appending a character (or any text) to the active cell's input, as a
// symbol picker does, through the ordinary cell-entry command.

#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// Well-formed UTF-8 holding no surrogate and no U+0000.
bool is_enterable_symbol_text(std::string_view text);

// {char?}: the result of cell.set on the active cell.
CommandResult cmd_insert_symbol(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kInsertSymbol;
}  // namespace commands

}  // namespace engine

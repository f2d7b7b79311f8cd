#pragma once

// A sheet's background: a picture anchored at A1 whose alternative text is
// exactly "Sheet background". Setting one inserts such a picture; clearing
// removes every one of them.

#include <cstddef>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// pageLayout.background {path | base64, ... | clear: true}.
CommandResult cmd_page_background(Engine& engine, const nlohmann::json& params);

// Removes the sheet's background pictures, keeping the others in order.
CommandResult run_edit_page_background(Engine& engine, size_t sheet_index);

namespace commands {
extern const CommandDef kPageLayoutBackground;
}  // namespace commands

}  // namespace engine

#pragma once

// The interface-level commands that only the desktop window runs (themes,
// language, File screen, printing, regional settings), listed beside the
// engine's catalogue for control clients. Each is a command definition of
// the engine's kind without an engine handler: the window runs it.

#include <nlohmann/json_fwd.hpp>

#include <span>
#include <string_view>

#include "engine/command_def.h"

namespace ui {

using InterfaceCommand = engine::CommandDef;

std::span<const InterfaceCommand* const> interface_commands();
// {"id", "label", "params", "shortcut" (null without one), "enabled": true, "ui": true}
nlohmann::json interface_command_entry(const InterfaceCommand& command);

}  // namespace ui

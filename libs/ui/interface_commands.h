#pragma once

// The interface-level commands that only the desktop window runs (themes,
// language, File screen, printing, regional settings), listed beside the
// engine's catalogue for control clients.

#include <nlohmann/json_fwd.hpp>

#include <span>
#include <string_view>

namespace ui {

struct InterfaceCommand {
  std::string_view id;
  std::string_view label;
  std::string_view params;  // the parameter text, may be empty
};

std::span<const InterfaceCommand> interface_commands();
// {"id", "label", "params", "enabled": true, "ui": true}
nlohmann::json interface_command_entry(const InterfaceCommand& command);

}  // namespace ui

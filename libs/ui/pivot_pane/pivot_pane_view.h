#pragma once

// What the PivotTable field pane reads and writes of the window: the engine
// it asks for the field list, the interface language, the message box that
// shows a refused change, and the command runner.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "ui/command_runner.h"

namespace desktop {
enum class Language : uint8_t;
}
namespace engine {
struct Engine;
}

namespace ui {

struct PivotPaneView {
  engine::Engine& engine;
  desktop::Language language;
  std::optional<std::pair<std::string, std::string>>& message_box;  // (title, text)
  CommandRunner commands;
};

}  // namespace ui

#pragma once

// What the pages of the File screen read and write of the window: the
// engine, the settings that outlive a run (language, recent files, saving),
// the host's save and print routes, the printers and the Print page's
// choices, the message box, the command observer the preview reports to,
// and the command runner.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/command_runner.h"

namespace desktop {
enum class Language : uint8_t;
struct HostCallbacks;
struct UiState;
}  // namespace desktop
namespace engine {
struct Engine;
}

namespace ui {

struct PrintState;

struct FileScreenView {
  engine::Engine& engine;
  desktop::UiState& settings;
  const desktop::HostCallbacks& host;
  PrintState& print;
  std::optional<std::pair<std::string, std::string>>& message_box;  // (title, text)
  const std::function<void(std::string_view id, const nlohmann::json& params)>& command_observer;
  CommandRunner commands;
};

}  // namespace ui

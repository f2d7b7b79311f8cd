#pragma once

// What a command shows on screen besides the workbook it changed: the place
// it selected is scrolled into view, the arrows it traced and the invalid
// cells it found are drawn. Every
// road into the interface's command route (ribbon, key tips, dialogs, the
// control channel) gets the same, because the route does it and not the
// control that ran the command.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/catalogue.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "ui/gui_state.h"

namespace ui {

// The active document's place before a command runs.
struct ShownPlace {
  uint64_t document = 0;
  size_t sheet = 0;
  engine::Selection selection;
};
std::optional<ShownPlace> shown_place(const engine::Engine& engine);

// After `id` ran with `result`: asks the grid to reveal a selection the
// command moved (on the same sheet, or by a command that does more than
// switch sheets, which keep where each sheet was scrolled), and keeps or
// clears the trace arrows, and circles the cells Circle Invalid Data found.
void show_command_on_screen(GuiState& state, std::string_view id, const std::optional<ShownPlace>& before,
                            const engine::CommandResult& result);

}  // namespace ui

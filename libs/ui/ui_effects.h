#pragma once

// Performing what engine handlers queued for the interface (dialogs,
// messages, the cell editor, links), and opening dialogs by id.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/engine.h"
#include "ui/gui_state.h"

namespace ui {

// Takes the whole queue out of the engine and performs it in order; effects
// queued meanwhile wait for the next call.
void apply_ui_effects(GuiState& state);

// What the effects queued from `queued_before` on ask of the route of the
// interface's own command; apply_ui_effects leaves these alone, so a command
// run straight into the engine (a script, the control channel) asks nothing.
struct RouteFollowUps {
  std::optional<uint32_t> select_chart;
  std::optional<engine::UiEffect::Kind> clipboard;  // Copied or Cut
  bool save_pdf = false;
};
RouteFollowUps route_follow_ups(const engine::Engine& engine, size_t queued_before);

// "open" and "saveAs" ask the host's pickers, "options" and "backstage" open
// the File screen, "saveChanges" starts closing the active document; the
// dialog host opens any other id (none in this build: it is logged).
void open_dialog(GuiState& state, std::string_view id, const nlohmann::json& params);

}  // namespace ui

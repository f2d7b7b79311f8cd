#pragma once

// Commands run frame after frame by one gesture (a slider or a number being
// dragged or typed) leave one undo entry: the run that folds them is kept in
// the toolkit's memory under the gesture's id until the gesture ends.

#include <nlohmann/json_fwd.hpp>

#include <string_view>

#include "engine/catalogue.h"
#include "toolkit/context.h"
#include "ui/gui_state.h"

namespace ui {

// Runs the command straight in the engine, as part of the gesture `run_id`.
engine::CommandResult run_in_gesture(GuiState& state, tk::Context& ctx, tk::Id run_id, std::string_view id,
                                     nlohmann::json params);
// The gesture is over: the next command starts a new undo entry.
void end_gesture(tk::Context& ctx, tk::Id run_id);

}  // namespace ui

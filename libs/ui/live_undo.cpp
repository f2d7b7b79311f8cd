/*
 * Folds the undo entries of a gesture's commands into one. run_in_gesture notes an undo run before
 * the first command, folds after each one and keeps the run in temporary memory until end_gesture
 * removes it.
 */
#include "ui/live_undo.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/undo.h"
#include "ui/command_port.h"

namespace ui {
engine::CommandResult run_in_gesture(GuiState& state, tk::Context& ctx, tk::Id run_id, std::string_view id,
                                     nlohmann::json params) {
  engine::Document* doc = engine::active_document_or_null(state.engine);
  std::optional<engine::LiveUndoRun> run =
      ctx.data().get_temp<std::optional<engine::LiveUndoRun>>(run_id).value_or(std::nullopt);
  if (doc && (!run || run->document != doc->id)) run = engine::live_undo_run(*doc);
  engine::CommandResult result = port_run(state.engine, id, std::move(params));
  // Fetched again because the command may have changed the active document; a run is folded only
  // in its own.
  doc = engine::active_document_or_null(state.engine);
  if (doc && run && run->document == doc->id) engine::coalesce_live_undo(*doc, *run);
  ctx.data().insert_temp(run_id, run);
  return result;
}

void end_gesture(tk::Context& ctx, tk::Id run_id) {
  ctx.data().remove<std::optional<engine::LiveUndoRun>>(run_id);
}

}  // namespace ui

#pragma once

// What a panel, dialog or tab may do to the rest of the program: run a
// command as the user's own action, open a dialog, put a copy on the
// clipboard, show a failure. It is all they get of the window's state, so a
// panel cannot reach into another one and its header needs none of them.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/result.h"
#include "engine/catalogue.h"
#include "engine/engine_error.h"

namespace tk {
class Context;
struct Id;
}  // namespace tk

namespace ui {

namespace grid {
struct GridHost;
}
struct GuiState;
enum class BackstagePage : uint8_t;

class CommandRunner {
 public:
  explicit CommandRunner(GuiState& state) : state_(&state) {}

  // Fire and forget: a failure is shown to the user.
  void run(std::string_view id, nlohmann::json params) const;
  // The result for callers that react to it, the failure as its text.
  core::Result<nlohmann::json> execute(std::string_view id, nlohmann::json params) const;
  // The same with the failure kept typed, for callers that show it.
  engine::CommandResult run_typed(std::string_view id, nlohmann::json params) const;

  void open_dialog(std::string_view id, const nlohmann::json& params) const;
  // "edit.copy" or "edit.cut" through the system clipboard.
  void copy_to_clipboard(std::string_view id) const;
  void show_error(const engine::EngineError& error) const;
  void show_error(std::string_view error) const;

  // The system clipboard pasted at the selection.
  void paste() const;
  // Selects a chart on the grid (none: the selection goes back to cells).
  void select_chart(std::optional<uint32_t> chart) const;
  void open_backstage(BackstagePage page) const;
  core::Result<nlohmann::json> submit_print_job(nlohmann::json params) const;
  // Runs a command as one step of a drag, undone as one (live_undo.h).
  engine::CommandResult run_in_gesture(tk::Context& ctx, tk::Id run_id, std::string_view id,
                                       nlohmann::json params) const;
  // What the window lends the grid, for a control that commits or starts
  // the cell editor or draws a part of the grid.
  grid::GridHost grid_host() const;

 private:
  GuiState* state_;
};

}  // namespace ui

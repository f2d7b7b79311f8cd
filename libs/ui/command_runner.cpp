#include "ui/command_runner.h"

#include <nlohmann/json.hpp>

#include "ui/chart_selection.h"
#include "ui/clipboard.h"
#include "ui/command_routing.h"
#include "ui/frame_passes.h"
#include "ui/grid/grid_state.h"
#include "ui/live_undo.h"
#include "ui/ui_effects.h"

namespace ui {

void CommandRunner::run(std::string_view id, nlohmann::json params) const {
  run_command(*state_, id, std::move(params));
}

core::Result<nlohmann::json> CommandRunner::execute(std::string_view id, nlohmann::json params) const {
  return execute_gui_command(*state_, id, std::move(params));
}

engine::CommandResult CommandRunner::run_typed(std::string_view id, nlohmann::json params) const {
  return run_gui_command(*state_, id, std::move(params));
}

void CommandRunner::open_dialog(std::string_view id, const nlohmann::json& params) const {
  ui::open_dialog(*state_, id, params);
}

void CommandRunner::copy_to_clipboard(std::string_view id) const { ui::copy_to_clipboard(*state_, id); }

void CommandRunner::show_error(const engine::EngineError& error) const { show_command_error(*state_, error); }

void CommandRunner::show_error(std::string_view error) const { show_command_error(*state_, error); }

void CommandRunner::paste() const { paste_clipboard(*state_); }

void CommandRunner::select_chart(std::optional<uint32_t> chart) const { ui::select_chart(*state_, chart); }

void CommandRunner::open_backstage(BackstagePage page) const { open_backstage_page(*state_, page); }

core::Result<nlohmann::json> CommandRunner::submit_print_job(nlohmann::json params) const {
  return ui::submit_print_job(*state_, std::move(params));
}

engine::CommandResult CommandRunner::run_in_gesture(tk::Context& ctx, tk::Id run_id, std::string_view id,
                                                    nlohmann::json params) const {
  return ui::run_in_gesture(*state_, ctx, run_id, id, std::move(params));
}

grid::GridHost CommandRunner::grid_host() const { return ui::grid_host(*state_); }

}  // namespace ui

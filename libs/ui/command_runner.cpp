/*
 * Carries out what panels, dialogs and tabs ask of the window by forwarding each request to
 * functions that work on the shared GuiState. Two gates can stand in front of that: refusal checks
 * the target of a pending action, and behind_object lets the selected object take a request meant
 * for the cells. Where a method uses both, refusal comes first, so the object is not touched for a
 * target that has moved. A runner is a small value holding a pointer to the state, so the state
 * must outlive every copy, and the builder methods return altered copies.
 */
#include "ui/command_runner.h"

#include <nlohmann/json.hpp>

#include "desktop/file_pick.h"
#include "engine/document.h"
#include "ui/cells_behind_object.h"
#include "ui/chart_selection.h"
#include "ui/clipboard.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/documents.h"
#include "ui/file_picks.h"
#include "ui/frame_passes.h"
#include "ui/grid/editor.h"
#include "ui/grid/grid_state.h"
#include "ui/live_undo.h"
#include "ui/running_save.h"
#include "ui/ui_effects.h"

namespace ui {

// The other settings are carried over, so the builders can be chained in any order. Passing none
// takes an earlier binding off the copy.
CommandRunner CommandRunner::bound_to(std::optional<PendingTarget> target) const {
  CommandRunner bound = *this;
  bound.target_ = std::move(target);
  return bound;
}

// The pointer is kept, so the bool must outlive this runner and the copies made from it. refusal
// only sets it to true; a caller that reuses the flag has to clear it first.
CommandRunner CommandRunner::noting_refusals(bool* refused) const {
  CommandRunner noting = *this;
  noting.refused_ = refused;
  return noting;
}

CommandRunner CommandRunner::sparing_cells_behind_object() const {
  CommandRunner sparing = *this;
  sparing.spares_cells_behind_object_ = true;
  return sparing;
}

// The two layers of the result answer different questions: an empty optional leaves the target to
// the cells, while a filled one means the matter is settled, with success or an error inside.
// Params are only read, so after an empty answer the caller can still move them into the normal
// command.
std::optional<engine::CommandResult> CommandRunner::behind_object(std::string_view target,
                                                                  const nlohmann::json& params) const {
  if (!spares_cells_behind_object_) return std::nullopt;
  std::optional<ObjectAnswer> answer =
      answer_behind_object(state_->engine, state_->grid.selected_object, target, params);
  if (!answer) return std::nullopt;
  switch (answer->kind) {
    case ObjectAnswer::Kind::Command:
      return run_gui_command(*state_, answer->command, std::move(answer->params));
    case ObjectAnswer::Kind::Format:
      open_selected_object_format(*state_);
      // Opening the pane yields no data, so a null JSON value stands for success and keeps the
      // caller from going on to the cells.
      return engine::CommandResult(nlohmann::json());
    case ObjectAnswer::Kind::Refused:
      break;
  }
  // Only a refusal gets here. The prefix is 7 characters long, so "dialog:sort" is reported as
  // "sort", while a plain command id stays as it is.
  std::string_view id = target;
  if (id.starts_with("dialog:")) id.remove_prefix(7);
  return engine::CommandResult(engine::unavailable_error(id, kObjectSelectedReason));
}

// True after a failure too, since a refused target must not fall through to the cells.
bool CommandRunner::taken_by_object(std::string_view target, const nlohmann::json& params) const {
  std::optional<engine::CommandResult> done = behind_object(target, params);
  if (done && !*done) show_error(done->error());
  return done.has_value();
}

// Works out the answer without carrying it out, unlike taken_by_object, so asking has no command
// run or pane opened. No parameters are known at this point, hence the empty object.
bool CommandRunner::refuses_behind_object(std::string_view target) const {
  if (!spares_cells_behind_object_) return false;
  const std::optional<ObjectAnswer> answer =
      answer_behind_object(state_->engine, state_->grid.selected_object, target, nlohmann::json::object());
  return answer && answer->kind == ObjectAnswer::Kind::Refused;
}

std::optional<engine::EngineError> CommandRunner::refusal(std::string_view id) const {
  // An unbound runner passes everything. On a bound one a named command is checked only if
  // acts_on_active_document says so, while an empty id goes straight to the target check.
  if (!target_ || (!id.empty() && !acts_on_active_document(id))) return std::nullopt;
  std::optional<engine::EngineError> refused = target_moved(state_->engine, *target_);
  if (refused && refused_) *refused_ = true;
  return refused;
}

void CommandRunner::run(std::string_view id, nlohmann::json params) const {
  if (std::optional<engine::EngineError> refused = refusal(id)) return show_error(*refused);
  if (taken_by_object(id, params)) return;
  run_command(*state_, id, std::move(params));
}

core::Result<nlohmann::json> CommandRunner::execute(std::string_view id, nlohmann::json params) const {
  return with_error_text(run_typed(id, std::move(params)));
}

engine::CommandResult CommandRunner::run_typed(std::string_view id, nlohmann::json params) const {
  if (std::optional<engine::EngineError> refused = refusal(id)) return std::move(*refused);
  // Has to stay between the refusal check and the normal run, because the object's answer may
  // itself run a command. Its params are still whole afterwards, so they can be moved on the next
  // line.
  if (std::optional<engine::CommandResult> done = behind_object(id, params)) return std::move(*done);
  return run_gui_command(*state_, id, std::move(params));
}

namespace {

// Runs `start(done)`, which writes a file as a save does. Most writes land
// within the call, whose caller then shows the answer; one that runs on
// lands as the person's own save does.
std::optional<engine::CommandResult> write_landing_here(GuiState& state, bool closes_file_screen,
                                                        const std::function<void(JobDone)>& start) {
  // The slot is shared with the callback, because a write that runs on may still hold the callback
  // after this function has returned.
  auto landed = std::make_shared<std::optional<engine::CommandResult>>();
  start([landed](GuiState&, engine::CommandResult result) { *landed = std::move(result); });
  if (*landed) return std::move(*landed);
  if (state.running_save) {
    // From here on nobody reads the slot, so the callback is dropped, and the choice about the
    // File screen travels with the running save instead.
    state.running_save->done = {};
    state.running_save->closes_file_screen = closes_file_screen;
  }
  return std::nullopt;
}

}  // namespace

std::optional<engine::CommandResult> CommandRunner::run_writing(std::string_view id, nlohmann::json params,
                                                                bool closes_file_screen,
                                                                bool refuse_existing) const {
  if (std::optional<engine::EngineError> refused = refusal(id))
    return engine::CommandResult(std::move(*refused));
  // The lambda is called exactly once, before write_landing_here returns, which is why it may
  // capture by reference and move the params out.
  std::optional<engine::CommandResult> landed =
      write_landing_here(*state_, closes_file_screen, [&](JobDone done) {
        (void)run_save_command(*state_, id, std::move(params), std::move(done), refuse_existing);
      });
  // Only an export that ended within the call gets its notice here; for one still running, landed
  // is empty.
  if (landed && id == "file.exportPdf") show_pdf_notice(*state_, *landed);
  return landed;
}

std::optional<engine::CommandResult> CommandRunner::write_copy(std::string path,
                                                               engine::FileFormat format) const {
  // A copy has no command id, so the empty id makes a bound runner check its target
  // unconditionally. This comes before the lookup below, which takes whichever document is active
  // now.
  if (std::optional<engine::EngineError> refused = refusal({}))
    return engine::CommandResult(std::move(*refused));
  const engine::Document* doc = engine::active_document_or_null(state_->engine);
  if (!doc) return engine::CommandResult(engine::no_workbook_error());
  engine::SavePlan plan = engine::copy_save_plan(*doc, std::move(path), format);
  return write_landing_here(
      *state_, false, [&](JobDone done) { (void)run_save_plan(*state_, std::move(plan), std::move(done)); });
}

// The bound target is checked again at each step, so a gesture stops taking effect once its target
// has moved. The selected object is not consulted here.
engine::CommandResult CommandRunner::run_in_gesture(tk::Context& ctx, tk::Id run_id, std::string_view id,
                                                    nlohmann::json params) const {
  if (std::optional<engine::EngineError> refused = refusal(id)) return std::move(*refused);
  return ui::run_in_gesture(*state_, ctx, run_id, id, std::move(params));
}

void CommandRunner::open_dialog(std::string_view id, const nlohmann::json& params) const {
  // A dialog opened from a pending action is for that action's target.
  if (std::optional<engine::EngineError> refused = refusal({})) return show_error(*refused);
  if (taken_by_object("dialog:" + std::string(id), params)) return;
  ui::open_dialog(*state_, id, params);
}

void CommandRunner::copy_to_clipboard(std::string_view id) const {
  if (taken_by_object(id, nlohmann::json::object())) return;
  ui::copy_to_clipboard(*state_, id);
}

bool CommandRunner::ask_to_replace_data(std::string_view id, const nlohmann::json& params,
                                        const engine::EngineError& error) const {
  return ui::ask_to_replace_data(*state_, id, params, error);
}

void CommandRunner::show_error(const engine::EngineError& error) const { show_command_error(*state_, error); }

void CommandRunner::show_error(std::string_view error) const { show_command_error(*state_, error); }

// Replaces whatever notice the state holds at the moment.
void CommandRunner::show_warning(std::string text) const {
  state_->notice = Notice{std::move(text), NoticeKind::Warning, std::nullopt};
}

bool CommandRunner::commit_cell_edit() const {
  if (!state_->grid.edit) return true;
  grid::GridHost host = ui::grid_host(*state_);
  return grid::commit_cell_edit(state_->grid, host, 0, 0, false, false);
}

void CommandRunner::begin_cell_edit(std::string text) const {
  grid::GridHost host = ui::grid_host(*state_);
  grid::begin_cell_edit(state_->grid, host, std::move(text), false);
}

void CommandRunner::select_chart(std::optional<uint32_t> chart) const { ui::select_chart(*state_, chart); }

// An unbound runner hands the callback back untouched. Otherwise the target is copied into the
// wrapper, which therefore does not depend on this runner still existing.
PickThen CommandRunner::bound_answer(PickThen then) const {
  if (!target_) return then;
  // The picker's answer comes frames later, when another caller may have
  // closed or left the workbook that asked.
  return [target = *target_, then = std::move(then)](GuiState& s, std::optional<std::string> picked) {
    // A cancelled pick goes through unchecked, so the callback still hears of it. With a path,
    // target_moved is called directly and not through refusal, so the noting flag, whose owner may
    // be gone by now, is left alone.
    if (picked)
      if (std::optional<engine::EngineError> refused = target_moved(s.engine, target))
        return show_command_error(s, *refused);
    then(s, std::move(picked));
  };
}

void CommandRunner::await_pick(desktop::FilePickPtr pick, const PickThen& then) const {
  // After a refusal here the callback is not called at all, not even with an empty path.
  if (std::optional<engine::EngineError> refused = refusal({})) return show_error(*refused);
  ui::await_pick(*state_, std::move(pick), bound_answer(then));
}

void CommandRunner::store_scroll_positions() const {
  grid::store_scroll_positions(state_->grid, state_->engine);
}

void CommandRunner::confirm_close(uint64_t document_id, uint8_t answer) const {
  ui::confirm_close(*state_, document_id, answer);
}

void CommandRunner::open_file(const std::string& path) const { open_file_path(*state_, path); }

std::optional<desktop::PickAnswer> CommandRunner::start_pick(desktop::FilePickPtr pick,
                                                             PickThen later) const {
  // A picker asked for a workbook already closed or left would be answered for nothing.
  if (std::optional<engine::EngineError> refused = refusal({})) {
    // The empty result looks the same as an answer still to come, but here the later callback is
    // dropped and will not run.
    show_error(*refused);
    return std::nullopt;
  }
  return ui::start_pick(*state_, std::move(pick), bound_answer(std::move(later)));
}

void CommandRunner::paste() const {
  if (taken_by_object("edit.paste", nlohmann::json::object())) return;
  paste_clipboard(*state_);
}

void CommandRunner::open_backstage(BackstagePage page) const { open_backstage_page(*state_, page); }

core::Result<nlohmann::json> CommandRunner::submit_print_job(nlohmann::json params) const {
  if (std::optional<engine::EngineError> refused = refusal({})) return with_error_text(std::move(*refused));
  return ui::submit_print_job(*state_, std::move(params));
}

grid::GridHost CommandRunner::grid_host() const { return ui::grid_host(*state_); }

}  // namespace ui

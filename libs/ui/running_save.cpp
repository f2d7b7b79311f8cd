#include "ui/running_save.h"

#include "engine/cmd/file/read_job.h"
#include "engine/file/file_write.h"
#include "toolkit/context.h"
#include "ui/command_routing.h"
#include "ui/documents.h"
#include "ui/gui_state.h"
#include "ui/running_read.h"
#include "ui/ui_effects.h"

namespace ui {

namespace {

// A workbook saved under a name now lives there: the File screen lists it
// among the recent files, as it lists a file opened. A copy or an export
// leaves the document where it was.
void remember_saved_path(GuiState& state, const engine::SavePlan& plan) {
  if (plan.copy || plan.pdf) return;
  for (const engine::Document& doc : state.engine.documents) {
    if (doc.id != plan.document_id) continue;
    if (doc.path) remember_recent(state.ui, doc.path->string());
    return;
  }
}

void land_save(GuiState& state, const engine::SavePlan& plan, SaveOutcome outcome, bool closes_file_screen,
               const JobDone& done) {
  if (toast_shows_disk_wait(state)) state.toast.reset();
  engine::CommandResult result = engine::finish_save(state.engine, plan, std::move(outcome));
  if (result) remember_saved_path(state, plan);
  if (done) return done(state, std::move(result));
  if (plan.pdf) show_pdf_notice(state, result);
  apply_ui_effects(state);
  if (!result) return show_save_error(state, result.error());
  if (closes_file_screen) state.backstage.reset();
}

// Ends the running save once its thread has answered.
bool collect_save(GuiState& state) {
  RunningSave& running = *state.running_save;
  std::optional<SaveOutcome> outcome =
      disk_job_answer(running.job, SaveOutcome(engine::failed_error("the save ended without an answer")));
  if (!outcome) return false;
  RunningSave ended = std::move(running);
  state.running_save.reset();
  land_save(state, ended.plan, std::move(*outcome), ended.closes_file_screen, ended.done);
  return true;
}

engine::CommandResult still_saving(const GuiState& state) {
  const std::string& target =
      state.running_save ? state.running_save->plan.target : state.autosave->plan.target;
  return engine::failed_error("Still saving " + target + "; save again once it ends.");
}

}  // namespace

bool make_way_for_save(GuiState& state) {
  if (state.running_save) return false;
  if (state.autosave && state.autosave->job.stop->stop()) state.autosave.reset();
  return !state.autosave;
}

void start_running_save(GuiState& state, engine::SavePlan plan, JobDone done) {
  const double started = now_ms();
  std::optional<DiskJob<SaveOutcome>> job = start_disk_job<SaveOutcome>(
      "save", [plan](engine::StopSwitch* stop) { return engine::save_to_disk(plan, stop); }, started);
  if (!job) {
    SaveOutcome outcome = engine::save_to_disk(plan);
    return land_save(state, plan, std::move(outcome), false, done);
  }
  state.running_save = RunningSave{std::move(*job), std::move(plan), false, std::move(done)};
  wait_in_frame(state, collect_save, started);
}

std::optional<engine::CommandResult> run_save_plan(GuiState& state, engine::SavePlan plan, JobDone done) {
  if (!make_way_for_save(state)) return refuse_while_busy(state, done, still_saving(state));
  start_running_save(state, std::move(plan), std::move(done));
  return std::nullopt;
}

std::optional<engine::CommandResult> run_save_command(GuiState& state, std::string_view id,
                                                      nlohmann::json params, JobDone done,
                                                      bool refuse_existing) {
  if (!make_way_for_save(state)) return refuse_while_busy(state, done, still_saving(state));
  // The disk steps leave the frame; the rest of the command (what to save, a
  // dialog asked for, a refusal) runs as any command does.
  return run_handing_over<engine::SavePlan>(
      state, id, std::move(params), std::move(done),
      [refuse_existing](GuiState& s, engine::SavePlan plan, JobDone then) {
        plan.refuse_existing = refuse_existing;
        start_running_save(s, std::move(plan), std::move(then));
      });
}

bool has_disk_steps(std::string_view id, const nlohmann::json& params) {
  return engine::writes_through_save_job(id) || engine::command_reads_file(id, params);
}

std::optional<engine::CommandResult> run_command_off_frame(GuiState& state, std::string_view id,
                                                           nlohmann::json params, JobDone done) {
  if (engine::writes_through_save_job(id))
    return run_save_command(state, id, std::move(params), std::move(done));
  if (engine::command_reads_file(id, params))
    return run_read_command(state, id, std::move(params), std::move(done));
  return answer_or_hand_on(state, done, run_gui_command(state, id, std::move(params)));
}

std::optional<double> running_save_step(GuiState& state, tk::Context& ctx) {
  return disk_job_step(
      state, ctx, state.running_save, collect_save, {"Saving", "saved"},
      [](const RunningSave& running) -> const std::string& { return running.plan.target; },
      engine::save_stopped_error);
}

}  // namespace ui

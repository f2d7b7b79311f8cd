#include "ui/running_save.h"

#include <chrono>
#include <thread>

#include "engine/file/file_write.h"
#include "toolkit/context.h"
#include "ui/command_routing.h"
#include "ui/gui_state.h"
#include "ui/ui_effects.h"

namespace ui {

namespace {

void land_save(GuiState& state, const engine::SavePlan& plan, SaveOutcome outcome, bool closes_file_screen,
            const JobDone& done) {
  if (toast_shows_disk_wait(state)) state.toast.reset();
  engine::CommandResult result = engine::finish_save(state.engine, plan, std::move(outcome));
  if (done) return done(state, std::move(result));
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
  const std::string& target = state.running_save ? state.running_save->plan.target : state.autosave->plan.target;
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
  // Most saves end at once: they land in the frame that asked, as if run there.
  while (now_ms() - started < kDiskJobInFrameMs) {
    if (collect_save(state)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::optional<engine::CommandResult> run_save_command(GuiState& state, std::string_view id, nlohmann::json params,
                                                      JobDone done) {
  if (!make_way_for_save(state)) {
    engine::CommandResult busy = still_saving(state);
    if (done) {
      done(state, std::move(busy));
      return std::nullopt;
    }
    state.toast = {busy.error().message, now_ms()};
    return std::nullopt;
  }
  // The disk steps leave the frame; the rest of the command (what to save, a
  // dialog asked for, a refusal) runs as any command does.
  engine::SaveHandOver hand_over;
  engine::CommandResult result = run_gui_command(state, id, std::move(params));
  std::optional<engine::SavePlan> plan = hand_over.take();
  if (plan) {
    start_running_save(state, std::move(*plan), std::move(done));
    return std::nullopt;
  }
  if (!done) return result;
  done(state, std::move(result));
  return std::nullopt;
}

std::optional<double> running_save_step(GuiState& state, tk::Context& ctx) {
  if (!state.running_save) return std::nullopt;
  if (collect_save(state)) return 0.0;  // what the save showed is drawn at once
  RunningSave& running = *state.running_save;
  if (now_ms() - running.job.started_ms < kDiskWaitShownAfterMs) return kDiskJobPollSeconds;
  if (show_disk_wait(state, ctx, *running.job.stop, "Saving", running.plan.target, "saved") ==
      DiskWait::Stopped) {
    // The thread may stay stuck in the file system; it is left to end on its
    // own, and puts nothing in place once it does.
    RunningSave stopped = std::move(running);
    state.running_save.reset();
    if (stopped.done) stopped.done(state, engine::save_stopped_error(stopped.plan.target));
    return 0.0;
  }
  return kDiskJobPollSeconds;
}

}  // namespace ui

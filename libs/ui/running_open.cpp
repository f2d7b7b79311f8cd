#include "ui/running_open.h"

#include <chrono>
#include <thread>

#include "toolkit/context.h"
#include "ui/command_routing.h"
#include "ui/documents.h"
#include "ui/gui_state.h"

namespace ui {

namespace {

void land_open(GuiState& state, const engine::OpenPlan& plan, OpenOutcome outcome, const JobDone& done) {
  if (toast_shows_disk_wait(state)) state.toast.reset();
  engine::CommandResult result = engine::add_opened(state.engine, plan, std::move(outcome));
  if (done) return done(state, std::move(result));
  show_open_outcome(state, *plan.path, result);
}

bool collect_open(GuiState& state) {
  RunningOpen& running = *state.running_open;
  std::optional<OpenOutcome> outcome =
      disk_job_answer(running.job, OpenOutcome(engine::failed_error("the open ended without an answer")));
  if (!outcome) return false;
  RunningOpen ended = std::move(running);
  state.running_open.reset();
  land_open(state, ended.plan, std::move(*outcome), ended.done);
  return true;
}

void start_running_open(GuiState& state, engine::OpenPlan plan, JobDone done) {
  const double started = now_ms();
  std::optional<DiskJob<OpenOutcome>> job = start_disk_job<OpenOutcome>(
      "open", [plan](engine::StopSwitch* stop) { return engine::open_from_disk(plan, stop); }, started);
  if (!job) {
    OpenOutcome outcome = engine::open_from_disk(plan);
    return land_open(state, plan, std::move(outcome), done);
  }
  state.running_open = RunningOpen{std::move(*job), std::move(plan), std::move(done)};
  // Most opens end at once: they land in the frame that asked, as if run there.
  while (now_ms() - started < kDiskJobInFrameMs) {
    if (collect_open(state)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

std::optional<engine::CommandResult> run_open_command(GuiState& state, nlohmann::json params, JobDone done) {
  if (state.running_open) {
    engine::CommandResult busy =
        engine::failed_error("Still opening " + state.running_open->plan.name + "; open again once it ends.");
    if (done) {
      done(state, std::move(busy));
      return std::nullopt;
    }
    state.toast = {busy.error().message, now_ms()};
    return std::nullopt;
  }
  engine::OpenHandOver hand_over;
  engine::CommandResult result = run_gui_command(state, "file.open", std::move(params));
  if (std::optional<engine::OpenPlan> plan = hand_over.take()) {
    start_running_open(state, std::move(*plan), std::move(done));
    return std::nullopt;
  }
  if (!done) return result;
  done(state, std::move(result));
  return std::nullopt;
}

std::optional<double> running_open_step(GuiState& state, tk::Context& ctx) {
  if (!state.running_open) return std::nullopt;
  if (collect_open(state)) return 0.0;  // the workbook opened is drawn at once
  RunningOpen& running = *state.running_open;
  if (now_ms() - running.job.started_ms < kDiskWaitShownAfterMs) return kDiskJobPollSeconds;
  if (show_disk_wait(state, ctx, *running.job.stop, "Opening", running.plan.name, "opened") ==
      DiskWait::Stopped) {
    // The thread may stay stuck in the file system; what it reads is dropped.
    RunningOpen stopped = std::move(running);
    state.running_open.reset();
    if (stopped.done) stopped.done(state, engine::open_stopped_error(stopped.plan.name));
    return 0.0;
  }
  return kDiskJobPollSeconds;
}

}  // namespace ui

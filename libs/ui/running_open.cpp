#include "ui/running_open.h"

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
  if (plan.password) return show_password_open_outcome(state, nlohmann::json{{"path", *plan.path}}, result);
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
  wait_in_frame(state, collect_open, started);
}

}  // namespace

std::optional<engine::CommandResult> run_open_command(GuiState& state, nlohmann::json params, JobDone done) {
  if (state.running_open)
    return refuse_while_busy(
        state, done,
        engine::failed_error("Still opening " + state.running_open->plan.name + "; open again once it ends."));
  return run_handing_over<engine::OpenPlan>(state, "file.open", std::move(params), std::move(done),
                                            start_running_open);
}

std::optional<double> running_open_step(GuiState& state, tk::Context& ctx) {
  return disk_job_step(
      state, ctx, state.running_open, collect_open, {"Opening", "opened"},
      [](const RunningOpen& running) -> const std::string& { return running.plan.name; },
      engine::open_stopped_error);
}

}  // namespace ui

#include "ui/running_read.h"

#include <fmt/format.h>

#include "engine/cmd/file/read_job.h"
#include "engine/file/file_read.h"
#include "toolkit/context.h"
#include "ui/command_routing.h"
#include "ui/gui_state.h"

namespace ui {

namespace {

engine::EngineError read_stopped_error(std::string_view path) {
  return engine::failed_error(fmt::format("{}: not read: the read was stopped", path));
}

void land_read(GuiState& state, RunningRead ended, ReadOutcome outcome) {
  if (toast_shows_disk_wait(state)) state.toast.reset();
  engine::CommandResult result = engine::CommandResult(nlohmann::json());
  if (!outcome) {
    result = std::move(outcome).error();
  } else {
    const engine::ReadAhead read(state.engine, ended.path, std::move(outcome).value());
    result = run_gui_command(state, ended.id, std::move(ended.params));
  }
  if (ended.done) return ended.done(state, std::move(result));
  if (!result) show_command_error(state, result.error());
}

bool collect_read(GuiState& state) {
  RunningRead& running = *state.running_read;
  std::optional<ReadOutcome> outcome =
      disk_job_answer(running.job, ReadOutcome(engine::failed_error("the read ended without an answer")));
  if (!outcome) return false;
  RunningRead ended = std::move(running);
  state.running_read.reset();
  land_read(state, std::move(ended), std::move(*outcome));
  return true;
}

}  // namespace

std::optional<engine::CommandResult> run_read_command(GuiState& state, std::string_view id,
                                                      nlohmann::json params, JobDone done) {
  if (state.running_read)
    return refuse_while_busy(
        state, done,
        engine::failed_error("Still reading " + state.running_read->path + "; try again once it ends."));
  std::string path = params["path"].get<std::string>();
  const double started = now_ms();
  std::optional<DiskJob<ReadOutcome>> job = start_disk_job<ReadOutcome>(
      "read", [path](engine::StopSwitch*) { return engine::read_file_limited(path); }, started);
  if (!job) return answer_or_hand_on(state, done, run_gui_command(state, id, std::move(params)));
  // The person's own command answers the frame that asked when it lands
  // there, and shows its own failure when it lands later.
  const bool person = !done;
  auto landed = std::make_shared<std::optional<engine::CommandResult>>();
  JobDone hear =
      person ? JobDone([landed](GuiState&, engine::CommandResult result) { *landed = std::move(result); })
             : std::move(done);
  state.running_read =
      RunningRead{std::move(*job), std::string(id), std::move(params), std::move(path), std::move(hear)};
  wait_in_frame(state, collect_read, started);
  if (!person) return std::nullopt;
  if (*landed) return std::move(*landed);
  if (state.running_read) state.running_read->done = {};
  return std::nullopt;
}

std::optional<double> running_read_step(GuiState& state, tk::Context& ctx) {
  return disk_job_step(
      state, ctx, state.running_read, collect_read, {"Reading", "read"},
      [](const RunningRead& running) -> const std::string& { return running.path; }, read_stopped_error);
}

}  // namespace ui

#pragma once

// What a save and an open run on a thread of their own share: the job's
// answer comes back over a one-message channel; past a moment the toast
// says what it waits for, and Escape stops the wait. A job whose thread
// stays stuck in the file system is left to end on its own; nothing waits
// for it, not even the program's exit.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "desktop/one_shot.h"
#include "engine/catalogue.h"
#include "engine/cmd/file/hand_over.h"
#include "engine/file/stop_switch.h"
#include "platform/log.h"

namespace tk {
class Context;
}

namespace ui {

struct GuiState;
double now_ms();
// As command_routing.h has it, which needs the interface state this header is part of.
engine::CommandResult run_gui_command(GuiState& state, std::string_view id, nlohmann::json params);

// Who hears the answer of a job instead of the person (the control channel,
// the close that waits for the save).
using JobDone = std::function<void(GuiState&, engine::CommandResult)>;

// How long the frame that asks for a job waits for it to end there.
inline constexpr double kDiskJobInFrameMs = 100;
// A job that ends sooner shows nothing.
inline constexpr double kDiskWaitShownAfterMs = 300;
inline constexpr double kDiskJobPollSeconds = 0.05;

template <class Answer>
struct DiskJob {
  desktop::OneShotReceiver<Answer> receiver;
  std::shared_ptr<engine::StopSwitch> stop;
  double started_ms = 0;
};

// Runs `work(stop)` on a thread named `name`; none when no thread can be
// started (the caller then runs it in place).
template <class Answer, class Work>
std::optional<DiskJob<Answer>> start_disk_job(const char* name, Work work, double now) {
  auto [sender, receiver] = desktop::make_one_shot<Answer>();
  auto stop = std::make_shared<engine::StopSwitch>();
  try {
    std::thread([name, sender = std::move(sender), work = std::move(work), stop]() mutable {
      platform::set_current_thread_name(name);
      sender.send(work(stop.get()));
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  return DiskJob<Answer>{std::move(receiver), std::move(stop), now};
}

// The job's answer, once its thread has sent one (or ended without).
template <class Answer>
std::optional<Answer> disk_job_answer(DiskJob<Answer>& job, Answer if_lost) {
  using State = typename desktop::OneShotReceiver<Answer>::State;
  if (job.receiver.try_receive(if_lost) == State::Waiting) return std::nullopt;
  return std::move(if_lost);
}

enum class DiskWait : uint8_t { Waiting, Stopped };

// For a job past kDiskWaitShownAfterMs: Escape stops it (Stopped, with a
// toast saying what was not done), unless it has begun replacing a file,
// which then goes on; otherwise the toast says what it waits for:
// "{doing}: waiting for the disk at {folder}… Press Esc to stop waiting.", or
// "Waiting for another program to unlock the folder {folder}… Press Esc to
// stop waiting." while another program keeps the folder locked.
DiskWait show_disk_wait(GuiState& state, tk::Context& ctx, engine::StopSwitch& stop, std::string_view doing,
                        const std::string& path, std::string_view not_done);

// Without `done`, the answer itself; with it, none, the answer gone there.
std::optional<engine::CommandResult> answer_or_hand_on(GuiState& state, const JobDone& done,
                                                       engine::CommandResult answer);

// Another job of the kind runs: the person reads `busy` in the toast, or
// `done` hears it.
std::optional<engine::CommandResult> refuse_while_busy(GuiState& state, const JobDone& done,
                                                       engine::CommandResult busy);

// Runs the command `id` while a HandOver<Plan> listens: a plan handed over
// goes to `start` (with `done`), else the command's answer is the answer.
template <class Plan, class Start>
std::optional<engine::CommandResult> run_handing_over(GuiState& state, std::string_view id,
                                                      nlohmann::json params, JobDone done, Start start) {
  engine::HandOver<Plan> hand_over;
  engine::CommandResult result = run_gui_command(state, id, std::move(params));
  if (std::optional<Plan> plan = hand_over.take()) {
    start(state, std::move(*plan), std::move(done));
    return std::nullopt;
  }
  return answer_or_hand_on(state, done, std::move(result));
}

// Most jobs end at once: the frame that asked waits for them a moment, so
// that they land there, as if run in it.
template <class Collect>
void wait_in_frame(GuiState& state, Collect collect, double started) {
  while (now_ms() - started < kDiskJobInFrameMs) {
    if (collect(state)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The words a kind of job is shown with: "Saving", "saved".
struct DiskJobWords {
  std::string_view doing;
  std::string_view not_done;
};

// One frame of the job running in `slot` (a RunningSave, a RunningOpen):
// collected once its answer came, its wait shown past a moment, stopped on
// Escape, which `done` hears as `stopped(path)`. The seconds until it next
// needs a frame.
template <class Running, class Collect, class Path, class Stopped>
std::optional<double> disk_job_step(GuiState& state, tk::Context& ctx, std::optional<Running>& slot,
                                    Collect collect, DiskJobWords words, Path path, Stopped stopped);

// Whether the toast shows a job's wait.
bool toast_shows_disk_wait(const GuiState& state);

std::string folder_of(const std::string& path);

template <class Running, class Collect, class Path, class Stopped>
std::optional<double> disk_job_step(GuiState& state, tk::Context& ctx, std::optional<Running>& slot,
                                    Collect collect, DiskJobWords words, Path path, Stopped stopped) {
  if (!slot) return std::nullopt;
  if (collect(state)) return 0.0;  // what the job brought is drawn at once
  Running& running = *slot;
  if (now_ms() - running.job.started_ms < kDiskWaitShownAfterMs) return kDiskJobPollSeconds;
  if (show_disk_wait(state, ctx, *running.job.stop, words.doing, path(running), words.not_done) ==
      DiskWait::Waiting)
    return kDiskJobPollSeconds;
  // The thread may stay stuck in the file system; it is left to end on its
  // own, and what it brings then is dropped.
  Running ended = std::move(running);
  slot.reset();
  if (ended.done) ended.done(state, stopped(path(ended)));
  return 0.0;
}

}  // namespace ui

#pragma once

// What a save and an open run on a thread of their own share: the job's
// answer comes back over a one-message channel; past a moment the toast
// says what it waits for, and Escape stops the wait. A job whose thread
// stays stuck in the file system is left to end on its own; nothing waits
// for it, not even the program's exit.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "desktop/one_shot.h"
#include "engine/file/stop_switch.h"
#include "platform/log.h"

namespace tk {
class Context;
}

namespace ui {

struct GuiState;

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
// "{doing}: waiting for the disk at {folder}… Press Esc to stop waiting."
DiskWait show_disk_wait(GuiState& state, tk::Context& ctx, engine::StopSwitch& stop, std::string_view doing,
                        const std::string& path, std::string_view not_done);

// Whether the toast shows a job's wait.
bool toast_shows_disk_wait(const GuiState& state);

std::string folder_of(const std::string& path);

}  // namespace ui

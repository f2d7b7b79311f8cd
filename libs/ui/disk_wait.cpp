#include "ui/disk_wait.h"

#include <filesystem>

#include "toolkit/context.h"
#include "ui/gui_state.h"
#include "ui/shown_error.h"

namespace ui {

namespace {

constexpr std::string_view kWaiting = ": waiting for the disk at ";
constexpr std::string_view kFolderLockWait = "Waiting for another program to unlock the folder ";
constexpr std::string_view kEscHint = "… Press Esc to stop waiting.";
constexpr std::string_view kGoingOn = " is being replaced; that can no longer be stopped.";

std::string file_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

std::string folder_of(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::optional<engine::CommandResult> answer_or_hand_on(GuiState& state, const JobDone& done,
                                                       engine::CommandResult answer) {
  if (!done) return answer;
  done(state, std::move(answer));
  return std::nullopt;
}

std::optional<engine::CommandResult> refuse_while_busy(GuiState& state, const JobDone& done,
                                                       engine::CommandResult busy) {
  if (done) return answer_or_hand_on(state, done, std::move(busy));
  state.toast = {shown_error_text(busy.error()), now_ms()};
  return std::nullopt;
}

bool toast_shows_disk_wait(const GuiState& state) {
  if (!state.toast) return false;
  const std::string& text = state.toast->first;
  return text.ends_with(kEscHint) || text.ends_with(kGoingOn);
}

DiskWait show_disk_wait(GuiState& state, tk::Context& ctx, engine::StopSwitch& stop, std::string_view doing,
                        const std::string& path, std::string_view not_done) {
  const double now = now_ms();
  if (ctx.input().consume_key(tk::Key::Escape, tk::Modifiers::none()) > 0) {
    if (stop.stop()) {
      state.toast = {"Stopped waiting for " + folder_of(path) + ": " + file_name(path) + " was not " +
                         std::string(not_done) + ".",
                     now};
      return DiskWait::Stopped;
    }
    state.toast = {std::string(doing) + ": " + file_name(path) + std::string(kGoingOn), now};
    return DiskWait::Waiting;
  }
  // Once stopping was refused the toast says so until the job ends.
  if (state.toast && state.toast->first.ends_with(kGoingOn)) {
    state.toast->second = now;
    return DiskWait::Waiting;
  }
  // Renewed while the wait lasts, so that it stays up however long that is.
  if (stop.waiting_for() == engine::StopSwitch::Wait::FolderLock)
    state.toast = {std::string(kFolderLockWait) + folder_of(path) + std::string(kEscHint), now};
  else
    state.toast = {std::string(doing) + std::string(kWaiting) + folder_of(path) + std::string(kEscHint), now};
  return DiskWait::Waiting;
}

}  // namespace ui

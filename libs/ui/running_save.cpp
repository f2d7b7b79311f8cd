#include "ui/running_save.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/log.h"
#include "toolkit/context.h"
#include "ui/backstage/backstage.h"
#include "ui/command_routing.h"
#include "ui/gui_state.h"
#include "ui/ui_effects.h"

namespace ui {

namespace {

using SaveOutcome = engine::Outcome<engine::SavedToDisk>;

std::string folder_of(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

bool shows_wait(const GuiState& state) {
  return state.toast && state.toast->first.starts_with(kSaveWaitToast);
}

void finish(GuiState& state, const engine::SavePlan& plan, SaveOutcome outcome, bool closes_file_screen) {
  if (shows_wait(state)) state.toast.reset();
  engine::CommandResult result = engine::finish_save(state.engine, plan, std::move(outcome));
  apply_ui_effects(state);
  if (!result) return show_save_error(state, result.error());
  if (closes_file_screen) state.backstage.reset();
}

// Ends the running save once its thread has answered.
bool collect(GuiState& state) {
  RunningSave& running = *state.running_save;
  SaveOutcome outcome = engine::failed_error("the save ended without an answer");
  using State = desktop::OneShotReceiver<SaveOutcome>::State;
  if (running.receiver.try_receive(outcome) == State::Waiting) return false;
  const engine::SavePlan plan = std::move(running.plan);
  const bool closes_file_screen = running.closes_file_screen;
  state.running_save.reset();
  finish(state, plan, std::move(outcome), closes_file_screen);
  return true;
}

}  // namespace

void start_running_save(GuiState& state, engine::SavePlan plan) {
  auto [sender, receiver] = desktop::make_one_shot<SaveOutcome>();
  auto abandoned = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread([sender = std::move(sender), plan, abandoned]() mutable {
      platform::set_current_thread_name("save");
      sender.send(engine::save_to_disk(plan, abandoned.get()));
    }).detach();
  } catch (const std::system_error&) {
    SaveOutcome outcome = engine::save_to_disk(plan);
    finish(state, plan, std::move(outcome), false);
    return;
  }
  const double started = now_ms();
  state.running_save = RunningSave{std::move(receiver), std::move(plan), std::move(abandoned), started};
  // Most saves end at once: they land in the frame that asked, as if run there.
  while (now_ms() - started < kSaveInFrameMs) {
    if (collect(state)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::optional<engine::CommandResult> run_save_command(GuiState& state, std::string_view id,
                                                      nlohmann::json params) {
  if (state.running_save) {
    state.toast = {"Still saving " + state.running_save->plan.target + "; save again once it ends.", now_ms()};
    return std::nullopt;
  }
  // The disk steps leave the frame; the rest of the command (what to save, a
  // dialog asked for, a refusal) runs as any command does.
  engine::SaveHandOver hand_over;
  engine::CommandResult result = run_gui_command(state, id, std::move(params));
  std::optional<engine::SavePlan> plan = hand_over.take();
  if (!plan) return result;
  start_running_save(state, std::move(*plan));
  return std::nullopt;
}

std::optional<double> running_save_step(GuiState& state, tk::Context& ctx) {
  if (!state.running_save) return std::nullopt;
  if (collect(state)) return 0.0;  // what the save showed is drawn at once
  RunningSave& running = *state.running_save;
  const double now = now_ms();
  if (now - running.started_ms < kSaveWaitShownAfterMs) return kSavePollSeconds;
  if (ctx.input().consume_key(tk::Key::Escape, tk::Modifiers::none()) > 0) {
    // The thread may stay stuck in the file system; it is left to end on its
    // own, and puts nothing in place once it does.
    running.abandoned->store(true);
    state.toast = {"Stopped waiting for " + folder_of(running.plan.target) + ": " +
                       std::filesystem::path(running.plan.target).filename().string() + " was not saved.",
                   now};
    state.running_save.reset();
    return 0.0;
  }
  // Renewed while the wait lasts, so that it stays up however long that is.
  state.toast = {
      std::string(kSaveWaitToast) + folder_of(running.plan.target) + "… Press Esc to stop waiting.", now};
  return kSavePollSeconds;
}

}  // namespace ui

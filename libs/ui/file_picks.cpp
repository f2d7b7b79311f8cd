/*
 * Keeps at most one unanswered picker in state.pending_pick. start_pick polls a new picker once
 * and stores it if it has no answer, and poll_pick then asks it again until the answer goes to its
 * callback.
 */
#include "ui/file_picks.h"

#include "platform/log.h"

namespace ui {

std::optional<desktop::PickAnswer> start_pick(GuiState& state, desktop::FilePickPtr pick, PickThen later) {
  if (!pick) return desktop::PickAnswer{};
  if (state.pending_pick) {
    platform::log_record("tessary::ui", platform::LogLevel::warn,
                         "a file picker is open already: the new one is closed");
    return desktop::PickAnswer{};
  }
  if (std::optional<desktop::PickAnswer> now = pick->poll()) return now;
  state.pending_pick = PendingPick{std::move(pick), std::move(later)};
  return std::nullopt;
}

void await_pick(GuiState& state, desktop::FilePickPtr pick, const PickThen& then) {
  // `then` is copied into start_pick, so it is still usable here when the answer is immediate.
  if (std::optional<desktop::PickAnswer> now = start_pick(state, std::move(pick), then))
    then(state, std::move(now->path));
}

bool picker_open(const GuiState& state) { return state.pending_pick.has_value(); }

void poll_pick(GuiState& state) {
  if (!state.pending_pick) return;
  std::optional<desktop::PickAnswer> answer = state.pending_pick->pick->poll();
  if (!answer) return;
  // Cleared first: what the answer is for may ask for another picker.
  PickThen then = std::move(state.pending_pick->then);
  state.pending_pick.reset();
  then(state, std::move(answer->path));
}

}  // namespace ui

/*
 * Builds pointer gestures as batches of window events for the control channel and hands them to
 * the window one batch per frame. The queue functions check that a whole gesture fits before they
 * add any of it, so a click or drag is never cut short. Batches set the timing: events in one
 * batch arrive in the same frame, those in separate batches in successive frames.
 */
#include "synthetic_input.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>

#include "window/key_names.h"

namespace tessary {

// Milliseconds since the system clock's epoch, with 0 for a clock set before it. The value can
// jump when the clock is changed.
double wall_clock_ms() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  double ms = std::chrono::duration<double, std::milli>(since).count();
  return ms > 0 ? ms : 0;
}

namespace {

// Anything but a JSON true counts as false, including a missing name, parameters that are no
// object, and {"ctrl": 1}.
bool flag(const nlohmann::json& params, const char* name) {
  if (!params.is_object()) return false;
  auto it = params.find(name);
  return it != params.end() && it->is_boolean() && it->get<bool>();
}

struct Alias {
  std::string_view alias;
  std::string_view key;
};

constexpr std::array<Alias, 20> kAliases = {{
    {"up", "ArrowUp"},          {"down", "ArrowDown"}, {"left", "ArrowLeft"}, {"right", "ArrowRight"},
    {"home", "Home"},           {"end", "End"},        {"pageup", "PageUp"},  {"pagedown", "PageDown"},
    {"enter", "Enter"},         {"return", "Enter"},   {"esc", "Escape"},     {"escape", "Escape"},
    {"del", "Delete"},          {"delete", "Delete"},  {"tab", "Tab"},        {"space", "Space"},
    {"backspace", "Backspace"}, {"f2", "F2"},          {"f4", "F4"},          {"f9", "F9"},
}};

}  // namespace

InputBatch single_event_batch(window::InputEvent event) {
  InputBatch batch;
  batch.push_back(std::move(event));
  return batch;
}

window::Modifiers param_modifiers(const nlohmann::json& params) {
  window::Modifiers m;
  m.alt = flag(params, "alt");
  m.ctrl = flag(params, "ctrl");
  m.shift = flag(params, "shift");
  // Ctrl implies command: {"ctrl": true} sets both, {"cmd": true} sets command alone.
  m.command = flag(params, "cmd") || m.ctrl;
  return m;
}

std::optional<std::string> parse_key_name(std::string_view name) {
  if (auto key = window::key_from_name(name)) return key;
  // Only A to Z are lowered, whatever the locale. "RETURN", if the window doesn't know it, becomes
  // "return" and gives "Enter".
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  for (const Alias& alias : kAliases)
    if (alias.alias == lower) return std::string(alias.key);
  return std::nullopt;
}

bool queue_batch(ControlChannelState& channel, InputBatch batch) {
  if (channel.injected.size() >= kMaxQueuedBatches) return false;
  channel.injected.push_back(std::move(batch));
  return true;
}

bool queue_click(ControlChannelState& channel, float x, float y, bool secondary, uint64_t count,
                 window::Modifiers modifiers) {
  // Needs two free places: one for the move, one for the presses.
  if (channel.injected.size() + 2 > kMaxQueuedBatches) return false;
  count = std::clamp<uint64_t>(count, 1, kMaxClickCount);
  auto button = secondary ? window::PointerButton::Secondary : window::PointerButton::Primary;
  channel.injected.push_back(single_event_batch(window::PointerMovedEvent{x, y}));
  // All presses share one batch: a count of 2 gives four events in a single frame.
  InputBatch presses;
  for (uint64_t i = 0; i < count; ++i) {
    presses.push_back(window::PointerButtonEvent{x, y, button, true, modifiers});
    presses.push_back(window::PointerButtonEvent{x, y, button, false, modifiers});
  }
  channel.injected.push_back(std::move(presses));
  return true;
}

bool queue_drag(ControlChannelState& channel, float x, float y, float to_x, float to_y, uint64_t steps,
                window::Modifiers modifiers) {
  // Clamped before the sum below, so a huge step count can't overflow it. The 3 are the opening
  // move, the press and the release.
  uint64_t n = std::clamp<uint64_t>(steps, 1, kMaxDragSteps);
  if (channel.injected.size() + n + 3 > kMaxQueuedBatches) return false;
  channel.injected.push_back(single_event_batch(window::PointerMovedEvent{x, y}));
  channel.injected.push_back(
      single_event_batch(window::PointerButtonEvent{x, y, window::PointerButton::Primary, true, modifiers}));
  for (uint64_t i = 1; i <= n; ++i) {
    // From x 10 to 50 in 4 steps the moves go to 20, 30, 40 and 50, so the pointer is at the end
    // before the release.
    float t = float(i) / float(n);
    channel.injected.push_back(
        single_event_batch(window::PointerMovedEvent{x + (to_x - x) * t, y + (to_y - y) * t}));
  }
  channel.injected.push_back(single_event_batch(
      window::PointerButtonEvent{to_x, to_y, window::PointerButton::Primary, false, modifiers}));
  return true;
}

void inject_control_events(ControlChannelState& channel, window::RawInput& input) {
  // Set before the batch is taken, so it is still true in the frame that receives the last one.
  channel.injecting = !channel.injected.empty();
  if (!channel.injecting) return;
  InputBatch batch = std::move(channel.injected.front());
  channel.injected.pop_front();
  for (window::InputEvent& event : batch) input.events.push_back(std::move(event));
}

}  // namespace tessary

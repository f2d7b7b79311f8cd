#pragma once

// Turns the control channel's input methods into batches of window input
// events; the window takes one batch per frame.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "control_channel.h"
#include "window/input_events.h"

namespace tessary {

window::Modifiers param_modifiers(const nlohmann::json& params);
// A key name of the window, else one of the lower-case aliases ("esc", "return").
std::optional<std::string> parse_key_name(std::string_view name);

InputBatch single_event_batch(window::InputEvent event);

// Each returns false, queuing nothing, when the batches would not fit the queue.
bool queue_batch(ControlChannelState& channel, InputBatch batch);
bool queue_click(ControlChannelState& channel, float x, float y, bool secondary, uint64_t count,
                 window::Modifiers modifiers);
bool queue_drag(ControlChannelState& channel, float x, float y, float to_x, float to_y, uint64_t steps,
                window::Modifiers modifiers);

// Moves the front batch's events after the window's own; one batch per frame.
void inject_control_events(ControlChannelState& channel, window::RawInput& input);

}  // namespace tessary

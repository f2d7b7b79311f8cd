#pragma once

// The interface-thread half of the control channel: at the start of every
// frame each queued request is run against the desktop state and answered on
// its own reply, in queue order. Screenshots are answered frames later.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "desktop_state.h"
#include "window/window.h"

namespace tessary {

struct DeferredScreenshot {
  std::optional<std::string> path;
};

// The texts the next drawn frame paints.
struct DeferredDrawnTexts {};

// The request's reply went with a save or an open that answers it once its
// disk steps land, in a later frame.
struct AnsweredLater {};

using ControlAnswer = std::variant<nlohmann::json, DeferredScreenshot, DeferredDrawnTexts, AnsweredLater>;

nlohmann::json reply_ok(nlohmann::json value);
nlohmann::json reply_error(std::string text);
nlohmann::json reply_from_result(core::Result<nlohmann::json> result);

// With `reply`, a save or an open may take it and answer later (AnsweredLater);
// without, they run to their end in this frame.
ControlAnswer handle_control_request(DesktopState& state, window::Context& ctx, std::string_view method,
                                     const nlohmann::json& params, control::ControlReply* reply = nullptr);
void drain_control_requests(DesktopState& state, window::Context& ctx);

}  // namespace tessary

#pragma once

// A screenshot request travels over several frames: it is asked of the window
// once three update passes and 100 ms have gone by since it arrived (so the
// picture shows the effects of earlier requests), and answered when the
// window hands back the presented image, or with a time-out after 8 s.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

#include "control_channel.h"
#include "painter/pixel_image.h"
#include "window/input_events.h"
#include "window/window.h"

namespace tessary {

void register_screenshot(ControlChannelState& channel, control::ControlReply reply,
                         std::optional<std::string> path, double now_ms);
void issue_due_screenshots(ControlChannelState& channel, window::Context& ctx, double now_ms);
void complete_screenshots(ControlChannelState& channel, const window::RawInput& input, double now_ms);

// The whole answer object: {"ok": true, "result": {...}} or {"ok": false, "error": ...}.
nlohmann::json encode_screenshot_answer(const painter::PixelImage& image,
                                        const std::optional<std::string>& path);

}  // namespace tessary

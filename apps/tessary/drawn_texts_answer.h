#pragma once

// The answer to "ui.drawnTexts": every text run the frame painted, with its
// rectangle and clip, so a test reads what a person saw.

#include <nlohmann/json_fwd.hpp>

#include <vector>

#include "control_channel.h"
#include "painter/drawn_text.h"

namespace tessary {

// {"texts": [{"text", "visible", "rect": [x0, y0, x1, y1], "clip": [...], "color": "#rrggbbaa",
//             "font": family, "size": points}]}
nlohmann::json drawn_texts_json(const std::vector<painter::DrawnText>& texts);

// Answers the requests that waited on the frame just drawn; those that came
// after it read its input wait for the next.
void answer_drawn_texts(ControlChannelState& channel, const std::vector<painter::DrawnText>& texts);

}  // namespace tessary

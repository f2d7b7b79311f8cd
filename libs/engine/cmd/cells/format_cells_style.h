#pragma once

// The Format Cells style change: a partial style given as JSON, deep-merged
// into each cell's current style.

#include <nlohmann/json_fwd.hpp>

#include "model/style.h"

namespace engine {

// Writes the style as JSON, merges the patch in and reads the result back.
// When the result cannot be read back the style stays as it was; the command
// checks the patch against the active cell's style beforehand and reports
// the reader's error there (style_with_patch in engine/style_json.h).
void apply_style_patch(model::Style& s, const nlohmann::json& patch);

}  // namespace engine

#pragma once

// home.borders: draws or removes cell borders on the target ranges by a
// named preset, in a chosen line style and colour.

#include <cstddef>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/command_def.h"
#include "engine/engine_error.h"
#include "model/color.h"
#include "model/style.h"

namespace engine {

struct Engine;

// A range may hold at most this many cells: it bounds the style-only cells
// one command can create (one whole column passes, two do not).
inline constexpr uint64_t kMaxBorderCells = 2'000'000;

// "thin", "medium", ..., "slantDashDot" and "none", matched exactly; any
// other text (also "mediumDashDotDot") and a missing value give Thin.
model::BorderStyle border_style_param(const nlohmann::json* value);

struct BorderRequest {
  std::string_view preset = "bottom";
  model::BorderStyle line = model::BorderStyle::Thin;
  model::Color color;
};

// The edit transaction: every cell of every range gets the preset's edges for its place
// in the range; "none" also clears the facing edge of each cell just outside
// the range. Fails for a range of more than kMaxBorderCells cells (earlier
// ranges already changed in the working copy) and for a stale sheet index.
Outcome<nlohmann::json> run_edit_borders(Engine& engine, size_t sheet_index,
                                         std::span<const core::RangeRef> ranges,
                                         const BorderRequest& request);

// home.borders {range?, cell?, sheet?, preset?: "bottom", style?: "thin", color?: automatic}.
CommandResult cmd_home_borders(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kHomeBorders;
}  // namespace commands

}  // namespace engine

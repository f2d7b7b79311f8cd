#pragma once

// edit.formatPainter: the first call picks up the formats of the selection
// (a snapshot of the workbook); a call with `apply` paints them over a range
// of the active sheet, repeating the picked block, moving only styles.

#include <cstdint>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/engine_error.h"

namespace engine {

struct Engine;

// A larger apply range is refused, painting nothing.
inline constexpr uint64_t kMaxPaintedCells = 2'000'000;

// {apply?: "A1:B9", sticky?} -> null.
CommandResult cmd_edit_format_painter(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kEditFormatPainter;
}  // namespace commands

}  // namespace engine

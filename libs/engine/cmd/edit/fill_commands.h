#pragma once

// The fill commands: Fill Down, Right, Up and Left copy an edge line of a
// range over the rest of it; AutoFill is the fill-handle drag; Fill Series
// steps numbers or dates along a range; range.fill enters one input in every
// target cell.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// {range?, sheet?}; the source is the top row (down), left column (right),
// bottom row (up) or right column (left) of the first range. A single row
// filled down (column filled right) first grows by one toward the start.
CommandResult fill_direction_command(Engine& engine, const nlohmann::json& params, int row_step,
                                     int col_step);
CommandResult cmd_edit_fill_down(Engine& engine, const nlohmann::json& params);
CommandResult cmd_edit_fill_right(Engine& engine, const nlohmann::json& params);
CommandResult cmd_edit_fill_up(Engine& engine, const nlohmann::json& params);
CommandResult cmd_edit_fill_left(Engine& engine, const nlohmann::json& params);

// {source?, target, mode?, sheet?}: selects the bounding box of source and
// target afterwards, with the active cell at the source's start.
CommandResult cmd_auto_fill(Engine& engine, const nlohmann::json& params);

// {range?, sheet?, direction?, type?, step?, stop?, dateUnit?}
CommandResult cmd_edit_fill_series(Engine& engine, const nlohmann::json& params);

// {range?, sheet?, cell?, input?, format?}
CommandResult cmd_range_fill(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kEditFillDown;
extern const CommandDef kEditFillRight;
extern const CommandDef kEditFillUp;
extern const CommandDef kEditFillLeft;
extern const CommandDef kEditAutoFill;
extern const CommandDef kEditFillSeries;
extern const CommandDef kRangeFill;
extern const CommandDef kEditFlashFill;
}  // namespace commands

}  // namespace engine

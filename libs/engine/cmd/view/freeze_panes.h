#pragma once

// Freezing panes: the rows above and the columns left of a cell stay in
// view. Each command answers {"freeze": [rows, columns]} or {"freeze": null}.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// {cell?}: freezes above and left of the cell (the active cell without one);
// without a cell on a sheet that has frozen panes, unfreezes them.
CommandResult cmd_view_freeze_panes(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_freeze_top_row(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_freeze_first_column(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_unfreeze_panes(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kViewFreezePanes;
extern const CommandDef kViewFreezeTopRow;
extern const CommandDef kViewFreezeFirstColumn;
extern const CommandDef kViewUnfreezePanes;
}  // namespace commands

}  // namespace engine

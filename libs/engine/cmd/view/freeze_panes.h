#pragma once

// Freezing panes: the rows above and the columns left of a cell stay in
// view. Each command answers {"freeze": [rows, columns]} or {"freeze": null}.

#include <span>

#include <nlohmann/json.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

// {cell?}: freezes above and left of the cell (the active cell without one);
// without a cell on a sheet that has frozen panes, unfreezes them.
CommandResult cmd_view_freeze_panes(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_freeze_top_row(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_freeze_first_column(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_unfreeze_panes(Engine& engine, const nlohmann::json& params);

std::span<const HandlerBinding> freeze_pane_handlers();

}  // namespace engine

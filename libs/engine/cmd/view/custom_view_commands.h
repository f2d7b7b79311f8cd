#pragma once

// Custom views: save, show, delete and list named ways of looking at the
// workbook, and the watch window that follows chosen cells.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// {save?, show?, delete?}: the first text among them acts; every success
// answers the whole view store afterwards.
CommandResult cmd_view_custom_views(Engine& engine, const nlohmann::json& params);
// {add?, remove?}: the watched cells with their formulas and values. The
// list is the user's view, not an edit: it leaves no undo entry.
CommandResult cmd_formulas_watch_window(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kViewCustomViews;
extern const CommandDef kFormulasWatchWindow;
}  // namespace commands

}  // namespace engine

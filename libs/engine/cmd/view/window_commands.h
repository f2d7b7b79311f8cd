#pragma once

// Windows are the engine's open documents: a new window is a linked copy of
// the active one, hiding makes another active, switching lists them. Also
// the split toggle, the ruler option and each sheet's view mode.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "model/sheet.h"

namespace engine {

struct Engine;

CommandResult cmd_view_new_window(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_hide_window(Engine& engine, const nlohmann::json& params);
// {index?}: the last hidden window without one.
CommandResult cmd_view_unhide_window(Engine& engine, const nlohmann::json& params);
CommandResult cmd_view_switch_windows(Engine& engine, const nlohmann::json& params);
// Unfreezes a sheet with frozen panes, else freezes at the active cell.
CommandResult cmd_view_split(Engine& engine, const nlohmann::json& params);
// {on?}: only a boolean sets; anything else toggles.
CommandResult cmd_view_ruler(Engine& engine, const nlohmann::json& params);
// {sheet?}: sets the sheet's view mode; a clean document stays clean.
CommandResult set_sheet_view_mode(Engine& engine, const nlohmann::json& params, model::SheetView mode);

namespace commands {
extern const CommandDef kViewNormal;
extern const CommandDef kViewPageLayout;
extern const CommandDef kViewPageBreakPreview;
extern const CommandDef kViewSplit;
extern const CommandDef kViewNewWindow;
extern const CommandDef kViewHideWindow;
extern const CommandDef kViewUnhideWindow;
extern const CommandDef kViewSwitchWindows;
extern const CommandDef kViewRuler;
}  // namespace commands

}  // namespace engine

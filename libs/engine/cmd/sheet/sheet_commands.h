#pragma once

// The sheet commands: insert, delete, rename, move or copy, tab colour, hide
// and unhide run one edit transaction each (undoable); activate, next and
// previous only switch the active sheet. Every handler resolves its sheet
// from `sheet` (a name in any case or an index), the sheet prefix of `range`
// or `cell`, else the active sheet.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

inline constexpr const char* kStructureProtectedMessage = "The workbook is protected and cannot be changed.";
inline constexpr const char* kLastVisibleSheetMessage =
    "A workbook must contain at least one visible worksheet.";
inline constexpr const char* kNoHiddenSheetsMessage = "No sheets are hidden.";

// {name?, before?} -> {"index", "name"}; the name is taken as given, the
// first free "Sheet{n}" without one.
CommandResult cmd_insert_sheet(Engine& engine, const nlohmann::json& params);
// {sheet?}
CommandResult cmd_home_delete_sheet(Engine& engine, const nlohmann::json& params);
// {sheet?, name}: the name is trimmed of white space at both ends.
CommandResult cmd_sheet_rename(Engine& engine, const nlohmann::json& params);
// {sheet?, to, copy?}
CommandResult cmd_sheet_move(Engine& engine, const nlohmann::json& params);
// {sheet?, color}: anything that is no colour clears the tab colour.
CommandResult cmd_sheet_tab_color(Engine& engine, const nlohmann::json& params);
// {sheet?}
CommandResult cmd_sheet_hide(Engine& engine, const nlohmann::json& params);
// {sheet}: unhides it; without `sheet`, asks the interface for the
// "unhideSheet" dialog listing the hidden sheets.
CommandResult cmd_sheet_unhide(Engine& engine, const nlohmann::json& params);
// {sheet} -> {"sheet", "name"}; hidden sheets may be activated.
CommandResult cmd_sheet_activate(Engine& engine, const nlohmann::json& params);
// The next or previous visible sheet; at the end of the list nothing moves.
CommandResult cmd_sheet_next(Engine& engine, const nlohmann::json& params);
CommandResult cmd_sheet_previous(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kHomeInsertSheet;
extern const CommandDef kHomeDeleteSheet;
extern const CommandDef kSheetRename;
extern const CommandDef kSheetMove;
extern const CommandDef kSheetTabColor;
extern const CommandDef kSheetHide;
extern const CommandDef kSheetUnhide;
extern const CommandDef kSheetActivate;
extern const CommandDef kSheetNext;
extern const CommandDef kSheetPrevious;
}  // namespace commands

}  // namespace engine

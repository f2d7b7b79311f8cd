#pragma once

// The selection and navigation commands: they move the active document's
// selection (ranges, active cell, anchor) on the workbook's active sheet and
// never change the workbook, except that selection.set (and the commands
// that run it) may make another sheet active. None of them is undoable.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// {range | cell, active?, sheet?} → {selection, active}.
CommandResult cmd_selection_set(Engine& engine, const nlohmann::json& params);
// {dr, dc, extend?, jump?} → {selection, active}: arrow keys, Shift+arrow,
// Ctrl+arrow; hidden rows and columns are stepped over and merged areas left.
CommandResult cmd_selection_move(Engine& engine, const nlohmann::json& params);
// {forward?, byRow?} → {active}: Enter and Tab inside the last range.
CommandResult cmd_selection_next(Engine& engine, const nlohmann::json& params);
// {} → {selection}: the current region, or the whole sheet when that is
// already selected or is one cell.
CommandResult cmd_edit_select_all(Engine& engine, const nlohmann::json& params);
CommandResult cmd_selection_current_region(Engine& engine, const nlohmann::json& params);
CommandResult cmd_selection_row(Engine& engine, const nlohmann::json& params);
CommandResult cmd_selection_column(Engine& engine, const nlohmann::json& params);
// {reference | range}: an address, a defined name or a table name.
CommandResult cmd_edit_go_to(Engine& engine, const nlohmann::json& params);
// {kind} → {selection, count}: the cells of the selection (or of the used
// range, for a single selected cell) that are blank, constants, formulas and
// so on; lastCell and currentRegion answer as selection.set and
// selection.currentRegion.
CommandResult cmd_go_to_special(Engine& engine, const nlohmann::json& params);

// Go To Special refuses areas of more cells than this.
inline constexpr uint64_t kMaxGoToSpecialCells = 4'000'000;
// At most this many ranges are selected; the count still covers every match.
inline constexpr size_t kMaxGoToSpecialRanges = 2'000;
// Moving over hidden lines gives up after this many extra steps.
inline constexpr uint32_t kMaxHiddenSteps = 100'000;

namespace commands {
extern const CommandDef kSelectionSet;
extern const CommandDef kSelectionMove;
extern const CommandDef kSelectionNext;
extern const CommandDef kEditSelectAll;
extern const CommandDef kSelectionCurrentRegion;
extern const CommandDef kSelectionRow;
extern const CommandDef kSelectionColumn;
extern const CommandDef kEditGoTo;
extern const CommandDef kEditGoToSpecial;
}  // namespace commands

}  // namespace engine

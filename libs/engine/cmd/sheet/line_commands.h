#pragma once

// The row, column and cell commands: insert and delete rows, columns and
// blocks of cells, move columns, and insert copied or cut cells. A handler
// reads its parameters, resolves the sheet and lines or cells, refuses what
// protection, tables or the sheet's edge forbid, then runs one structural
// transaction (line_edits.h).

#include <cstdint>
#include <span>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/edit_checks.h"  // kProtectedSheetMessage
#include "engine/engine_error.h"
#include "model/line_map.h"
#include "model/sheet.h"
#include "model/style_table.h"
#include "model/table.h"
#include "structure/column_move.h"
#include "structure/structure_adjust.h"

namespace engine {

struct Engine;

inline constexpr std::string_view kLossOfDataMessage =
    "To prevent possible loss of data, Varnell cannot shift nonblank cells off of the worksheet.";
inline constexpr std::string_view kTableShiftMessage =
    "This operation isn't allowed: it would shift cells in a table on your worksheet.";

// (first line, count) that "rows" (columns: "cols"), else "range", else the
// last selected range names; "count" (a non-negative whole number) replaces
// the count, and a count of 0 counts as 1.
Outcome<std::pair<uint32_t, uint32_t>> parse_lines_target(const Engine& engine, const nlohmann::json& params,
                                                          bool columns);

CommandResult insert_lines_command(Engine& engine, const nlohmann::json& params, bool columns);
CommandResult delete_lines_command(Engine& engine, const nlohmann::json& params, bool columns);

// Passes when the target sheet is not protected or allows the change; a
// deletion also needs every deleted line and stored cell to be unlocked.
Outcome<bool> check_lines_protection(const Engine& engine, const nlohmann::json& params, bool columns,
                                     uint32_t at, uint32_t count, bool insert);
// Some line from first to last carries a locked style (a line without
// settings has style 0).
bool lines_locked(uint32_t first, uint32_t last, const model::StyleTable& styles,
                  const model::LineMap& lines);
EngineError protected_sheet_error();
// Refuses a cell shift that would split a table.
Outcome<bool> check_table_shift(std::span<const model::Table> tables,
                                const formula::StructuralChange& change);
// Refuses a move of whole columns that would take part of a table or of a
// merged area along, or land inside one (a move inside a table reorders it).
Outcome<bool> check_column_move(const model::Sheet& sheet, const structure::ColumnMove& move);
// Refuses a move of the whole rows first..last that would carry a table's
// header or total row away from the rest of it.
Outcome<bool> check_row_move(const model::Sheet& sheet, uint32_t first, uint32_t last);
// Drops the copied or cut range when it came from the active document.
void forget_copied_range(Engine& engine);

CommandResult cmd_home_insert_rows(Engine& engine, const nlohmann::json& params);
CommandResult cmd_home_insert_columns(Engine& engine, const nlohmann::json& params);
CommandResult cmd_home_delete_rows(Engine& engine, const nlohmann::json& params);
CommandResult cmd_home_delete_columns(Engine& engine, const nlohmann::json& params);
// {range?, shift: right|down|row|column}
CommandResult cmd_home_insert_cells(Engine& engine, const nlohmann::json& params);
// {range?, shift: left|up|row|column}
CommandResult cmd_home_delete_cells(Engine& engine, const nlohmann::json& params);
// {cols?: "B:C", count?, before, sheet?} -> {"cols": "D:E"}
CommandResult cmd_move_columns(Engine& engine, const nlohmann::json& params);
// {at?: "B3", shift?: down|right, sheet?}: makes room and pastes the copied
// cells there through edit.pasteSpecial, as one undo step.
CommandResult cmd_home_insert_copied_cells(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kHomeInsertRows;
extern const CommandDef kHomeInsertColumns;
extern const CommandDef kHomeDeleteRows;
extern const CommandDef kHomeDeleteColumns;
extern const CommandDef kSheetMoveColumns;
extern const CommandDef kHomeInsertCells;
extern const CommandDef kHomeInsertCopiedCells;
extern const CommandDef kHomeDeleteCells;
}  // namespace commands

}  // namespace engine

#pragma once

// The table commands: turning a range into a table, the table's option
// switches and style, and its total row.

#include <cstddef>
#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "model/workbook.h"

namespace engine {

struct Engine;

// insert.table and home.formatAsTable.
CommandResult cmd_insert_table(Engine& engine, const nlohmann::json& params);
CommandResult cmd_table_total_row(Engine& engine, const nlohmann::json& params);
CommandResult cmd_table_banded_rows(Engine& engine, const nlohmann::json& params);
CommandResult cmd_table_banded_columns(Engine& engine, const nlohmann::json& params);
CommandResult cmd_table_header_row(Engine& engine, const nlohmann::json& params);
CommandResult cmd_table_first_column(Engine& engine, const nlohmann::json& params);
CommandResult cmd_table_last_column(Engine& engine, const nlohmann::json& params);
CommandResult cmd_table_style(Engine& engine, const nlohmann::json& params);
CommandResult cmd_table_total_function(Engine& engine, const nlohmann::json& params);
CommandResult cmd_table_rename(Engine& engine, const nlohmann::json& params);
CommandResult cmd_table_resize(Engine& engine, const nlohmann::json& params);
CommandResult cmd_table_convert_to_range(Engine& engine, const nlohmann::json& params);

// True when the range has two or more rows and every cell of its first row
// shows a text (a spilled text and a formula's text result count).
bool guess_header_row(const model::Sheet& sheet, const core::RangeRef& range);
// Table1, Table2, ...: the first that no table of the workbook uses (ASCII
// case folded); defined names are not consulted.
std::string default_table_name(const model::Workbook& wb);

// Rewrites the total row of one table from its columns' functions and
// labels; does nothing when the index names no table, the table has no total
// row or no columns.
void write_table_total_row(model::Sheet& sheet, size_t table_index);

namespace commands {
extern const CommandDef kInsertTable;
extern const CommandDef kHomeFormatAsTable;
extern const CommandDef kTableTotalRow;
extern const CommandDef kTableBandedRows;
extern const CommandDef kTableBandedColumns;
extern const CommandDef kTableHeaderRow;
extern const CommandDef kTableFirstColumn;
extern const CommandDef kTableLastColumn;
extern const CommandDef kTableStyle;
extern const CommandDef kTableTotalFunction;
extern const CommandDef kTableRename;
extern const CommandDef kTableResize;
extern const CommandDef kTableConvertToRange;
}  // namespace commands

}  // namespace engine

#pragma once

// The read-only commands through which other programs look into the active
// document: a summary of the document, a block of values, one cell, the
// statistics of the selection, the undo history and the command list. None
// changes the engine or the document.

#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// The largest block one sheet.read returns.
inline constexpr uint64_t kMaxReadCells = 1'000'000;
// The most text one sheet.read returns, counted in UTF-8 bytes.
inline constexpr size_t kMaxReadTextBytes = size_t(256) << 20;

// document.inspect: {} -> activeCell, activeSheet, calcMode, dirty, mode,
// names, path, redo, selection, sheets, theme, title, undo.
CommandResult cmd_document_inspect(Engine& engine, const nlohmann::json& params);
// sheet.read: {range?, sheet?, formulas?, formatted?} -> {range, sheet, values}.
CommandResult cmd_sheet_read(Engine& engine, const nlohmann::json& params);
// cell.get: {cell?, sheet?} -> everything about one cell.
CommandResult cmd_cell_get(Engine& engine, const nlohmann::json& params);
// selection.stats: {} -> average, count, max, min, numeric, sum.
CommandResult cmd_selection_stats(Engine& engine, const nlohmann::json& params);
// history.list: {} -> {redo, undo}, every label, newest first.
CommandResult cmd_history_list(Engine& engine, const nlohmann::json& params);
// app.commands: {search?} -> the CommandInfo of every matching command.
CommandResult cmd_app_commands(Engine& engine, const nlohmann::json& params);

// Whether an id or label contains the search text (already lower-cased in
// its ASCII letters), ASCII letters compared without case.
bool command_search_filter(std::string_view id, std::string_view label, std::string_view search_lower);

namespace commands {
extern const CommandDef kDocumentInspect;
extern const CommandDef kSheetRead;
extern const CommandDef kCellGet;
extern const CommandDef kSelectionStats;
extern const CommandDef kHistoryList;
extern const CommandDef kAppCommands;
}  // namespace commands

}  // namespace engine

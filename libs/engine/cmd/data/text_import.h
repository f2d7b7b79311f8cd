#pragma once

// Importing delimited text or a JSON array of records into a new sheet that
// holds the data as a table, and copying a range of the active sheet to a new
// sheet the same way.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// data.fromTextCsv and data.getData {text | path, delimiter?, sheet?} ->
// {sheet, rows, cols}; with neither text nor path the open dialog is asked
// for and the result is null. One undo step; a failure changes nothing.
CommandResult cmd_import_text_to_sheet(Engine& engine, const nlohmann::json& params);

// data.fromTableRange {range | cell?}: the range (a single cell: its current
// region) copied by value to a new sheet named after the active one.
CommandResult cmd_from_table_range(Engine& engine, const nlohmann::json& params);

// The stem of the path's file name cut to 31 characters; none for a path
// without a file name or a stem that is not UTF-8.
std::optional<std::string> import_sheet_name_from_path(std::string_view path);

namespace commands {
extern const CommandDef kDataFromTableRange;
extern const CommandDef kDataFromTextCsv;
extern const CommandDef kDataGetData;
}  // namespace commands

}  // namespace engine

#pragma once

// The slicer commands: inserting a slicer on a table column, toggling its
// items, clearing its filter and deleting it.

#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "model/workbook.h"

namespace engine {

struct Engine;

// insert.slicer and table.insertSlicer.
CommandResult cmd_insert_slicer(Engine& engine, const nlohmann::json& params);
CommandResult cmd_slicer_toggle(Engine& engine, const nlohmann::json& params);
// slicer.selectAll and slicer.clear.
CommandResult cmd_slicer_select_all(Engine& engine, const nlohmann::json& params);
CommandResult cmd_slicer_delete(Engine& engine, const nlohmann::json& params);

// Removes the slicer `id` of the sheet with its filter criterion, and applies
// the filter again (deleting it as a sheet object does the same).
void delete_slicer(model::Workbook& wb, size_t sheet_index, uint32_t id);

namespace commands {
extern const CommandDef kInsertSlicer;
extern const CommandDef kTableInsertSlicer;
extern const CommandDef kSlicerToggle;
extern const CommandDef kSlicerSelectAll;
extern const CommandDef kSlicerClear;
extern const CommandDef kSlicerDelete;
}  // namespace commands

}  // namespace engine

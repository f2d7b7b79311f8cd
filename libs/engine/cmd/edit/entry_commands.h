#pragma once

// The commands that enter typed input into cells, cell.set and
// range.setValues, and edit.beginEdit, which asks the interface to open the
// in-cell editor. range.fill is bound with the fill commands.

#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/command_def.h"
#include "engine/edit_context.h"

namespace engine {

struct Engine;

// More rows than this in `values` are refused before any cell is written.
inline constexpr size_t kMaxSetValuesRows = 1'048'576;

// {cell?, input | value, sheet?, array?, format?} → {"cell": "B2", "value": "42"}.
CommandResult cmd_cell_set(Engine& engine, const nlohmann::json& params);
// {range?, values: [[...], ...]} → {"cells": n}: rows of values from the
// start of the first target range; the range's extent is not used.
CommandResult cmd_range_set_values(Engine& engine, const nlohmann::json& params);
// Queues the begin-edit effect; changes nothing.
CommandResult cmd_edit_begin_edit(Engine& engine, const nlohmann::json& params);

// The body of range.setValues: JSON numbers and booleans are stored as they
// are (numbers take no implied format), every other item is entered as
// typed input. Cells past the sheet's edge are skipped. A bad formula fails
// the whole body. Returns {"cells": written or removed count}.
Outcome<nlohmann::json> set_values(EditContext& ctx, size_t sheet, core::CellRef start,
                                   const nlohmann::json& rows);
Outcome<nlohmann::json> run_edit_set_values(Engine& engine, size_t sheet, core::CellRef start,
                                            const nlohmann::json& rows);

namespace commands {
extern const CommandDef kCellSet;
extern const CommandDef kRangeSetValues;
extern const CommandDef kEditBeginEdit;
}  // namespace commands

}  // namespace engine

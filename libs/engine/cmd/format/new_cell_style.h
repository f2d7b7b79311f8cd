#pragma once

// Saving the format of one cell as a named workbook style.

#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/transaction.h"
#include "model/style.h"

namespace engine {

struct Engine;

// home.newCellStyle {name, fromCell?}: the effective style of `fromCell`
// (else the active cell) of the active sheet, saved under `name`; a style
// of that name in any ASCII case is replaced. Result {name}.
CommandResult cmd_new_cell_style(Engine& engine, const nlohmann::json& params);

// The change itself: drops the entries named `name` (ASCII case folded) and
// appends the new one at the end of the list.
Outcome<nlohmann::json> run_edit_new_cell_style(Engine& engine, const std::string& name,
                                                const model::Style& style);

namespace commands {
extern const CommandDef kHomeNewCellStyle;
}  // namespace commands

}  // namespace engine

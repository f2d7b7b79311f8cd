#pragma once

// Ticking and unticking cell checkboxes: a checkbox is a cell whose effective
// style has the number format "checkbox", and its state is the cell's value.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// {cell?}: flips the checkbox at the cell, or every checkbox among the stored
// cells of the selection. Empty becomes TRUE and a boolean is negated;
// formulas, other values and cells that are not checkboxes stay as they are.
CommandResult cmd_cell_toggle_checkbox(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kCellToggleCheckbox;
}  // namespace commands

}  // namespace engine

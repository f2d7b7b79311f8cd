#pragma once

// edit.undo and edit.redo: move the active document back and forth through
// its history of whole-workbook snapshots.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// {steps?}: at least one step, at most `steps` while entries remain.
// Returns {"undone": label of the last entry moved}.
CommandResult cmd_undo(Engine& engine, const nlohmann::json& params);
// The mirror image; returns {"redone": label}.
CommandResult cmd_redo(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kEditUndo;
extern const CommandDef kEditRedo;
}  // namespace commands

}  // namespace engine

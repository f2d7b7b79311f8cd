#pragma once

// edit.undo and edit.redo: move the active document back and forth through
// its history of whole-workbook snapshots.

#include <span>

#include <nlohmann/json.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

// {steps?}: at least one step, at most `steps` while entries remain.
// Returns {"undone": label of the last entry moved}.
CommandResult cmd_undo(Engine& engine, const nlohmann::json& params);
// The mirror image; returns {"redone": label}.
CommandResult cmd_redo(Engine& engine, const nlohmann::json& params);

std::span<const HandlerBinding> undo_redo_handlers();

}  // namespace engine

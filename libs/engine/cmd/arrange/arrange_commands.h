#pragma once

// The arrange commands of the active sheet's floating objects: stacking
// order, the selection pane's listing, alignment and rotation.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

CommandResult cmd_arrange_bring_forward(Engine& engine, const nlohmann::json& params);
CommandResult cmd_arrange_send_backward(Engine& engine, const nlohmann::json& params);
CommandResult cmd_arrange_selection_pane(Engine& engine, const nlohmann::json& params);
CommandResult cmd_arrange_align(Engine& engine, const nlohmann::json& params);
CommandResult cmd_arrange_group(Engine& engine, const nlohmann::json& params);
CommandResult cmd_arrange_rotate(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kArrangeAlign;
extern const CommandDef kArrangeBringForward;
extern const CommandDef kArrangeGroup;
extern const CommandDef kArrangeRotate;
extern const CommandDef kArrangeSelectionPane;
extern const CommandDef kArrangeSendBackward;
}  // namespace commands

}  // namespace engine

#pragma once

// review.addToDictionary: words the spelling check accepts from now on.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

// {word}: appended as given unless the dictionary holds it already (ASCII
// letters compared without case). Returns null.
CommandResult cmd_add_to_dictionary(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kReviewAddToDictionary;
}  // namespace commands

}  // namespace engine

#pragma once

// The Function Library commands that write or start formulas: AutoSum and
// Insert Function.

#include <cstddef>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/cmd/formulas/autosum_plan.h"
#include "engine/command_def.h"
#include "engine/engine_error.h"

namespace engine {

struct Engine;

// Enters each formula as typed, in order; one that cannot be entered fails
// the whole transaction and nothing is written.
Outcome<nlohmann::json> run_edit_auto_sum(Engine& engine, std::span<const AutoSumTarget> targets,
                                          size_t sheet);

namespace commands {
extern const CommandDef kFormulasAutoSum;
extern const CommandDef kFormulasInsertFunction;
}  // namespace commands

}  // namespace engine

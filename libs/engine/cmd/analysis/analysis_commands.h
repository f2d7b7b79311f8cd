#pragma once

// The Data Analysis command: runs one analysis tool and writes its report
// as static values at an output cell or on a new sheet, in one edit.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

CommandResult cmd_analysis_toolpak(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kDataAnalysisToolPak;
extern const CommandDef kDataForecastSheet;
}  // namespace commands

}  // namespace engine

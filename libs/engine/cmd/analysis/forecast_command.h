#pragma once

// The Forecast Sheet command: a new sheet before the active one with the
// history, forecast formulas, optional bounds and statistics, a table and a
// chart, all in one edit.

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

CommandResult cmd_forecast_sheet(Engine& engine, const nlohmann::json& params);

}  // namespace engine

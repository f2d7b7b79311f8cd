#pragma once

// insert.sparkline: a small chart drawn inside one cell of the active sheet,
// replacing any sparkline already in that cell.

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

// {range: data reference text (stored as given), location: cell, type?: line|column|winLoss, markers?}
CommandResult cmd_insert_sparkline(Engine& engine, const nlohmann::json& params);

}  // namespace engine

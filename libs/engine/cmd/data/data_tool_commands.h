#pragma once

// Text to columns, remove duplicates and subtotals.

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

CommandResult cmd_data_text_to_columns(Engine& engine, const nlohmann::json& params);
CommandResult cmd_data_remove_duplicates(Engine& engine, const nlohmann::json& params);
// Every total row of data.subtotal is added in one edit: one undo step, and
// nothing changed when any part fails.
CommandResult cmd_data_subtotal(Engine& engine, const nlohmann::json& params);

}  // namespace engine

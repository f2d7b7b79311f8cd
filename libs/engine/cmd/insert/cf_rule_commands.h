#pragma once

// The conditional-format rule commands: add a rule to ranges, clear rules
// from ranges or a whole sheet, and list, delete or reorder a sheet's rules.

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"

namespace engine {

struct Engine;

// {range?, sheet?, rule} -> {"rules": n}; without a rule the interface is
// asked for the "newFormattingRule" dialog and the result is null.
CommandResult cmd_conditional_format(Engine& engine, const nlohmann::json& params);
// {range?, sheet?}; `sheet` true clears the whole sheet.
CommandResult cmd_home_clear_rules(Engine& engine, const nlohmann::json& params);
// {sheet?, delete?, moveUp?, moveDown?} -> null; without any of the three
// {"rules": [{"ranges", "rule"}, ...]}.
CommandResult cmd_home_manage_rules(Engine& engine, const nlohmann::json& params);

}  // namespace engine

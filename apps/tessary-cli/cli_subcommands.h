#pragma once

// The one-shot subcommands. Each takes the arguments after its word and
// succeeds or gives the error text that the entry reports.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "engine/command_lookup.h"
#include "engine/engine.h"

namespace cli {

using Args = std::span<const std::string>;

core::Result<void> cli_info(Args args);
core::Result<void> cli_convert(Args args);
core::Result<void> cli_eval(Args args);
core::Result<void> cli_cat_command(Args args);
core::Result<void> cli_commands(Args args);
core::Result<void> cli_functions(Args args);
core::Result<void> cli_mcp(Args args);
core::Result<void> cli_send(Args args);

// Prints a range of the active workbook as an aligned table or as CSV.
core::Result<void> cli_cat(engine::Engine& engine, const std::optional<std::string>& range,
                           const std::optional<std::string>& sheet, bool formulas, bool csv);

}  // namespace cli

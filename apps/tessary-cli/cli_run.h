#pragma once

// The run subcommand: catalogue commands from the command line and from
// script files, one command per line, applied to one workbook.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "cli_subcommands.h"

namespace cli {

struct TextCommand {
  std::string id;
  nlohmann::json params;
};

// "id", "id={json}", "id {json}" or a JSON object with `command` (or `id`)
// and `params`; none for a blank line or a "#" or "//" comment.
core::Result<std::optional<TextCommand>> cli_parse_command_line(std::string_view line);

core::Result<void> cli_run(Args args);

}  // namespace cli

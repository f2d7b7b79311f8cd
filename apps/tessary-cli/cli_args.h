#pragma once

// The option parser every subcommand uses: "--name value", "--name=value"
// and "--flag"; everything else is an operand, and so is everything after a
// lone "--".

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace cli {

struct ParsedArgs {
  std::vector<std::string> positionals;
  std::vector<std::pair<std::string, std::string>> options;  // (name, value), in order
  std::vector<std::string> flags;
};

// Fails with "--{name} needs a value" or "unknown option --{name}".
core::Result<ParsedArgs> cli_parse_options(std::span<const std::string> args,
                                           std::span<const std::string_view> valued,
                                           std::span<const std::string_view> flags);

// The last value given for a valued option: a repeated option's last wins.
std::optional<std::string> last_option_value(const ParsedArgs& parsed, std::string_view name);
bool has_flag(const ParsedArgs& parsed, std::string_view name);

}  // namespace cli

/*
 * Sorts command-line arguments into operands, options with values and flags, using the caller's
 * two lists of known names, then answers lookups on the result. Parsing stops at the first unknown
 * option or missing value and returns an error.
 */
#include "cli_args.h"

#include <algorithm>

#include <fmt/format.h>

namespace cli {

namespace {

bool listed(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

core::Result<ParsedArgs> cli_parse_options(std::span<const std::string> args,
                                           std::span<const std::string_view> valued,
                                           std::span<const std::string_view> flags) {
  ParsedArgs parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // Everything after it is an operand, even a file named like an option.
      parsed.positionals.insert(parsed.positionals.end(), args.begin() + ptrdiff_t(i) + 1, args.end());
      break;
    }
    // A lone "-" and short forms such as "-x" are operands too.
    if (arg.size() <= 2 || !arg.starts_with("--")) {
      parsed.positionals.push_back(arg);
      continue;
    }
    std::string_view body = arg;
    body.remove_prefix(2);
    const size_t equals = body.find('=');
    // Without '=' the position is npos, and substr then takes the whole body.
    const std::string name(body.substr(0, equals));
    const bool inline_value = equals != std::string_view::npos;
    if (listed(valued, name)) {
      if (inline_value) {
        parsed.options.emplace_back(name, std::string(body.substr(equals + 1)));
      } else if (i + 1 < args.size()) {
        // The next argument is taken as the value whatever it looks like, even "--".
        parsed.options.emplace_back(name, args[++i]);
      } else {
        return core::fail(fmt::format("--{} needs a value", name));
      }
    } else if (listed(flags, name) && !inline_value) {
      parsed.flags.push_back(name);
    } else {
      return core::fail(fmt::format("unknown option --{}", name));
    }
  }
  return parsed;
}

std::optional<std::string> last_option_value(const ParsedArgs& parsed, std::string_view name) {
  // Searched from the back, so a repeated option's last value wins.
  for (auto it = parsed.options.rbegin(); it != parsed.options.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return std::nullopt;
}

bool has_flag(const ParsedArgs& parsed, std::string_view name) {
  return std::find(parsed.flags.begin(), parsed.flags.end(), name) != parsed.flags.end();
}

}  // namespace cli

/*
 * Turns the argument list and the environment's port setting into one StartSettings value. A
 * version request is looked for in the whole list first and ends the parse at once. Otherwise the
 * environment's port is taken, and one pass from left to right follows, in which a later option
 * replaces an earlier one and the environment.
 */
#include "start_args.h"

#include <fmt/format.h>

namespace tessary {

StartSettings parse_start_args(const std::vector<std::string>& args,
                               const std::optional<std::string>& environment_port) {
  StartSettings settings;
  for (const std::string& arg : args)
    if (arg == "-V" || arg == "--version") {
      settings.version = true;
      return settings;
    }
  if (environment_port) settings.control = control::parse_control_arg(*environment_port);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--sample") {
      if (i + 1 < args.size())
        settings.sample = args[++i];
      else
        settings.sample = "sales";
    } else if (arg == "--control") {
      // A next word that starts with a dash is left for the following turn: `--control --register`
      // gives an automatic port and registration.
      bool value_follows = i + 1 < args.size() && !args[i + 1].starts_with("-");
      if (!value_follows) {
        settings.control = {control::ControlPortSetting::Auto, 0};
      } else {
        const std::string& value = args[++i];
        settings.control = control::parse_control_arg(value);
        if (settings.control.kind == control::ControlPortSetting::Invalid)
          settings.warnings.push_back(
              fmt::format("--control {}: not a port (1-65535) or `auto`; the control channel is off", value));
      }
    } else if (arg == "--register") {
      settings.register_types = true;
    } else if (arg.starts_with("-psn_")) {
      continue;
    } else {
      settings.documents.push_back(arg);
    }
  }
  return settings;
}

}  // namespace tessary

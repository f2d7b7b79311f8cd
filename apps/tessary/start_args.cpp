#include "start_args.h"

#include <fmt/format.h>

#include <string_view>

namespace tessary {
namespace {

bool control_value_is_option(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

}  // namespace

StartSettings parse_start_args(const std::vector<std::string>& args,
                               const std::optional<std::string>& environment_port) {
  StartSettings settings;
  for (const std::string& arg : args)
    if (arg == "-V" || arg == "--version") {
      settings.version = true;
      return settings;
    }
  if (environment_port) settings.control = control::parse_control_arg(*environment_port);
  bool control_option = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--sample") {
      if (i + 1 < args.size())
        settings.sample = args[++i];
      else
        settings.sample = "sales";
    } else if (arg == "--control") {
      control_option = true;
      // An option after it leaves the port to be chosen; "-" and "-1" are
      // values, wrong ones, not options (nor documents to open).
      bool value_follows = i + 1 < args.size() && !control_value_is_option(args[i + 1]);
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
  // Said when it is the setting in force: a variable set long ago would
  // otherwise turn the channel off with nothing to tell why.
  if (environment_port && !control_option && settings.control.kind == control::ControlPortSetting::Invalid)
    settings.warnings.push_back(
        fmt::format("TESSARY_CONTROL_PORT={}: not a port (1-65535) or `auto`; the control channel is off",
                    *environment_port));
  return settings;
}

}  // namespace tessary

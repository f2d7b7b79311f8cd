#pragma once

// The start-up settings read from the command line and the environment
// before anything else is created.

#include <optional>
#include <string>
#include <vector>

#include "control/endpoint.h"

namespace tessary {

struct StartSettings {
  std::vector<std::string> documents;
  std::optional<std::string> sample;
  control::ControlPortSetting control;  // Invalid: no control channel
  bool version = false;
  bool register_types = false;
  std::vector<std::string> warnings;  // to log once the logger runs
};

// `environment_port` is TESSARY_CONTROL_PORT when set and not blank.
StartSettings parse_start_args(const std::vector<std::string>& args,
                               const std::optional<std::string>& environment_port);

}  // namespace tessary

#pragma once

// The token the control tests' servers and clients agree on.

#include <string>

namespace control::testing {

inline const std::string kToken(64, 'a');

}  // namespace control::testing

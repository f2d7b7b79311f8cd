#pragma once

#include <string>
#include <vector>

namespace tessary {

// The desktop program from its arguments (without the program path) to its
// exit status.
int tessary_main(const std::vector<std::string>& args);

}  // namespace tessary

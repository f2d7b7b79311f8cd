#pragma once

#include <span>
#include <string>

namespace cli {

// Dispatches the subcommand named by the first argument (the arguments come
// without the program name) and returns the exit status.
int cli_main(std::span<const std::string> args);

}  // namespace cli

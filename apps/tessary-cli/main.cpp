// tessary-cli: the console tool.

#include <csignal>
#include <string>
#include <vector>

#include "cli_main.h"

int main(int argc, char** argv) {
  // A reader that goes away must surface as a failed write (EPIPE), which
  // ends the program quietly, not as a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  return cli::cli_main(args);
}

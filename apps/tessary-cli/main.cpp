// tessary-cli: the console tool.

#include <csignal>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli_main.h"
#include "cli_output.h"

int main(int argc, char** argv) {
  // A reader that goes away must surface as a failed write (EPIPE), which
  // ends the program quietly, not as a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // Likewise a write past the file-size limit (ulimit -f) fails with EFBIG:
  // the save reports it and removes its temporary.
  std::signal(SIGXFSZ, SIG_IGN);
  // No input may end the program with an uncaught exception: running out
  // of memory, or a fault no reader foresaw, is one line and status 1.
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    return cli::cli_main(args);
  } catch (const std::bad_alloc&) {
    cli::report_error("out of memory");
  } catch (const std::exception& e) {
    cli::report_error(e.what());
  }
  return 1;
}

#include <csignal>
#include <string>
#include <vector>

#include "start_up.h"

int main(int argc, char** argv) {
  // A control client that goes away must surface as a failed write.
  std::signal(SIGPIPE, SIG_IGN);
  // A write past the file-size limit fails with EFBIG, which the save
  // reports, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  return tessary::tessary_main(args);
}

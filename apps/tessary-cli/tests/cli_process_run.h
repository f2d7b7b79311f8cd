#pragma once

// Runs the built tessary-cli as a process through bash, with its standard
// error sent to a file, and collects its output, error text and status.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_output.h"
#include "testsupport/testing/peer_programs.h"

namespace cli_test {

// What the program prints after a usage error.
inline const std::string kUsage(cli::usage_text());

struct CliRun {
  std::string out;
  std::string err;
  int status = -1;
};

using testsupport::shell_quote;

// `shell_tail` goes after the command line (a pipe, for example).
inline CliRun run_cli(const std::vector<std::string>& args, const std::string& shell_tail = "") {
  // One file per test process: the tests run in parallel.
  const std::string err_path = ::testing::TempDir() + "cli_stderr_" + std::to_string(::getpid()) + ".txt";
  std::string command = "bash -c " + shell_quote("set -o pipefail; " + shell_quote(TESSARY_CLI_PATH) +
                                                 [&] {
                                                   std::string line;
                                                   for (const std::string& arg : args)
                                                     line += " " + shell_quote(arg);
                                                   return line;
                                                 }() +
                                                 " 2>" + shell_quote(err_path) + shell_tail);
  CliRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) run.out.append(buf.data(), n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream err(err_path);
  std::stringstream text;
  text << err.rdbuf();
  run.err = text.str();
  return run;
}

}  // namespace cli_test

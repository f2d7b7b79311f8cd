// What `run` reads from scripts and --cmd is bounded like the requests of the
// MCP server and the control channel: nesting too deep for the stack and lines
// too long for memory end in one line of error, never in a signal.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cli_process_run.h"
#include "testsupport/testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using cli_test::shell_quote;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

struct Outcome {
  int status = -1;  // 128 + the signal when one ended it
  std::string err;
};

class CliRunLimits : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testsupport::fresh_scratch_dir("cli_run_limits"); }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the console tool with the arguments under a 1 GB limit of virtual
  // memory (the sanitizers reserve far more, so their builds run without).
  Outcome run_capped(const std::vector<std::string>& args) const {
    std::string line = kSanitized ? "" : "ulimit -v 1048576; ";
    line += "exec " + shell_quote(TESSARY_CLI_PATH);
    for (const std::string& arg : args) line += " " + shell_quote(arg);
    const fs::path err = dir_ / "err.txt";
    line += " 2>" + shell_quote(err.string()) + " >/dev/null";
    const int raw = std::system(("bash -c " + shell_quote(line)).c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    outcome.err = text.str();
    return outcome;
  }

  fs::path dir_;
};

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(CliRunLimits, DeepJsonIsRefusedInScriptsAndCommands) {
  const fs::path script = dir_ / "deep.jsonl";
  std::ofstream(script) << "cell.set={\"cell\":\"A1\",\"input\":\"1\"}\n"
                        << "range.setValues " << nested(200'000) << "\n"
                        << R"({"command":"cell.set","params":)" << nested(200'000) << "}\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"run", "--script", script.string()},
       "tessary-cli: " + script.string() +
           ":2: range.setValues: bad JSON params: recursion limit exceeded at line 1 column 128\n"},
      // Arguments are limited to 128 KiB each: as deep as fits.
      {{"run", "--cmd", "cell.set=" + nested(65'000)},
       "tessary-cli: cell.set: bad JSON params: recursion limit exceeded at line 1 column 128\n"},
      {{"run", "--cmd", R"({"command":"cell.set","params":)" + nested(65'000) + "}"},
       "tessary-cli: bad JSON: recursion limit exceeded at line 1 column 158\n"},
      // Exactly at the limit a value is read; its command then says what it lacks.
      {{"run", "--cmd", "range.setValues=" + nested(127)}, ""},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run_capped(c.args);
    if (c.err.empty()) {
      EXPECT_LT(outcome.status, 128) << outcome.err;
      EXPECT_EQ(outcome.err.find("recursion limit"), std::string::npos) << outcome.err;
      continue;
    }
    EXPECT_EQ(outcome.status, 1) << c.args[1];
    EXPECT_EQ(outcome.err, c.err) << c.args[1];
  }
}

TEST_F(CliRunLimits, AGigabyteLineIsRefusedWithoutRunningOutOfMemory) {
  // A sparse file: a line of 1 GiB of zero bytes that takes no disk.
  const fs::path script = dir_ / "huge.jsonl";
  {
    std::ofstream(script) << "cell.set={\"cell\":\"A1\",\"input\":\"1\"}\n";
    const int fd = ::open(script.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, (off_t(1) << 30) + 40), 0);
    ::close(fd);
  }
  const Outcome outcome = run_capped({"run", "--script", script.string()});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "tessary-cli: " + script.string() + ":2: message too large (16 MB max)\n");

  // A line just under the limit is read whole.
  const fs::path near = dir_ / "near.jsonl";
  std::ofstream(near) << "cell.set={\"cell\":\"A1\",\"input\":\"" << std::string((size_t(16) << 20) - 40, 'x')
                      << "\"}\n";
  const Outcome read = run_capped({"run", "--script", near.string(), "--quiet"});
  EXPECT_EQ(read.err.find("message too large"), std::string::npos) << read.err.substr(0, 200);
  EXPECT_LT(read.status, 128);
}

}  // namespace

// Many console tools and MCP bridges at once against one window: the window
// serves a few connections at a time and turns the others away unrun; the
// tools wait and try again, so that every command succeeds. The window here
// is the control server over a headless engine, whose stand-in for the
// interface thread takes 2 ms a request so that the clients crowd in.
//
// TESSARY_BUSY_COMMANDS sets the commands of each of the 50 loops (6 by
// default; 200 for the full run by hand).

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_process_run.h"
#include "headless_window.h"
#include "testsupport/testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using cli_test::shell_quote;

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CliBusyWindow : public ::testing::Test {
 protected:
  void SetUp() override { root_ = testsupport::fresh_scratch_dir("cli_busy"); }
  void TearDown() override { fs::remove_all(root_); }
  // Runs the script with CLI set to the console tool, in the scratch folder.
  int run_script(const std::string& script) {
    const std::string command = "cd " + shell_quote(root_.string()) +
                                " && CLI=" + shell_quote(TESSARY_CLI_PATH) + " bash -c " +
                                shell_quote(script);
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  fs::path root_;
};

TEST_F(CliBusyWindow, FiftyLoopsOfSendAllSucceed) {
  const char* knob = std::getenv("TESSARY_BUSY_COMMANDS");
  const int commands = knob ? std::atoi(knob) : 6;
  cli_test::HeadlessWindow window(root_, std::chrono::milliseconds(2));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(run_script("for j in $(seq 50); do (for i in $(seq " + std::to_string(commands) +
                       "); do \"$CLI\" send auto cell.get '{\"cell\":\"A1\"}' >/dev/null 2>>err.$j"
                       " && echo >>ok.$j; done) & done; wait"),
            0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int succeeded = 0;
  std::string errors;
  for (int j = 1; j <= 50; ++j) {
    succeeded += static_cast<int>(read_text(root_ / ("ok." + std::to_string(j))).size());
    errors += read_text(root_ / ("err." + std::to_string(j)));
  }
  EXPECT_EQ(succeeded, 50 * commands) << errors;
  EXPECT_EQ(errors, "");
  EXPECT_EQ(window.requests(), 50 * commands);
  std::printf("%d commands from 50 loops in %.1f s\n", 50 * commands, seconds);
}

TEST_F(CliBusyWindow, TwentyMcpBridgesAllSucceed) {
  cli_test::HeadlessWindow window(root_, std::chrono::milliseconds(2));
  const std::string session =
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})"
      "\n"
      R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"get_cell","arguments":{"cell":"A1"}}})";
  std::ofstream(root_ / "session.jsonl") << session << "\n";
  // Each bridge asks once, stays a while as an agent's session does, then
  // asks again: the twenty sessions are all open at the same time.
  ASSERT_EQ(run_script("for j in $(seq 20); do ((cat session.jsonl; sleep 1; tail -n 1 session.jsonl) |"
                       " \"$CLI\" mcp --connect auto >out.$j 2>err.$j; echo $? >status.$j) & done; wait"),
            0);
  for (int j = 1; j <= 20; ++j) {
    const std::string name = std::to_string(j);
    EXPECT_EQ(read_text(root_ / ("status." + name)), "0\n") << read_text(root_ / ("err." + name));
    std::istringstream lines(read_text(root_ / ("out." + name)));
    int calls = 0;
    for (std::string line; std::getline(lines, line);) {
      Json reply = Json::parse(line, nullptr, false);
      if (reply.value("id", 0) != 2) continue;
      ++calls;
      EXPECT_EQ(reply["result"]["isError"], false) << "bridge " << j << ": " << line;
    }
    EXPECT_EQ(calls, 2) << "bridge " << j;
  }
}

}  // namespace

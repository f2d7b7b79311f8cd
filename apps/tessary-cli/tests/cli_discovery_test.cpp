// The console tool finds the user's window only through a trusted discovery
// file: without one it sends nothing, neither to the default port nor to a
// port given by hand, whoever listens there.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "cli_process_run.h"
#include "control/testing/silent_listener.h"
#include "testsupport/testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using cli_test::CliRun;
using cli_test::run_cli;

using control::testing::SilentListener;

class CliDiscovery : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testsupport::fresh_scratch_dir("cli_discovery");
    ::setenv("APPDATA", root_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("APPDATA");
    fs::remove_all(root_);
  }
  std::string expected_error() const {
    return "tessary-cli: no Varnell window is running for this user (no control.json in " +
           (root_ / "Ombrath" / "Varnell").string() + ")\n";
  }
  fs::path root_;
};

TEST_F(CliDiscovery, WithoutADiscoveryFileNothingIsSentToTheDefaultPort) {
  // Another user's program may hold the default port; a test or a window of
  // this machine may too, and then there is nothing to stand in for.
  std::optional<SilentListener> stranger;
  for (int attempt = 0; attempt < 50; ++attempt) {
    stranger.emplace(31002);
    if (stranger->bound()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a window of another test may hold it
  }
  if (!stranger->bound()) GTEST_SKIP() << "port 31002 is in use on this machine";
  const std::vector<std::vector<std::string>> commands = {
      {"send", "auto", "cell.get", R"({"cell":"A1"})"},
      {"send", "", "file.open", R"({"path":"/tmp/a.xlsx","password":"secret"})"},
  };
  for (const auto& args : commands) {
    CliRun run = run_cli(args, " </dev/null");
    EXPECT_EQ(run.status, 1) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
    EXPECT_EQ(run.err, expected_error()) << args[0];
  }
  // The MCP server starts all the same, for a window started later; its
  // calls say why there is none and how to start one.
  const fs::path input = root_ / "calls.jsonl";
  std::ofstream(input)
      << R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"
         "\n"
      << R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"get_cell","arguments":{"cell":"A1"}}})"
         "\n";
  CliRun mcp = run_cli({"mcp", "--connect", "auto"}, " <" + cli_test::shell_quote(input.string()));
  EXPECT_EQ(mcp.status, 0) << mcp.err;
  const std::string why = expected_error().substr(std::string("tessary-cli: ").size());
  EXPECT_NE(mcp.out.find(why.substr(0, why.size() - 1)), std::string::npos) << mcp.out;
  EXPECT_NE(mcp.out.find("start it with `tessary --control auto`"), std::string::npos) << mcp.out;
  EXPECT_FALSE(stranger->was_called());
}

TEST_F(CliDiscovery, APortGivenByHandIsUsedOnlyWhenTheDiscoveryFileNamesIt) {
  SilentListener stranger(0);
  ASSERT_TRUE(stranger.bound());
  const std::string port = std::to_string(stranger.port());
  // A bare port is refused before anything resolves; host:port once the
  // host is known to be this machine, before connecting.
  const std::string why = expected_error().substr(std::string("tessary-cli: ").size());
  for (const std::string& target : {port, "127.0.0.1:" + port, "localhost:" + port}) {
    CliRun send = run_cli({"send", target, "cell.get", "{}"});
    EXPECT_EQ(send.status, 1) << target;
    EXPECT_NE(send.err.find(why.substr(0, why.size() - 1)), std::string::npos) << send.err;
    CliRun mcp = run_cli({"mcp", "--connect", target}, " </dev/null");
    EXPECT_EQ(mcp.status, 1) << target;
    EXPECT_NE(mcp.err.find(why.substr(0, why.size() - 1)), std::string::npos) << mcp.err;
  }
  EXPECT_EQ(run_cli({"send", port, "ping"}).err, expected_error());
  EXPECT_FALSE(stranger.was_called());
}

}  // namespace

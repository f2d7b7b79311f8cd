// Many console tools and MCP bridges at once against one window: the window
// serves a few connections at a time and turns the others away unrun; the
// tools wait and try again, so that every command succeeds. The window here
// is the control server over a headless engine, whose stand-in for the
// interface thread takes 2 ms a request so that the clients crowd in.
//
// TESSARY_BUSY_COMMANDS sets the commands of each of the 50 loops (6 by
// default; 200 for the full run by hand).

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_process_run.h"
#include "control/server.h"
#include "engine/engine.h"
#include "mcp/headless_backend.h"
#include "mcp/remote_backend.h"
#include "testsupport/testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using cli_test::shell_quote;

class BusyWindow {
 public:
  explicit BusyWindow(const fs::path& root) {
    ::setenv("APPDATA", root.c_str(), 1);
    control::DiscoveryConfig config = mcp::kDiscoveryConfig;
    config.default_port = 0;  // the default port is another test's to use
    auto endpoint = control::bind_control_listener(config, std::nullopt, control::control_dir(config));
    EXPECT_TRUE(endpoint && endpoint->discovery) << (endpoint ? "no discovery file" : endpoint.error());
    discovery_.emplace(std::move(*endpoint->discovery));
    control::ControlServerOptions options;
    options.token = endpoint->token;
    options.wake = [this] { wake_.notify_one(); };
    auto receiver = control::start_control_listener(std::move(endpoint->listener), options);
    EXPECT_TRUE(receiver);
    thread_ = std::thread([this, r = std::move(*receiver)]() mutable { serve(r); });
  }
  ~BusyWindow() {
    stop_ = true;
    wake_.notify_one();
    thread_.join();
    discovery_.reset();
    ::unsetenv("APPDATA");
  }
  int requests() const { return requests_; }

 private:
  void serve(control::ControlRequestReceiver& receiver) {
    engine::Engine engine = engine::engine_new();
    engine::create_blank_document(engine);
    mcp::HeadlessBackend backend(std::move(engine));
    while (!stop_) {
      while (auto request = receiver.try_receive()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++requests_;
        auto result = backend.request(request->method, *request->params);
        request->reply.send(result ? Json{{"ok", true}, {"result", *result}}
                                   : Json{{"ok", false}, {"error", result.error()}});
      }
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, std::chrono::milliseconds(5));
    }
  }

  std::optional<control::DiscoveryFile> discovery_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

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
    const std::string command = "cd " + shell_quote(root_.string()) + " && CLI=" + shell_quote(TESSARY_CLI_PATH) +
                                " bash -c " + shell_quote(script);
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  fs::path root_;
};

TEST_F(CliBusyWindow, FiftyLoopsOfSendAllSucceed) {
  const char* knob = std::getenv("TESSARY_BUSY_COMMANDS");
  const int commands = knob ? std::atoi(knob) : 6;
  BusyWindow window(root_);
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
  BusyWindow window(root_);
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

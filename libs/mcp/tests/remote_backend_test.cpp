/*
 * Connects through remote_connect to a control server running in the same process, and checks both
 * the path that works and the refusals. ControlledEngine opens the endpoint with its discovery
 * file under a scratch APPDATA; the client side finds the address through that file, and requests
 * then cross to a serving thread that answers from a headless engine. APPDATA belongs to the whole
 * process, so whoever sets it must unset it again before the next test.
 */
#include "mcp/remote_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "control/server.h"
#include "control/testing/silent_listener.h"
#include "engine/engine.h"
#include "mcp/headless_backend.h"
#include "mcp/tool_calls.h"
#include "testsupport/testing/scratch_dir.h"

namespace mcp {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// The desktop program's control server, answering from a headless engine on
// a thread that stands in for the interface thread.
class ControlledEngine {
 public:
  ControlledEngine() {
    folder_ = testsupport::fresh_scratch_dir("mcp_remote");
    ::setenv("APPDATA", folder_.c_str(), 1);
    // APPDATA must already point at the scratch folder: the endpoint puts its discovery file below
    // it, and the client looks there too.
    auto endpoint = control::open_control_endpoint(kDiscoveryConfig, std::nullopt);
    EXPECT_TRUE(endpoint) << endpoint.error();
    port_ = endpoint->port;
    discovery_.emplace(std::move(*endpoint->discovery));
    control::ControlServerOptions options;
    options.token = endpoint->token;
    options.wake = [this] {
      // The flag is set under the lock so that a wake arriving between an empty queue and the wait
      // is remembered rather than lost.
      std::lock_guard lock(mutex_);
      woken_ = true;
      wake_.notify_one();
    };
    auto receiver = control::start_control_listener(std::move(endpoint->listener), options);
    EXPECT_TRUE(receiver);
    receiver_.emplace(std::move(*receiver));
    // Started last, since serve() uses receiver_ at once.
    thread_ = std::thread([this] { serve(); });
  }
  ~ControlledEngine() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      wake_.notify_one();
    }
    // The thread uses receiver_, the mutex and the condition variable, so it has to end before the
    // members are destroyed.
    thread_.join();
    discovery_.reset();
    ::unsetenv("APPDATA");
    fs::remove_all(folder_);
  }
  uint16_t port() const { return port_; }
  const fs::path& folder() const { return folder_; }
  int requests() const { return requests_.load(); }

 private:
  // Takes requests until none is waiting, then sleeps until a wake or a stop. The engine lives
  // wholly on this thread, so commands run one at a time. A stop wins over a wake, and requests
  // still queued then get no answer here.
  void serve() {
    engine::Engine engine = engine::engine_new();
    engine::create_blank_document(engine);
    HeadlessBackend backend(std::move(engine));
    for (;;) {
      while (auto request = receiver_->try_receive()) {
        ++requests_;
        auto result = backend.request(request->method, *request->params);
        request->reply.send(result ? Json{{"ok", true}, {"result", *result}}
                                   : Json{{"ok", false}, {"error", result.error()}});
      }
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return woken_ || stop_; });
      if (stop_) return;
      woken_ = false;
    }
  }

  fs::path folder_;
  uint16_t port_ = 0;
  std::optional<control::DiscoveryFile> discovery_;
  std::optional<control::ControlRequestReceiver> receiver_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool woken_ = false, stop_ = false;
  std::atomic<int> requests_{0};
  std::thread thread_;
};

TEST(RemoteBackend, DrivesTheControlServerWithTheRunsToken) {
  ControlledEngine app;
  // `auto` takes the port from the discovery file, so it must match the one the endpoint opened.
  core::Result<std::string> resolved = control::resolve_connect_target(kDiscoveryConfig, "auto");
  ASSERT_TRUE(resolved) << resolved.error();
  const std::string& address = *resolved;
  EXPECT_EQ(address, "127.0.0.1:" + std::to_string(app.port()));
  auto backend = remote_connect(address);
  ASSERT_TRUE(backend) << backend.error();
  EXPECT_TRUE((*backend)->has_ui());
  EXPECT_EQ((*backend)->description(), "connected to the Varnell app at " + address);

  auto pong = (*backend)->request("ping", Json());
  ASSERT_TRUE(pong) << pong.error();
  EXPECT_EQ(*pong, Json("pong"));

  ToolResult set = call_tool(**backend, "set_cell", Json{{"cell", "A1"}, {"input", "=20+22"}});
  EXPECT_FALSE(set.is_error) << set.text;
  ToolResult got = call_tool(**backend, "get_cell", Json{{"cell", "A1"}});
  EXPECT_EQ(Json::parse(got.text)["value"], 42) << got.text;
  ToolResult refused = call_tool(**backend, "execute_command", Json{{"command", "no.such"}});
  EXPECT_TRUE(refused.is_error);
}

TEST(RemoteBackend, WithoutATrustedFileNothingIsSent) {
  ControlledEngine app;
  // Others may read the file now: it no longer counts, so nothing connects,
  // neither to the port it names nor to any other.
  fs::permissions(app.folder() / "Ombrath" / "Varnell" / "control.json", fs::perms::others_read,
                  fs::perm_options::add);
  const std::string expected = "no Varnell window is running for this user (the control.json in " +
                               (app.folder() / "Ombrath" / "Varnell").string() +
                               " is stale or not private to this user)";
  // The server is up and the port is right, yet an address given by hand is refused with the same
  // text as `auto`: the file has to pass first in both cases.
  auto backend = remote_connect("127.0.0.1:" + std::to_string(app.port()));
  ASSERT_FALSE(backend);
  EXPECT_EQ(backend.error(), expected);
  core::Result<std::string> resolved = control::resolve_connect_target(kDiscoveryConfig, "auto");
  ASSERT_FALSE(resolved);
  EXPECT_EQ(resolved.error(), expected);
  EXPECT_EQ(app.requests(), 0);
}

}  // namespace
}  // namespace mcp

namespace mcp {
namespace {

TEST(RemoteBackend, NoDiscoveryFileMeansNoConnectionAnywhere) {
  // The process id keeps test runs side by side out of each other's folder, which must hold no
  // discovery file.
  const fs::path folder = fs::path(::testing::TempDir()) / ("mcp_remote_none_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("APPDATA", folder.c_str(), 1);
  control::testing::SilentListener listener;
  // The listener stands in for the default port and for one given by hand.
  control::DiscoveryConfig config;
  // A fallback to the default port when no file is found would land on this listener and show in
  // was_called().
  config.default_port = listener.port();
  const std::string expected = "no Varnell window is running for this user (no control.json in " +
                               (folder / "Ombrath" / "Varnell").string() + ")";
  for (const std::string& target : {std::string("auto"), std::to_string(listener.port())}) {
    core::Result<std::string> resolved = control::resolve_connect_target(config, target);
    ASSERT_FALSE(resolved) << target;
    EXPECT_EQ(resolved.error(), expected) << target;
  }
  auto backend = remote_connect("127.0.0.1:" + std::to_string(listener.port()), config);
  ASSERT_FALSE(backend);
  EXPECT_EQ(backend.error(), expected);
  EXPECT_FALSE(listener.was_called());
  ::unsetenv("APPDATA");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace mcp

#pragma once

// A stand-in for the desktop window in the console tool's tests: the
// control server over a headless engine, found through a discovery file
// under `root` (APPDATA points there while it runs). Its stand-in for the
// interface thread takes `delay` a request, so that clients can crowd in.
// It listens on `port` when one is given, as a window started again gets
// the default port back.

#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "control/server.h"
#include "engine/engine.h"
#include "mcp/headless_backend.h"
#include "mcp/remote_backend.h"

namespace cli_test {

class HeadlessWindow {
 public:
  HeadlessWindow(const std::filesystem::path& root, std::chrono::milliseconds delay,
                 std::optional<uint16_t> port = std::nullopt)
      : delay_(delay) {
    ::setenv("APPDATA", root.c_str(), 1);
    control::DiscoveryConfig config = mcp::kDiscoveryConfig;
    config.default_port = 0;  // the default port is another test's to use
    auto endpoint = control::bind_control_listener(config, port, control::control_dir(config));
    EXPECT_TRUE(endpoint && endpoint->discovery) << (endpoint ? "no discovery file" : endpoint.error());
    port_ = endpoint->port;
    listener_ = ::dup(endpoint->listener.fd());
    discovery_.emplace(std::move(*endpoint->discovery));
    control::ControlServerOptions options;
    options.token = endpoint->token;
    options.wake = [this] { wake_.notify_one(); };
    auto receiver = control::start_control_listener(std::move(endpoint->listener), options);
    EXPECT_TRUE(receiver);
    thread_ = std::thread([this, r = std::move(*receiver)]() mutable { serve(r); });
  }
  ~HeadlessWindow() {
    stop_ = true;
    wake_.notify_one();
    thread_.join();
    // The server accepts for as long as its process lives; a window that
    // ends lets its port go, so that one started again can take it.
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    discovery_.reset();
    ::unsetenv("APPDATA");
  }
  int requests() const { return requests_; }
  uint16_t port() const { return port_; }
  const std::string& discovery_path() const { return discovery_->path(); }

 private:
  void serve(control::ControlRequestReceiver& receiver) {
    engine::Engine engine = engine::engine_new();
    engine::create_blank_document(engine);
    mcp::HeadlessBackend backend(std::move(engine));
    while (!stop_) {
      while (auto request = receiver.try_receive()) {
        std::this_thread::sleep_for(delay_);
        ++requests_;
        auto result = backend.request(request->method, *request->params);
        request->reply.send(result ? nlohmann::json{{"ok", true}, {"result", *result}}
                                   : nlohmann::json{{"ok", false}, {"error", result.error()}});
      }
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, std::chrono::milliseconds(5));
    }
  }

  std::chrono::milliseconds delay_;
  uint16_t port_ = 0;
  int listener_ = -1;
  std::optional<control::DiscoveryFile> discovery_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace cli_test

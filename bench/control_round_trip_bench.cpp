// One request and its answer over a loopback connection, answered by a
// dispatcher thread that sleeps until the server wakes it, as an idle window
// does. Measures the channel's own cost: framing, token check, parsing, the
// hand-over between threads and the reply.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "control/endpoint.h"
#include "control/server.h"

namespace {

// Times one request and its reply through a control server on loopback. The constructor starts the
// listener, a dispatcher thread and a client socket; the benchmark loop then sends a line and
// reads until the answer's newline, so one request is in flight at a time. The server's wake
// callback and the dispatcher share wake_pending under the mutex.
struct Channel {
  std::mutex mutex;
  std::condition_variable woken;
  bool wake_pending = false;
  std::atomic<bool> stop{false};
  std::thread dispatcher;
  int client = -1;
  std::string token;

  Channel() {
    control::DiscoveryConfig config;
    // Port 0 asks the system for a free port, so the number to connect to is read back from the
    // endpoint.
    config.default_port = 0;
    auto endpoint = control::bind_control_listener(config, std::nullopt, std::nullopt);
    token = endpoint->token;
    uint16_t port = endpoint->port;
    control::ControlServerOptions options;
    options.token = token;
    options.wake = [this] {
      {
        std::lock_guard lock(mutex);
        wake_pending = true;
      }
      woken.notify_one();
    };
    auto receiver = control::start_control_listener(std::move(endpoint->listener), std::move(options));
    dispatcher = std::thread([this, r = std::move(receiver).value()]() mutable {
      while (!stop) {
        {
          std::unique_lock lock(mutex);
          // A wake that comes before the wait is not lost, because the flag is tested first. The
          // 50 ms limit lets the loop see stop, which the destructor sets without notifying.
          woken.wait_for(lock, std::chrono::milliseconds(50), [this] { return wake_pending; });
          wake_pending = false;
        }
        // The flag can stand for several requests, so the queue is emptied on each pass.
        while (auto request = r.try_receive())
          request->reply.send(nlohmann::json{{"ok", true}, {"result", {{"value", 42}}}});
      }
    });
    client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  }
  ~Channel() {
    stop = true;
    // The thread uses the mutex and the condition variable, so it must end before they are
    // destroyed.
    dispatcher.join();
    ::close(client);
  }
};

void BM_ControlRoundTrip(benchmark::State& state) {
  Channel channel;
  std::string request = R"({"id":1,"method":"cell.get","params":{"sheet":"Sheet1","cell":"B7"},"token":")" +
                        channel.token + "\"}\n";
  char buf[4096];
  for (auto _ : state) {
    ::send(channel.client, request.data(), request.size(), 0);
    size_t got = 0;
    // The reply may arrive in pieces. Testing got == 0 first avoids reading before the start of
    // buf.
    while (got == 0 || buf[got - 1] != '\n') {
      ssize_t n = ::recv(channel.client, buf + got, sizeof buf - got, 0);
      if (n <= 0) {
        state.SkipWithError("connection closed");
        return;
      }
      got += static_cast<size_t>(n);
    }
  }
  state.SetLabel("cell.get request of 130 bytes, test dispatcher");
}
// Much of the work runs on other threads while this one waits, so wall time is the figure to
// report.
BENCHMARK(BM_ControlRoundTrip)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly();

}  // namespace

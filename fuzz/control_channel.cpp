// The control channel as a connection meets it: bytes from a client of any
// kind go through the listener's line reading, the request parsing and the
// token check to a dispatcher, and every reply is one line of JSON. The first
// input byte chooses whether a request with the right token comes first, so
// that what follows is read as from a client that was let in. The reply
// reader of the client side reads each reply line too.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "control/client.h"
#include "control/request_json.h"
#include "control/server.h"

namespace {

constexpr std::string_view kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

struct Channel {
  uint16_t port = 0;
  std::optional<control::ControlRequestReceiver> receiver;

  Channel() {
    control::DiscoveryConfig config;
    config.default_port = 0;
    auto endpoint = control::bind_control_listener(config, std::nullopt, std::nullopt);
    if (!endpoint) std::abort();
    port = endpoint->port;
    control::ControlServerOptions options;
    options.token = std::string(kToken);
    options.reply_wait = std::chrono::milliseconds(2000);
    options.first_request_wait = std::chrono::milliseconds(2000);
    options.max_line_bytes = 1 << 16;
    auto started = control::start_control_listener(std::move(endpoint->listener), std::move(options));
    if (!started) std::abort();
    receiver.emplace(std::move(*started));
    // The interface thread's stand-in answers every request with its params.
    std::thread([this] {
      for (;;) {
        while (auto request = receiver->try_receive())
          request->reply.send(nlohmann::json{{"ok", true}, {"result", *request->params}});
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }).detach();
  }
};

int connect_to(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) std::abort();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Channel channel;
  if (size == 0) return 0;
  std::string sent;
  if (data[0] & 1) sent = R"({"id":0,"method":"m","token":")" + std::string(kToken) + "\"}\n";
  sent.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  // What the server reads, the request reader reads on its own too.
  for (size_t start = 0; start < sent.size();) {
    size_t end = sent.find('\n', start);
    if (end == std::string::npos) end = sent.size();
    (void)control::parse_request_json(std::string_view(sent).substr(start, end - start));
    start = end + 1;
  }

  const int fd = connect_to(channel.port);
  std::string_view rest = sent;
  while (!rest.empty()) {
    const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (n <= 0) break;  // the server closed: another protocol, or a bad line
    rest.remove_prefix(size_t(n));
  }
  ::shutdown(fd, SHUT_WR);
  std::string replies;
  char buffer[65536];
  for (;;) {
    // A server that neither answers nor closes is caught by the fuzzer's
    // time limit for one input.
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    replies.append(buffer, size_t(n));
  }
  ::close(fd);
  for (size_t start = 0; start < replies.size();) {
    const size_t end = replies.find('\n', start);
    if (end == std::string::npos) std::abort();  // every reply is a whole line
    auto reply = nlohmann::json::parse(replies.substr(start, end - start), nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) std::abort();
    (void)control::parse_reply(replies.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}

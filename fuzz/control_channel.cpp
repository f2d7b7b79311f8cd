// The control channel as a connection meets it: bytes from a client of any
// kind go through the listener's line reading, the request parsing and the
// token check or the handshake to a dispatcher, and every reply is one line
// of JSON. The first input byte chooses whether a request with the right
// token comes first, or the handshake by which a client shows the token
// without sending it, so that what follows is read as from a client that was
// let in; the handshake's answer is checked as a client checks it. The reply
// reader of the client side reads each reply line too. A connection's thread
// must end with its connection: the next input waits for that, which also
// keeps a thread's exit out of the leak check between inputs.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "control/client.h"
#include "control/proof.h"
#include "control/request_json.h"
#include "control/server.h"

namespace {

constexpr std::string_view kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The threads of this process, as the kernel counts them once they ended.
int thread_count() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) std::abort();
  char line[256];
  int threads = -1;
  while (threads < 0 && std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "Threads:", 8) == 0) threads = std::atoi(line + 8);
  std::fclose(status);
  return threads;
}

struct Channel {
  uint16_t port = 0;
  int idle_threads = 0;  // with no connection open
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
    idle_threads = thread_count();
  }
};

// Waits until the server's thread of the connection just closed has ended.
void await_connection_thread_end(const Channel& channel) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (thread_count() > channel.idle_threads) {
    if (std::chrono::steady_clock::now() > give_up) {
      std::fprintf(stderr, "a connection's thread outlived its connection by 5 s\n");
      std::abort();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

// libFuzzer's timer interrupts the calls below now and then (its handler does
// not ask for them to be restarted): an interrupted call is made again.
int connect_to(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (errno != EINTR) std::abort();
  // The connection goes on being made: wait until it is.
  pollfd ready{fd, POLLOUT, 0};
  while (::poll(&ready, 1, -1) < 0)
    if (errno != EINTR) std::abort();
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) std::abort();
  return fd;
}

ssize_t send_some(int fd, std::string_view bytes) {
  ssize_t n;
  while ((n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)) < 0 && errno == EINTR) {
  }
  return n;
}

ssize_t receive_some(int fd, char* buffer, size_t size) {
  ssize_t n;
  while ((n = ::recv(fd, buffer, size, 0)) < 0 && errno == EINTR) {
  }
  return n;
}

// The handshake as the window's clients make it: our challenge, the server's
// answer checked, and our answer to its challenge sent before `rest`.
void shake_hands(int fd, std::string& rest) {
  const std::string challenge = control::make_challenge();
  const std::string hello = R"({"challenge":")" + challenge + "\"}\n";
  if (send_some(fd, hello) != static_cast<ssize_t>(hello.size())) std::abort();
  std::string line;
  char byte;
  while (receive_some(fd, &byte, 1) == 1 && byte != '\n') line += byte;
  auto answer = nlohmann::json::parse(line, nullptr, false);
  if (!answer.is_object() || !answer["proof"].is_string() || !answer["challenge"].is_string() ||
      !control::is_channel_proof(answer["proof"].get<std::string>(), kToken, control::ProofRole::Server,
                                 challenge))
    std::abort();
  rest.insert(0, R"({"proof":")" +
                     control::channel_proof(kToken, control::ProofRole::Client,
                                            answer["challenge"].get<std::string>()) +
                     "\"}\n");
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
  if (data[0] & 2) shake_hands(fd, sent);
  std::string_view rest = sent;
  while (!rest.empty()) {
    const ssize_t n = send_some(fd, rest);
    if (n <= 0) break;  // the server closed: another protocol, or a bad line
    rest.remove_prefix(size_t(n));
  }
  ::shutdown(fd, SHUT_WR);
  std::string replies;
  char buffer[65536];
  for (;;) {
    // A server that neither answers nor closes is caught by the fuzzer's
    // time limit for one input.
    const ssize_t n = receive_some(fd, buffer, sizeof buffer);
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
  await_connection_thread_end(channel);
  return 0;
}

/*
 * Finds the control port and token of this user's window, connects to it over loopback and
 * exchanges JSON lines with it. request_line drives the work: exchange opens a connection when
 * there is none, open has prove_listener check the other side, and read_line collects the reply.
 * Failures travel up as ExchangeFailure, whose two flags decide whether request_line may send the
 * request again. The read buffer and the waiting proof line belong to the current connection, so
 * open clears both before it starts a new one.
 */
#include "control/client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "control/proof.h"
#include "control/request_json.h"
#include "control/utf8_line.h"
#include "control/window_files.h"
#include "core/ascii.h"

namespace control {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Five digits at most keep the sum far below the 32-bit limit. "+8080" passes and "65536" does
// not; "0" passes here but fails later in token_for_port, since no discovery can carry port 0.
bool is_port_text(std::string_view s) {
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty() || s.size() > 5) return false;
  uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  return v <= 65535;
}

bool is_busy_reply(std::string_view reply) {
  // The plain text search spares large replies a second parse. The parse after it rules out a
  // successful reply that merely contains the phrase in its result.
  if (reply.find("\"too many connections\"") == std::string_view::npos) return false;
  auto parsed = parse_reply(reply);
  return !parsed && parsed.error() == "too many connections";
}

// A pause of `base` to twice that, so that clients turned away together do
// not all come back together.
std::chrono::milliseconds with_jitter(std::chrono::milliseconds base) {
  // Process id and clock are mixed so that clients started at the same moment draw different
  // pauses.
  thread_local std::minstd_rand random(static_cast<unsigned>(::getpid()) ^
                                       static_cast<unsigned>(Clock::now().time_since_epoch().count()));
  // A base of 10 ms gives a pause from 10 to 20 ms, both ends included.
  return base + std::chrono::milliseconds(random() % (base.count() + 1));
}

// Connects with a time limit; -1 and errno on failure.
int connect_within(const sockaddr* addr, socklen_t len, int family, int timeout_ms) {
  // Non-blocking, so that connect returns at once and poll can bound the wait.
  int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::connect(fd, addr, len) != 0) {
    if (errno != EINPROGRESS) {
      // close may overwrite errno, and the caller reads it for its message.
      int e = errno;
      ::close(fd);
      errno = e;
      return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    // Writable only means that the attempt has ended; SO_ERROR then tells whether it succeeded.
    int ready = ::poll(&p, 1, timeout_ms);
    int err = 0;
    socklen_t err_len = sizeof err;
    if (ready <= 0) {
      err = ready == 0 ? ETIMEDOUT : errno;
    } else {
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &err_len);
    }
    if (err != 0) {
      ::close(fd);
      errno = err;
      return -1;
    }
  }
  // Back to blocking mode: the send loop in exchange has no poll and relies on send waiting for
  // room.
  int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// The whole 127 block counts, not just its first address, and so does an IPv4 address mapped into
// IPv6, where byte 12 is the first IPv4 byte. Every other family is refused.
bool is_loopback(const sockaddr* addr) {
  if (addr->sa_family == AF_INET)
    return (ntohl(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr) >> 24) == 127;
  if (addr->sa_family == AF_INET6) {
    const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr;
    return IN6_IS_ADDR_LOOPBACK(&a) || (IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127);
  }
  return false;
}

// Expects an IPv4 or IPv6 address; open calls it only after is_loopback has ruled out other
// families.
uint16_t port_of(const sockaddr* addr) {
  return ntohs(addr->sa_family == AF_INET ? reinterpret_cast<const sockaddr_in*>(addr)->sin_port
                                          : reinterpret_cast<const sockaddr_in6*>(addr)->sin6_port);
}

// Host and port of "host:port" or "[v6]:port".
std::optional<std::pair<std::string, std::string>> split_address(std::string_view address) {
  // The last colon splits, so a bracketed IPv6 host keeps its own colons. The brackets come off
  // because getaddrinfo wants the bare host.
  size_t colon = address.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string host(address.substr(0, colon));
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return std::pair{host, std::string(address.substr(colon + 1))};
}

}  // namespace

std::optional<uint16_t> read_control_port_text(std::string_view text) {
  auto port = find_json_number(text, "port");
  // The range is checked on the 64-bit value before it is narrowed; 65537 would otherwise turn
  // into port 1.
  if (!port || *port < 1 || *port > 65535) return std::nullopt;
  return static_cast<uint16_t>(*port);
}

namespace {

std::optional<Discovery> discovery_of(const TrustedWindowFile& file) {
  auto port = read_control_port_text(file.text);
  if (!port) return std::nullopt;
  Discovery found{*port, find_json_string(file.text, "token")};
  // A token of the wrong length is dropped but the port stays; open later refuses to go on without
  // a token. 64 characters is what make_control_token writes.
  if (found.token && found.token->size() != 64) found.token.reset();
  return found;
}

// The newest window of this user: the one control.json names, or, when that
// window ended without handing the file on, the newest of the others. An
// exposed control.json trusts nothing.
std::optional<Discovery> newest_window(const std::string& folder) {
  if (window_file_exposed(folder, kNewestWindowFile)) return std::nullopt;
  if (std::optional<Discovery> named = read_trusted_discovery(folder)) return named;
  for (const TrustedWindowFile& file : trusted_window_files(folder))
    if (std::optional<Discovery> found = discovery_of(file)) return found;
  return std::nullopt;
}

}  // namespace

std::optional<Discovery> read_trusted_discovery(const std::string& folder) {
  std::optional<TrustedWindowFile> file = read_trusted_window_file(folder, kNewestWindowFile);
  return file ? discovery_of(*file) : std::nullopt;
}

core::Result<Discovery> find_own_window(const DiscoveryConfig& config) {
  const std::optional<std::string> folder = control_dir(config);
  if (folder) {
    if (std::optional<Discovery> found = newest_window(*folder)) return *found;
  }
  const std::string where = folder.value_or("the control folder");
  // With an error code, exists reports an unreadable folder as false instead of throwing, and the
  // second message is used.
  std::error_code ignored;
  if (folder && std::filesystem::exists(*folder + "/control.json", ignored))
    return core::fail(fmt::format(
        "no {} window is running for this user (the control.json in {} is stale or not private to this user)",
        config.name, where));
  return core::fail(
      fmt::format("no {} window is running for this user (no control.json in {})", config.name, where));
}

// find_own_window must succeed first, so an exposed control.json blocks every port, even one whose
// window has its own file. Success can still carry an empty optional, when the file names the port
// but no usable token, so callers must check both layers.
core::Result<std::optional<std::string>> token_for_port(const DiscoveryConfig& config, uint16_t port) {
  core::Result<Discovery> found = find_own_window(config);
  if (!found) return found.failure();
  // Each window of this user also has a file of its own, named by its port.
  if (found->port != port)
    if (std::optional<std::string> folder = control_dir(config))
      if (std::optional<TrustedWindowFile> own = read_trusted_window_file(*folder, window_file_name(port)))
        if (std::optional<Discovery> window = discovery_of(*own); window && window->port == port)
          return window->token;
  if (found->port != port)
    return core::fail(
        fmt::format("no {} window of this user listens on port {} (its control.json names port {})",
                    config.name, port, found->port));
  return found->token;
}

core::Result<std::string> resolve_connect_target(const DiscoveryConfig& config, std::string_view target) {
  std::string t(core::trim_ascii(target));
  // Only the comparison uses the lower-case copy; a host name is passed on as it was typed.
  std::string lower = t;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t.empty() || lower == "auto") {
    core::Result<Discovery> found = find_own_window(config);
    if (!found) return found.failure();
    return fmt::format("127.0.0.1:{}", found->port);
  }
  if (!is_port_text(t)) return t;  // host:port, checked once the host is known to be this machine
  std::string_view digits = t;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  // stoul cannot throw here, since is_port_text has left one to five digits. The token itself is
  // not kept: open looks it up again for each connection.
  if (auto token = token_for_port(config, static_cast<uint16_t>(std::stoul(std::string(digits)))); !token)
    return token.failure();
  return "127.0.0.1:" + t;
}

core::Result<ControlClient> ControlClient::connect(const DiscoveryConfig& config, std::string address) {
  ControlClient client(config, std::move(address));
  if (auto failed = client.open()) return core::fail(failed->message);
  return client;
}

std::optional<ExchangeFailure> ControlClient::open() {
  // Bytes or a proof left from an earlier connection would otherwise be mixed into this one.
  socket_ = Socket();
  buffer_.clear();
  proof_line_.clear();
  auto parts = split_address(address_);
  if (!parts) return ExchangeFailure{"cannot resolve " + address_};
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = ::getaddrinfo(parts->first.c_str(), parts->second.c_str(), &hints, &found);
  if (rc != 0) return ExchangeFailure{::gai_strerror(rc)};
  std::string last_error;
  bool any_loopback = false;
  std::optional<std::string> token;
  uint16_t port = 0;
  // Stops at the first address that connects. A refused connection moves on to the next address,
  // but a port that is not this user's ends the search.
  for (addrinfo* a = found; a; a = a->ai_next) {
    // Only this machine may be reached: the channel runs any command.
    if (!is_loopback(a->ai_addr)) continue;
    any_loopback = true;
    // Only the port of this user's own window: what else listens here may
    // be anyone's.
    port = port_of(a->ai_addr);
    core::Result<std::optional<std::string>> named = token_for_port(config_, port);
    if (!named) {
      ::freeaddrinfo(found);
      return ExchangeFailure{named.error()};
    }
    int fd = connect_within(a->ai_addr, a->ai_addrlen, a->ai_family, 2000);
    if (fd < 0) {
      last_error = std::strerror(errno);
      continue;
    }
    // Requests are short lines, and Nagle's algorithm could hold them back while earlier data is
    // unacknowledged.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    socket_ = Socket(fd);
    token = std::move(named).value();
    break;
  }
  ::freeaddrinfo(found);
  if (!socket_) {
    if (!any_loopback) return ExchangeFailure{"the control channel is local only"};
    return ExchangeFailure{last_error.empty() ? "cannot resolve " + address_ : last_error};
  }
  if (!token) {
    socket_ = Socket();
    return ExchangeFailure{fmt::format("the control.json of the {} window names no token", config_.name)};
  }
  if (auto failed = prove_listener(*token, port)) {
    socket_ = Socket();
    return failed;
  }
  // Set only after the proof has passed; a failed open leaves the previous window's token in
  // place.
  window_token_ = std::move(token);
  return std::nullopt;
}

// Sends our challenge and checks the listener's answer; on success keeps the
// answer to its challenge for the first request. Nothing else is sent to a
// listener that has not proved itself.
std::optional<ExchangeFailure> ControlClient::prove_listener(const std::string& token, uint16_t port) {
  const std::string challenge = make_challenge();
  const std::string hello = R"({"challenge":")" + challenge + "\"}\n";
  if (::send(socket_.fd(), hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size()))
    return ExchangeFailure{std::strerror(errno), false, true};
  std::string line;
  // A handshake line is short; a listener that sends more is not ours.
  std::optional<ExchangeFailure> unread = read_line(line, Clock::now() + std::chrono::milliseconds(5000), 4096);
  // A busy app may close a connection that has not shown the token yet.
  if (unread && unread->retry_later) return unread;
  // A timeout, an overlong line or bad UTF-8 becomes a null answer here, and malformed JSON parses
  // without throwing. Each then fails the check below and gives the same message as a wrong proof.
  const Json answer = unread ? Json() : Json::parse(line, nullptr, false);
  // The returned views point into `answer`, so they are valid only as long as it lives. A missing
  // or non-string field reads as empty.
  auto text_of = [&](const char* key) -> std::string_view {
    if (!answer.is_object()) return {};
    auto it = answer.find(key);
    return it != answer.end() && it->is_string() ? std::string_view(it->get_ref<const std::string&>())
                                                 : std::string_view();
  };
  const std::string_view their_challenge = text_of("challenge");
  const bool proved = is_challenge_text(their_challenge) &&
                      is_channel_proof(text_of("proof"), token, ProofRole::Server, challenge);
  if (!proved)
    return ExchangeFailure{fmt::format("the listener on port {} did not prove that it is the {} window that "
                                       "wrote control.json (the file may be stale and its port taken by "
                                       "another program); nothing was sent to it",
                                       port, config_.name)};
  proof_line_ = R"({"proof":")" +
                channel_proof(token, ProofRole::Client, their_challenge) +
                "\"}\n";
  return std::nullopt;
}

// Hands out one line without its line feed and keeps the rest for the next call: a buffer of
// "a\nb" gives "a" and leaves "b". Bytes already in the buffer count as the start of this reply.
std::optional<ExchangeFailure> ControlClient::read_line(std::string& line, Clock::time_point deadline,
                                                        size_t max_bytes) {
  bool got_byte = !buffer_.empty();
  char chunk[65536];
  size_t scanned = 0;  // bytes of buffer_ known to hold no line feed
  for (;;) {
    // The search comes before the size check, so a complete line is accepted even if its last
    // chunk took the buffer past the limit.
    size_t newline = buffer_.find('\n', scanned);
    scanned = buffer_.size();
    if (newline != std::string::npos) {
      line.assign(buffer_, 0, newline);
      buffer_.erase(0, newline + 1);
      if (!is_valid_utf8(line)) return ExchangeFailure{"stream did not contain valid UTF-8", true};
      return std::nullopt;
    }
    // A cut-off reply would leave its tail to be read as the next one.
    if (buffer_.size() >= max_bytes) return ExchangeFailure{"reply too large", true};
    // The time left is worked out anew each round, so a reply that trickles in cannot stretch the
    // deadline. A negative timeout would make poll wait forever, hence a passed deadline counts as
    // no answer.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{socket_.fd(), POLLIN, 0};
    int ready = left > 0 ? ::poll(&p, 1, static_cast<int>(left)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0)
      return ExchangeFailure{
          fmt::format("no reply from the Varnell app at {} within {} s; the request may have run", address_,
                      reply_wait_.count() / 1000),
          true};
    ssize_t n = ::recv(socket_.fd(), chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    // Closed or reset before any byte of the reply: the app turned the
    // connection away before reading the request, or quit.
    if (n < 0) return ExchangeFailure{std::strerror(errno), got_byte, !got_byte};
    if (n == 0) return ExchangeFailure{"control channel closed", got_byte, !got_byte};
    got_byte = true;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

std::optional<ExchangeFailure> ControlClient::exchange(const std::string& line, std::string& reply) {
  if (!socket_) {
    if (auto failed = open()) return failed;
  }
  // The answer to the app's challenge goes in the same write as the request.
  const std::string out = proof_line_.empty() ? line : proof_line_ + line;
  // The proof answers this connection's challenge only, so it goes out once.
  proof_line_.clear();
  size_t sent = 0;
  while (sent < out.size()) {
    ssize_t n = ::send(socket_.fd(), out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. The line feed is the last
    // byte, so a write that breaks off has not delivered a whole request line and is reported as
    // not run.
    if (n <= 0)
      return ExchangeFailure{n == 0 ? "failed to write whole buffer" : std::strerror(errno), false, true};
    sent += static_cast<size_t>(n);
  }
  return read_line(reply, Clock::now() + reply_wait_, kMaxReplyBytes);
}

core::Result<std::string> ControlClient::request_line(std::string_view method, std::string_view params_json) {
  // The id is taken once, before the loop, so a repeated send carries the same line and id.
  const uint64_t id = next_id_++;
  // params_json goes in as it stands, so it must be valid JSON without a raw line feed, which
  // would end the request early.
  const std::string line =
      fmt::format("{{\"id\":{},\"method\":{},\"params\":{}}}\n", id, Json(method).dump(), params_json);
  const auto give_up = Clock::now() + kBusyWait;
  std::chrono::milliseconds pause{10};
  for (;;) {
    std::string reply;
    std::optional<ExchangeFailure> failed = exchange(line, reply);
    // A busy reply is turned into a failure, so it takes the same retry path as a connection
    // closed without an answer.
    if (!failed && is_busy_reply(reply))
      failed = ExchangeFailure{"too many connections", false, true};
    if (!failed) {
      // When the connection is not held, the next request connects and proves the listener again.
      if (!hold_connection_) socket_ = Socket();
      return reply;
    }
    // After a failure the connection is dropped: a late reply on it could be taken for the answer
    // to the next request.
    socket_ = Socket();
    // Checked before any retry, since sending again could carry out the command twice.
    if (failed->may_have_run) return core::fail(failed->message);
    const auto wait = with_jitter(pause);
    // A pause that would end after the deadline is not begun.
    if (!failed->retry_later || Clock::now() + wait > give_up) {
      if (failed->retry_later)
        return core::fail(fmt::format("Varnell app at {} is busy: {} (tried for {} s)", address_,
                                      failed->message, kBusyWait.count() / 1000));
      return core::fail(fmt::format("Varnell app at {} is not reachable: {}", address_, failed->message));
    }
    std::this_thread::sleep_for(wait);
    // Base pauses run 10, 20, 40, 80, 160 and then 250 ms, each before jitter.
    pause = std::min(pause * 2, std::chrono::milliseconds(250));
  }
}

core::Result<Json> parse_reply(std::string_view line) {
  auto parsed = parse_request_json(std::string(core::trim_ascii(line)));
  if (!parsed) return core::fail("bad reply from app: " + parsed.error());
  const Json& reply = *parsed;
  if (reply.is_object()) {
    auto ok = reply.find("ok");
    // Only a literal true counts; 1 or "true" falls through to the error branch. A reply without a
    // string `error` ends as "unknown error".
    if (ok != reply.end() && *ok == true) {
      auto result = reply.find("result");
      return result == reply.end() ? Json() : *result;
    }
    auto error = reply.find("error");
    if (error != reply.end() && error->is_string()) return core::fail(error->get<std::string>());
  }
  return core::fail("unknown error");
}

}  // namespace control

#include "control/server.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <thread>

#include "control/proof.h"
#include "control/request_json.h"
#include "control/utf8_line.h"
#include "platform/log.h"

namespace control {

using Json = nlohmann::json;

struct PendingRequest {
  enum class State { Queued, Taken, Answered, Closed, Withdrawn };
  std::string method;
  Json params;
  std::mutex mutex;
  std::condition_variable changed;
  State state = State::Queued;
  Json answer;
};

struct RequestQueueState {
  std::mutex mutex;
  std::deque<std::shared_ptr<PendingRequest>> queue;
  bool receiver_gone = false;

  bool push(std::shared_ptr<PendingRequest> request) {
    std::lock_guard lock(mutex);
    if (receiver_gone) return false;
    queue.push_back(std::move(request));
    return true;
  }
};

ControlReply& ControlReply::operator=(ControlReply&& other) noexcept {
  if (this != &other) {
    close();
    pending_ = std::move(other.pending_);
  }
  return *this;
}

ControlReply::~ControlReply() { close(); }

void ControlReply::send(Json answer) {
  if (!pending_) return;
  {
    std::lock_guard lock(pending_->mutex);
    pending_->answer = std::move(answer);
    pending_->state = PendingRequest::State::Answered;
  }
  pending_->changed.notify_all();
  pending_.reset();
}

void ControlReply::close() {
  if (!pending_) return;
  {
    std::lock_guard lock(pending_->mutex);
    pending_->state = PendingRequest::State::Closed;
  }
  pending_->changed.notify_all();
  pending_.reset();
}

ControlRequestReceiver::~ControlRequestReceiver() {
  if (!state_) return;
  std::deque<std::shared_ptr<PendingRequest>> left;
  {
    std::lock_guard lock(state_->mutex);
    state_->receiver_gone = true;
    left.swap(state_->queue);
  }
  // Requests nobody will run end like an interface that went away.
  for (auto& pending : left) ControlReply{std::move(pending)};
}

std::optional<ControlRequest> ControlRequestReceiver::try_receive() {
  while (true) {
    std::shared_ptr<PendingRequest> pending;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->queue.empty()) return std::nullopt;
      pending = std::move(state_->queue.front());
      state_->queue.pop_front();
    }
    std::lock_guard lock(pending->mutex);
    // A request whose connection stopped waiting was withdrawn: it must not run.
    if (pending->state != PendingRequest::State::Queued) continue;
    pending->state = PendingRequest::State::Taken;
    ControlRequest request{std::move(pending->method), std::make_unique<Json>(std::move(pending->params)),
                           ControlReply(pending)};
    return request;
  }
}

namespace {

using Clock = std::chrono::steady_clock;

struct ServerShared {
  ControlServerOptions options;
  std::mutex token_mutex;  // guards options.token, which a renewal replaces

  std::string token() {
    std::lock_guard lock(token_mutex);
    return options.token;
  }
  void replace_token(std::string token) {
    std::lock_guard lock(token_mutex);
    options.token = std::move(token);
  }
  std::shared_ptr<RequestQueueState> queue;
  std::mutex mutex;
  // Descriptors of the connections waiting for their first request, oldest
  // first. A connection leaves the list before its descriptor is closed, so
  // that shutting down an entry never reaches a reused descriptor.
  std::deque<int> waiting;
  int served = 0;
  // The connections waiting for a served place, by ticket, first come first.
  std::deque<uint64_t> place_queue;
  uint64_t next_ticket = 0;
  std::condition_variable place_changed;

  void add_waiting(int fd) {
    std::lock_guard lock(mutex);
    if (static_cast<int>(waiting.size()) >= options.max_waiting_connections) {
      // Its thread sees the end of its stream and leaves.
      ::shutdown(waiting.front(), SHUT_RDWR);
      waiting.pop_front();
    }
    waiting.push_back(fd);
  }
  // False when the connection was made to leave the list meanwhile.
  bool leave_waiting(int fd) {
    std::lock_guard lock(mutex);
    auto it = std::find(waiting.begin(), waiting.end(), fd);
    if (it == waiting.end()) return false;
    waiting.erase(it);
    return true;
  }
  bool take_served_place() {
    std::unique_lock lock(mutex);
    const uint64_t ticket = next_ticket++;
    place_queue.push_back(ticket);
    // In turn: a connection that comes later never takes the place of one
    // that has waited longer, so that no client is kept out by luck.
    const bool got = place_changed.wait_for(lock, options.place_wait, [&] {
      return served < options.max_connections && place_queue.front() == ticket;
    });
    place_queue.erase(std::find(place_queue.begin(), place_queue.end(), ticket));
    if (got) ++served;
    place_changed.notify_all();  // the next in line may be first now
    return got;
  }
  void release_served_place() {
    std::lock_guard lock(mutex);
    --served;
    place_changed.notify_all();
  }
};

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool write_reply(int fd, const Json& reply) {
  std::string line = reply.dump(-1, ' ', false, Json::error_handler_t::replace);
  line += '\n';
  return write_all(fd, line);
}

Json server_error(const char* text) { return Json{{"ok", false}, {"error", text}}; }

// Reads lines through an 8 KiB buffer. A line past the limit is not kept: its
// bytes are dropped as they arrive and the line is reported as too large. A
// line not complete by the deadline ends the reading.
class LineReader {
 public:
  enum class Status { Line, TooLarge, End, Error, TimedOut };
  // Past the limit, a line is either read on to its end and dropped, so that
  // the next line can be served, or given up at once for a connection about
  // to be closed.
  enum class Overflow { Skip, Stop };

  explicit LineReader(int fd) : fd_(fd) {}

  Status next(std::string& line, Clock::time_point deadline, size_t max_bytes, Overflow overflow) {
    line.clear();
    bool too_large = false;
    while (true) {
      if (pos_ == len_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        const int ready =
            left > 0 ? ::poll(&p, 1, static_cast<int>(std::min<long long>(left, INT32_MAX))) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Status::Error;
        if (ready == 0) return Status::TimedOut;
        ssize_t n = ::recv(fd_, buf_, sizeof buf_, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Status::Error;
        if (n == 0) {
          if (line.empty() && !too_large) return Status::End;
          at_end_ = true;
          break;
        }
        pos_ = 0;
        len_ = static_cast<size_t>(n);
      }
      const char* start = buf_ + pos_;
      const void* lf = std::memchr(start, '\n', len_ - pos_);
      size_t take = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : len_ - pos_;
      // One byte beyond the limit is held back for a carriage return before the line feed.
      if (!too_large) {
        if (line.size() + take > max_bytes + 1) {
          if (overflow == Overflow::Stop) return Status::TooLarge;
          too_large = true;
          line.clear();
          line.shrink_to_fit();
        } else {
          line.append(start, take);
        }
      }
      pos_ += take;
      if (lf) {
        ++pos_;
        break;
      }
    }
    // Only a line that ended in a line feed loses its carriage return.
    if (!too_large && !at_end_ && !line.empty() && line.back() == '\r') line.pop_back();
    if (too_large || line.size() > max_bytes) return Status::TooLarge;
    return Status::Line;
  }

 private:
  int fd_;
  char buf_[8192];
  size_t pos_ = 0, len_ = 0;
  bool at_end_ = false;
};

enum class Decision { Continue, Close };

bool carries_token(const Json& value, const std::string& expected) {
  if (!value.is_object()) return false;
  auto token = value.find("token");
  return token != value.end() && token->is_string() &&
         constant_time_equals(token->get_ref<const std::string&>(), expected);
}

// How a connection showed that its client holds the token.
enum class Standing { Waiting, Challenged, ByToken, ByProof };

// Runs one request line that parsed: checks the token where every request
// must carry it, queues the request and writes the answer.
Decision serve_request(ServerShared& shared, int fd, Json& value, Standing standing) {
  if (standing == Standing::ByToken && !carries_token(value, shared.token())) {
    write_reply(fd, server_error("unauthorized"));
    return Decision::Close;
  }
  auto pending = std::make_shared<PendingRequest>();
  Json id = nullptr;
  if (auto it = value.find("id"); it != value.end()) id = std::move(*it);
  if (auto it = value.find("method"); it != value.end() && it->is_string())
    pending->method = it->get<std::string>();
  if (auto it = value.find("params"); it != value.end()) {
    // A list or a text read as no parameters would run the method on its
    // defaults, answering for something the client did not ask.
    if (!it->is_object() && !it->is_null()) {
      Json reply = server_error("");
      reply["error"] = "invalid parameters for `" + pending->method + "`: the parameters must be an object";
      reply["id"] = std::move(id);
      return write_reply(fd, reply) ? Decision::Continue : Decision::Close;
    }
    pending->params = std::move(*it);
  } else {
    pending->params = Json::object();
  }
  if (!shared.queue->push(pending)) return Decision::Close;
  if (shared.options.wake) shared.options.wake();

  Json reply;
  {
    std::unique_lock lock(pending->mutex);
    auto done = [&] {
      return pending->state == PendingRequest::State::Answered ||
             pending->state == PendingRequest::State::Closed;
    };
    if (!pending->changed.wait_for(lock, shared.options.reply_wait, done)) {
      if (pending->state == PendingRequest::State::Queued) {
        pending->state = PendingRequest::State::Withdrawn;
      } else {
        // Taken by the interface: it is running now, so its answer is the truth.
        pending->changed.wait(lock, done);
      }
    }
    if (pending->state == PendingRequest::State::Answered) {
      reply = std::move(pending->answer);
      if (reply.is_object()) reply["id"] = std::move(id);
    } else {
      reply = server_error("timed out waiting for the UI (is the window minimised?)");
      reply["id"] = std::move(id);
    }
  }
  return write_reply(fd, reply) ? Decision::Continue : Decision::Close;
}

// A connection whose client showed the token: it holds a served place, or
// is told that none is free. `id`: the id of the request that showed it.
Decision admit(ServerShared& shared, int fd, bool shown, const Json& id) {
  if (!shared.leave_waiting(fd)) return Decision::Close;
  if (!shown) {
    write_reply(fd, server_error("unauthorized"));
    return Decision::Close;
  }
  if (!shared.take_served_place()) {
    Json reply = server_error("too many connections");
    if (!id.is_discarded()) reply["id"] = id;
    write_reply(fd, reply);
    return Decision::Close;
  }
  return Decision::Continue;
}

// One line of a connection that has not shown the token yet: a challenge to
// answer, the answer to ours, or a first request that carries the token.
Decision serve_unauthenticated(ServerShared& shared, int fd, const Json& value, Standing& standing,
                               std::string& our_challenge) {
  const std::string token = shared.token();
  if (auto challenge = value.find("challenge"); challenge != value.end()) {
    if (standing != Standing::Waiting || !challenge->is_string() ||
        !is_challenge_text(challenge->get_ref<const std::string&>())) {
      write_reply(fd, server_error("unauthorized"));
      return Decision::Close;
    }
    our_challenge = make_challenge();
    Json reply{{"ok", true},
               {"proof", channel_proof(token, ProofRole::Server, challenge->get_ref<const std::string&>())},
               {"challenge", our_challenge}};
    if (!write_reply(fd, reply)) return Decision::Close;
    standing = Standing::Challenged;
    return Decision::Continue;
  }
  if (auto proof = value.find("proof"); proof != value.end() && standing == Standing::Challenged) {
    const bool shown = proof->is_string() && is_channel_proof(proof->get_ref<const std::string&>(), token,
                                                              ProofRole::Client, our_challenge);
    if (admit(shared, fd, shown, Json(Json::value_t::discarded)) == Decision::Close) return Decision::Close;
    standing = Standing::ByProof;
    return Decision::Continue;
  }
  auto id = value.find("id");
  if (admit(shared, fd, carries_token(value, token), id == value.end() ? Json(Json::value_t::discarded) : *id) ==
      Decision::Close)
    return Decision::Close;
  standing = Standing::ByToken;
  return Decision::Continue;
}

void serve_control_connection(Socket socket, std::shared_ptr<ServerShared> shared) {
  platform::set_current_thread_name("control-conn");
  const ControlServerOptions& options = shared->options;
  int fd = socket.fd();
  LineReader reader(fd);
  Standing standing = Standing::Waiting;
  std::string our_challenge;
  const Clock::time_point first_deadline = Clock::now() + options.first_request_wait;
  std::string line;
  while (true) {
    const bool authenticated = standing == Standing::ByToken || standing == Standing::ByProof;
    LineReader::Status status =
        authenticated ? reader.next(line, Clock::now() + options.idle_wait, options.max_line_bytes,
                                    LineReader::Overflow::Skip)
                      : reader.next(line, first_deadline, options.max_unauthenticated_line_bytes,
                                    LineReader::Overflow::Stop);
    if (status == LineReader::Status::End || status == LineReader::Status::Error ||
        status == LineReader::Status::TimedOut)
      break;
    if (status == LineReader::Status::TooLarge) {
      // Whoever opens with a huge line is no client of ours.
      if (!authenticated) break;
      write_reply(fd, server_error("request too large"));
      continue;
    }
    if (!is_valid_utf8(line)) break;
    if (is_blank_text(line)) continue;
    core::Result<Json> parsed = parse_request_json(line);
    if (!authenticated) {
      // Anything but a JSON object first (a browser's "GET / HTTP/1.1") is
      // another protocol: close at once, answer nothing.
      if (!parsed.ok() || !parsed.value().is_object()) break;
      if (serve_unauthenticated(*shared, fd, parsed.value(), standing, our_challenge) == Decision::Close) break;
      if (standing != Standing::ByToken) continue;  // a handshake line, not a request
    }
    if (!parsed.ok()) {
      Json reply = server_error("");
      reply["error"] = "invalid JSON: " + parsed.error();
      write_reply(fd, reply);
      continue;
    }
    if (serve_request(*shared, fd, parsed.value(), standing) == Decision::Close) break;
  }
  if (standing == Standing::ByToken || standing == Standing::ByProof)
    shared->release_served_place();
  else
    shared->leave_waiting(fd);
}

void control_accept_loop(Socket listener, std::shared_ptr<ServerShared> shared) {
  platform::set_current_thread_name("control");
  while (true) {
    int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // Out of descriptors, accepting again at once would only spin.
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    Socket connection(fd);
    if (shared->options.exposed_token_replacement) {
      if (std::optional<std::string> fresh = shared->options.exposed_token_replacement()) {
        shared->replace_token(std::move(*fresh));
        platform::log_record(
            "tessary::control_server", platform::LogLevel::warn,
            "control channel: the token file was readable by others; a connection was refused "
            "and a new token written");
        continue;
      }
    }
    shared->add_waiting(fd);
    try {
      std::thread(serve_control_connection, std::move(connection), shared).detach();
    } catch (const std::system_error&) {
      shared->leave_waiting(fd);  // closed by the Socket going out of scope
    }
  }
}

}  // namespace

core::Result<ControlRequestReceiver> start_control_listener(Socket listener, ControlServerOptions options) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return core::fail(std::strerror(errno));
  uint16_t port = ntohs(addr.sin_port);
  auto shared = std::make_shared<ServerShared>();
  shared->options = std::move(options);
  shared->queue = std::make_shared<RequestQueueState>();
  ControlRequestReceiver receiver(shared->queue);
  try {
    std::thread(control_accept_loop, std::move(listener), shared).detach();
  } catch (const std::system_error& e) {
    return core::fail(e.what());
  }
  platform::log_record("tessary::control_server", platform::LogLevel::info,
                       "control channel listening on 127.0.0.1:{}", port);
  return receiver;
}

}  // namespace control

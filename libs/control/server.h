#pragma once

// The network half of the control channel. A listener thread accepts
// connections on the loopback socket; each connection thread reads one JSON
// request per line, checks the run's token (or the handshake of
// control/proof.h, by which both sides show they hold it), hands the request
// to the interface thread through one queue and writes the answer back as
// one line.
// The interface thread drains the queue with try_receive during a frame and
// answers each request on its own reply.

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "control/endpoint.h"
#include "core/result.h"

namespace control {

struct PendingRequest;
struct RequestQueueState;

// The sending end of one request's reply. Dropped without an answer, it tells
// the waiting connection that no answer will come.
class ControlReply {
 public:
  explicit ControlReply(std::shared_ptr<PendingRequest> pending) : pending_(std::move(pending)) {}
  ControlReply(ControlReply&&) noexcept = default;
  ControlReply& operator=(ControlReply&&) noexcept;
  ~ControlReply();
  // Sends the one answer; later calls do nothing.
  void send(nlohmann::json answer);

 private:
  void close();
  std::shared_ptr<PendingRequest> pending_;
};

struct ControlRequest {
  std::string method;                      // empty when the request's "method" is absent or not a string
  std::unique_ptr<nlohmann::json> params;  // never null; an empty object when absent
  ControlReply reply;
};

// The receiving end of the request queue, held by the interface thread.
// Dropping it makes every later request end its connection without a reply.
class ControlRequestReceiver {
 public:
  explicit ControlRequestReceiver(std::shared_ptr<RequestQueueState> state) : state_(std::move(state)) {}
  ControlRequestReceiver(ControlRequestReceiver&&) noexcept = default;
  ControlRequestReceiver& operator=(ControlRequestReceiver&&) noexcept = default;
  ~ControlRequestReceiver();
  // The next request still wanted by its connection; never blocks.
  std::optional<ControlRequest> try_receive();

 private:
  std::shared_ptr<RequestQueueState> state_;
};

struct ControlServerOptions {
  std::string token;  // every request's "token" must equal it
  // Asked as each connection arrives: a new token when the old one may have
  // been read by others (its file is no longer private). The arriving
  // connection is then refused, and every later one must show the new token.
  std::function<std::optional<std::string>()> exposed_token_replacement;
  // Asks the interface for a frame so an idle window drains the queue. Called
  // from connection threads: it must be safe from any thread.
  std::function<void()> wake;
  std::chrono::milliseconds reply_wait{60000};
  std::size_t max_line_bytes = 67108864;
  // Until a connection has shown the token, its lines may be no longer than
  // a handshake or a small first request needs; a longer one closes it. So
  // the waiting connections below hold little memory however much they send.
  std::size_t max_unauthenticated_line_bytes = 4096;
  // Connections whose first request carried the token, served at once.
  int max_connections = 16;
  // A connection that showed the token while all those places are taken
  // waits this long for one, in the order the connections came, before it
  // is told "too many connections".
  std::chrono::milliseconds place_wait{2000};
  // A new connection must send its first request, with the token, within
  // this time or it is closed; until then it holds none of the places above.
  std::chrono::milliseconds first_request_wait{3000};
  // Connections still waiting for their first request; when a new one comes,
  // the one waiting longest makes room, so that no crowd of silent
  // connections can keep a client out.
  int max_waiting_connections = 64;
  // A served connection that sends nothing for this long is closed.
  std::chrono::milliseconds idle_wait{std::chrono::minutes(15)};
};

// Starts the detached "control" thread accepting on the listener (which it
// takes over) and returns the queue's receiving end, or the system error.
core::Result<ControlRequestReceiver> start_control_listener(Socket listener, ControlServerOptions options);

}  // namespace control

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "control/proof.h"
#include "control/server.h"
#include "test_token.h"

namespace control {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

using testing::kToken;

// The interface thread's stand-in: drains the queue when woken (or every
// 20 ms) and echoes each request's method and params; paused, it takes nothing.
class TestDispatcher {
 public:
  explicit TestDispatcher(ControlRequestReceiver receiver) : receiver_(std::move(receiver)) {
    thread_ = std::thread([this] { run(); });
  }
  ~TestDispatcher() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  void wake() {
    wakes_.fetch_add(1);
    cv_.notify_all();
  }
  void set_paused(bool paused) {
    {
      std::lock_guard lock(mutex_);
      paused_ = paused;
    }
    cv_.notify_all();
  }
  int runs_of(const std::string& method) {
    std::lock_guard lock(mutex_);
    return runs_[method];
  }
  int wakes() const { return wakes_.load(); }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      cv_.wait_for(lock, 20ms);
      if (paused_) continue;
      while (auto request = receiver_.try_receive()) {
        ++runs_[request->method];
        request->reply.send(
            Json{{"ok", true}, {"result", {{"method", request->method}, {"params", *request->params}}}});
      }
    }
  }

  ControlRequestReceiver receiver_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::string, int> runs_;
  std::atomic<int> wakes_{0};
  bool paused_ = false;
  bool stop_ = false;
  std::thread thread_;
};

class Client {
 public:
  explicit Client(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~Client() { ::close(fd_); }
  bool connected() const { return connected_; }
  void send(std::string_view text) {
    while (!text.empty()) {
      ssize_t n = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      text.remove_prefix(static_cast<size_t>(n));
    }
  }
  void request(Json request) {
    if (!request.contains("token")) request["token"] = kToken;
    send(request.dump() + "\n");
  }
  // The next reply line, or "<closed>" / "<silent>" (nothing within the wait).
  std::string line(std::chrono::milliseconds wait = 5000ms) {
    while (true) {
      if (auto lf = pending_.find('\n'); lf != std::string::npos) {
        std::string line = pending_.substr(0, lf);
        pending_.erase(0, lf + 1);
        return line;
      }
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return "<silent>";
      char buf[4096];
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return "<closed>";
      pending_.append(buf, static_cast<size_t>(n));
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string pending_;
};

class ControlServerTest : public ::testing::Test {
 protected:
  void start(ControlServerOptions options = {}) {
    DiscoveryConfig config;
    config.default_port = 0;
    auto endpoint = bind_control_listener(config, std::nullopt, std::nullopt);
    ASSERT_TRUE(endpoint.ok());
    port_ = endpoint->port;
    options.token = kToken;
    options.wake = [this] {
      if (dispatcher_) dispatcher_->wake();
    };
    auto receiver = start_control_listener(std::move(endpoint->listener), std::move(options));
    ASSERT_TRUE(receiver.ok());
    dispatcher_ = std::make_unique<TestDispatcher>(std::move(receiver).value());
  }
  // Sixteen clients, each holding one of the server's places.
  std::vector<std::unique_ptr<Client>> take_every_place() {
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 16; ++i) {
      clients.push_back(std::make_unique<Client>(port_));
      // Each answered request proves its connection is being served.
      clients.back()->request({{"id", i}, {"method", "m"}});
      EXPECT_NE(clients.back()->line(), "<closed>");
    }
    return clients;
  }
  std::unique_ptr<TestDispatcher> dispatcher_;
  uint16_t port_ = 0;
};

TEST_F(ControlServerTest, RequestsReachTheDispatcherAndCarryTheirId) {
  start();
  Client client(port_);
  ASSERT_TRUE(client.connected());
  const std::pair<Json, const char*> cases[] = {
      {{{"id", 7}, {"method", "cell.get"}},
       R"({"id":7,"ok":true,"result":{"method":"cell.get","params":{}}})"},
      {{{"id", "x"}, {"method", "m"}, {"params", {1, 2}}},
       R"({"error":"invalid parameters for `m`: the parameters must be an object","id":"x","ok":false})"},
      {{{"id", 3}, {"method", "cell.get"}, {"params", "A1"}},
       R"({"error":"invalid parameters for `cell.get`: the parameters must be an object","id":3,"ok":false})"},
      {{{"method", "m"}, {"params", nullptr}},
       R"({"id":null,"ok":true,"result":{"method":"m","params":null}})"},
      {{{"method", 5}, {"id", nullptr}}, R"({"id":null,"ok":true,"result":{"method":"","params":{}}})"},
  };
  for (const auto& [request, reply] : cases) {
    client.request(request);
    EXPECT_EQ(client.line(), reply) << request.dump();
  }
  EXPECT_GT(dispatcher_->wakes(), 0);
}

TEST_F(ControlServerTest, TokenRules) {
  start();
  const std::pair<Json, const char*> cases[] = {
      {{{"method", "m"}, {"token", std::string(64, 'b')}}, "wrong token"},
      {{{"method", "m"}, {"token", "a"}}, "short token"},
      {{{"method", "m"}, {"token", 1}}, "token not a string"},
      {{{"method", "m"}, {"token", nullptr}}, "token null"},
  };
  for (const auto& [request, what] : cases) {
    Client client(port_);
    client.request(request);
    EXPECT_EQ(client.line(), R"({"error":"unauthorized","ok":false})") << what;
    EXPECT_EQ(client.line(), "<closed>") << what;
  }
  // Without a token member at all.
  Client client(port_);
  client.send(R"({"method":"m"})"
              "\n");
  EXPECT_EQ(client.line(), R"({"error":"unauthorized","ok":false})");
  EXPECT_EQ(client.line(), "<closed>");
  EXPECT_EQ(dispatcher_->runs_of("m"), 0);
}

TEST_F(ControlServerTest, AnotherProtocolIsClosedWithNoReply) {
  start();
  const char* openings[] = {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                            "POST / HTTP/1.1\r\n",
                            "[1]\n",
                            "7\n",
                            "{\"method\":\n",
                            "\xFF\n"};
  for (const char* opening : openings) {
    Client client(port_);
    client.send(opening);
    EXPECT_EQ(client.line(), "<closed>") << opening;
  }
  EXPECT_EQ(dispatcher_->runs_of(""), 0);
}

TEST_F(ControlServerTest, FramingAfterTheFirstRequest) {
  start();
  Client client(port_);
  client.request({{"id", 1}, {"method", "a"}});
  EXPECT_EQ(client.line(), R"({"id":1,"ok":true,"result":{"method":"a","params":{}}})");
  // Blank lines get nothing; CR LF ends a line like LF; two lines in one write answer in order.
  client.send("\n   \n\r\n\xE3\x80\x80\n");
  client.send(Json{{"id", 2}, {"method", "b"}, {"token", kToken}}.dump() + "\r\n" +
              Json{{"id", 3}, {"method", "c"}, {"token", kToken}}.dump() + "\n");
  EXPECT_EQ(client.line(), R"({"id":2,"ok":true,"result":{"method":"b","params":{}}})");
  EXPECT_EQ(client.line(), R"({"id":3,"ok":true,"result":{"method":"c","params":{}}})");
  client.send("{\"a\":\n");
  std::string invalid = client.line();
  EXPECT_TRUE(invalid.starts_with(R"({"error":"invalid JSON: EOF while parsing an object at line 1 column )"))
      << invalid;
  EXPECT_TRUE(invalid.ends_with(R"(","ok":false})")) << invalid;
  client.send(std::string(128, '[') + std::string(128, ']') + "\n");
  EXPECT_EQ(client.line(),
            R"({"error":"invalid JSON: recursion limit exceeded at line 1 column 128","ok":false})");
  client.request({{"id", 4}, {"method", "d"}});
  EXPECT_EQ(client.line(), R"({"id":4,"ok":true,"result":{"method":"d","params":{}}})");
  // A bare array carries no token.
  client.send("[1,2]\n");
  EXPECT_EQ(client.line(), R"({"error":"unauthorized","ok":false})");
  EXPECT_EQ(client.line(), "<closed>");
}

TEST_F(ControlServerTest, InvalidUtf8ClosesTheConnection) {
  start();
  Client client(port_);
  client.request({{"id", 1}, {"method", "a"}});
  EXPECT_NE(client.line(), "<closed>");
  client.send("{\"method\":\"\xC0\xAF\"}\n");
  EXPECT_EQ(client.line(), "<closed>");
}

TEST_F(ControlServerTest, LongLinesAreRefusedAndTheConnectionGoesOn) {
  ControlServerOptions options;
  options.max_line_bytes = 200;
  start(options);
  Client client(port_);
  client.request({{"id", 1}, {"method", "a"}});
  EXPECT_NE(client.line(), "<closed>");
  auto line_of_length = [](size_t length) {
    std::string head = R"({"token":")" + kToken + R"(","method":"p","pad":")";
    return head + std::string(length - head.size() - 2, 'x') + "\"}";
  };
  client.send(line_of_length(200) + "\r\n");
  EXPECT_EQ(client.line().substr(0, 18), R"({"id":null,"ok":tr)");
  client.send(line_of_length(201) + "\n");
  EXPECT_EQ(client.line(), R"({"error":"request too large","ok":false})");
  // Far past the limit, in pieces: dropped as it arrives.
  client.send(std::string(100000, ' '));
  client.send(std::string(100000, ' ') + "\n");
  EXPECT_EQ(client.line(), R"({"error":"request too large","ok":false})");
  client.request({{"id", 2}, {"method", "b"}});
  EXPECT_EQ(client.line(), R"({"id":2,"ok":true,"result":{"method":"b","params":{}}})");
  EXPECT_EQ(dispatcher_->runs_of("p"), 1);
}

TEST_F(ControlServerTest, SeventeenthConnectionIsClosed) {
  start();
  std::vector<std::unique_ptr<Client>> clients = take_every_place();
  Client extra(port_);
  extra.request({{"id", 16}, {"method", "m"}});
  EXPECT_EQ(extra.line(), R"({"error":"too many connections","id":16,"ok":false})");
  EXPECT_EQ(extra.line(), "<closed>");
  clients.pop_back();
  // The freed place is taken again once its thread has ended.
  bool served = false;
  for (int attempt = 0; attempt < 50 && !served; ++attempt) {
    Client again(port_);
    again.request({{"id", 99}, {"method", "m"}});
    served = again.line() != "<closed>";
    if (!served) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(served);
}

TEST_F(ControlServerTest, AClientWaitsItsTurnForAPlace) {
  start();
  std::vector<std::unique_ptr<Client>> clients = take_every_place();
  // Two more come while every place is taken; the one that came first gets
  // the first place that is freed, the other the next.
  Client first(port_), second(port_);
  first.request({{"id", 16}, {"method", "m"}});
  std::this_thread::sleep_for(100ms);
  second.request({{"id", 17}, {"method", "m"}});
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(first.line(0ms), "<silent>");
  clients.pop_back();
  EXPECT_EQ(first.line(), R"({"id":16,"ok":true,"result":{"method":"m","params":{}}})");
  EXPECT_EQ(second.line(200ms), "<silent>");
  clients.pop_back();
  EXPECT_EQ(second.line(), R"({"id":17,"ok":true,"result":{"method":"m","params":{}}})");
}

TEST_F(ControlServerTest, SilentConnectionsDoNotKeepTheOwnerOut) {
  for (const int silent : {16, 100}) {
    start();
    std::vector<std::unique_ptr<Client>> crowd;
    for (int i = 0; i < silent; ++i) {
      crowd.push_back(std::make_unique<Client>(port_));
      ASSERT_TRUE(crowd.back()->connected()) << i;
    }
    const auto before = std::chrono::steady_clock::now();
    Client owner(port_);
    owner.request({{"id", 1}, {"method", "m"}});
    EXPECT_EQ(owner.line(5000ms), R"({"id":1,"ok":true,"result":{"method":"m","params":{}}})") << silent;
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s) << silent;
    dispatcher_.reset();
  }
}

TEST_F(ControlServerTest, ConnectionsThatSayNothingUsefulAreClosed) {
  ControlServerOptions options;
  options.first_request_wait = 300ms;
  options.idle_wait = 600ms;
  start(options);
  struct Case {
    const char* what;
    std::function<void(Client&)> act;
  };
  const Case cases[] = {
      {"silent", [](Client&) {}},
      {"blank lines only", [](Client& c) { c.send("\n\n"); }},
      // Bytes that arrive slowly never make a line before the deadline.
      {"a line dribbled out",
       [](Client& c) {
         for (const char byte : std::string(R"({"id":1,"method":"m")")) {
           c.send(std::string(1, byte));
           std::this_thread::sleep_for(30ms);
         }
       }},
  };
  for (const Case& c : cases) {
    Client client(port_);
    const auto before = std::chrono::steady_clock::now();
    c.act(client);
    EXPECT_EQ(client.line(3000ms), "<closed>") << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s) << c.what;
  }
  // A served connection stays while it talks, and goes once it is idle.
  Client talker(port_);
  for (int i = 0; i < 4; ++i) {
    talker.request({{"id", i}, {"method", "m"}});
    EXPECT_NE(talker.line(), "<closed>") << i;
    std::this_thread::sleep_for(300ms);
  }
  EXPECT_EQ(talker.line(3000ms), "<closed>");
  EXPECT_EQ(dispatcher_->runs_of("m"), 4);
}

TEST_F(ControlServerTest, TimedOutRequestIsWithdrawnAndNeverRuns) {
  ControlServerOptions options;
  options.reply_wait = 200ms;
  start(options);
  Client client(port_);
  client.request({{"id", 1}, {"method", "a"}});
  EXPECT_NE(client.line(), "<closed>");
  dispatcher_->set_paused(true);
  client.request({{"id", 5}, {"method", "slow"}});
  EXPECT_EQ(client.line(),
            R"x({"error":"timed out waiting for the UI (is the window minimised?)","id":5,"ok":false})x");
  dispatcher_->set_paused(false);
  client.request({{"id", 6}, {"method", "b"}});
  EXPECT_EQ(client.line(), R"({"id":6,"ok":true,"result":{"method":"b","params":{}}})");
  EXPECT_EQ(dispatcher_->runs_of("slow"), 0);
}

TEST_F(ControlServerTest, ReplyDroppedWithoutAnswerIsATimeOut) {
  start();
  dispatcher_.reset();  // nothing drains the queue any more
  Client client(port_);
  client.request({{"id", 1}, {"method", "a"}});
  // The receiver is gone: the connection ends with no reply.
  EXPECT_EQ(client.line(), "<closed>");
}

// The client's side of the handshake, as the window's clients do it: the
// server's answer to our challenge, and our answer to its challenge.
struct Handshake {
  std::string challenge = make_challenge();
  Json answer;
  std::string proof_line() const {
    return Json{{"proof", channel_proof(kToken, ProofRole::Client, answer.value("challenge", ""))}}.dump() + "\n";
  }
};

Handshake greet(Client& client) {
  Handshake hello;
  client.send(Json{{"challenge", hello.challenge}}.dump() + "\n");
  hello.answer = Json::parse(client.line(), nullptr, false);
  return hello;
}

TEST_F(ControlServerTest, TheServerProvesItHoldsTheTokenAndTheClientAnswers) {
  start();
  Client client(port_);
  Handshake hello = greet(client);
  ASSERT_TRUE(hello.answer.is_object()) << hello.answer;
  EXPECT_EQ(hello.answer.value("ok", false), true);
  EXPECT_TRUE(is_channel_proof(hello.answer.value("proof", ""), kToken, ProofRole::Server, hello.challenge));
  // The proof answers this challenge only, and only as the server's.
  EXPECT_FALSE(is_channel_proof(hello.answer.value("proof", ""), kToken, ProofRole::Client, hello.challenge));
  EXPECT_FALSE(is_channel_proof(hello.answer.value("proof", ""), kToken, ProofRole::Server, make_challenge()));
  EXPECT_TRUE(is_challenge_text(hello.answer.value("challenge", "")));
  // The answer and the first request travel together; no request needs the token then.
  client.send(hello.proof_line() + Json{{"id", 1}, {"method", "a"}}.dump() + "\n" +
              Json{{"id", 2}, {"method", "b"}, {"params", std::string(100000, 'x')}}.dump() + "\n");
  EXPECT_EQ(client.line(), R"({"id":1,"ok":true,"result":{"method":"a","params":{}}})");
  EXPECT_EQ(client.line(),
            R"({"error":"invalid parameters for `b`: the parameters must be an object","id":2,"ok":false})");
  EXPECT_EQ(dispatcher_->runs_of("a"), 1);
}

TEST_F(ControlServerTest, AHandshakeThatFailsLetsNothingRun) {
  start();
  struct Case {
    const char* what;
    std::function<void(Client&)> act;
  };
  const Case cases[] = {
      {"a wrong answer",
       [](Client& c) {
         greet(c);
         c.send(Json{{"proof", std::string(64, '0')}}.dump() + "\n" + Json{{"method", "m"}}.dump() + "\n");
       }},
      {"the server's own proof sent back",
       [](Client& c) {
         Handshake hello = greet(c);
         c.send(Json{{"proof", hello.answer.value("proof", "")}}.dump() + "\n" + Json{{"method", "m"}}.dump() +
                "\n");
       }},
      {"a second challenge",
       [](Client& c) {
         greet(c);
         c.send(Json{{"challenge", make_challenge()}}.dump() + "\n");
       }},
      {"an answer to no challenge", [](Client& c) { c.send(R"({"proof":"00"})" "\n"); }},
      {"a challenge too short", [](Client& c) { c.send(R"({"challenge":"abcdef"})" "\n"); }},
      {"a challenge not hex", [](Client& c) { c.send(Json{{"challenge", std::string(64, 'z')}}.dump() + "\n"); }},
      {"a challenge not text", [](Client& c) { c.send(R"({"challenge":12345678901234567890})" "\n"); }},
  };
  for (const Case& c : cases) {
    Client client(port_);
    c.act(client);
    EXPECT_EQ(client.line(), R"({"error":"unauthorized","ok":false})") << c.what;
    EXPECT_EQ(client.line(), "<closed>") << c.what;
  }
  EXPECT_EQ(dispatcher_->runs_of("m"), 0);
}

TEST_F(ControlServerTest, LinesBeforeTheTokenAreShort) {
  ControlServerOptions options;
  options.max_unauthenticated_line_bytes = 300;
  start(options);
  auto request_of_length = [](size_t length) {
    std::string head = R"({"token":")" + kToken + R"(","method":"p","pad":")";
    return head + std::string(length - head.size() - 2, 'x') + "\"}";
  };
  {
    Client client(port_);
    client.send(request_of_length(300) + "\n");
    EXPECT_EQ(client.line(), R"({"id":null,"ok":true,"result":{"method":"p","params":{}}})");
  }
  // One byte more closes the connection, without waiting for the line's end.
  for (const std::string& line : {request_of_length(301) + "\n", std::string(100000, '{')}) {
    Client client(port_);
    const auto before = std::chrono::steady_clock::now();
    client.send(line);
    EXPECT_EQ(client.line(), "<closed>") << line.size();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
  }
  // So does a handshake line past it.
  Client client(port_);
  client.send(Json{{"challenge", make_challenge()}, {"pad", std::string(300, 'x')}}.dump() + "\n");
  EXPECT_EQ(client.line(), "<closed>");
  EXPECT_EQ(dispatcher_->runs_of("p"), 1);
}

long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(field)) return std::stol(line.substr(std::strlen(field)));
  return -1;
}

TEST_F(ControlServerTest, UnauthenticatedCrowdHoldsLittleMemory) {
  start();
  constexpr int kCrowd = 64;
  const std::string huge = R"({"pad":")" + std::string(60'000'000, 'x') + "\"}\n";
  const long before = status_kib("VmRSS:");
  // The peak is counted from here.
  std::ofstream("/proc/self/clear_refs") << "5";
  std::vector<std::thread> crowd;
  for (int i = 0; i < kCrowd; ++i)
    crowd.emplace_back([&] {
      Client client(port_);
      client.send(huge);
      client.line(10s);
    });
  for (auto& t : crowd) t.join();
  // The server's threads end once their connections are gone.
  std::this_thread::sleep_for(200ms);
  const long peak = status_kib("VmHWM:"), after = status_kib("VmRSS:");
  ASSERT_GT(before, 0);
  EXPECT_LT(peak - before, 50 * 1024) << "peak " << peak << " KiB from " << before << " KiB";
  EXPECT_LT(after - before, 50 * 1024) << "after " << after << " KiB from " << before << " KiB";
  // The owner still gets in.
  Client owner(port_);
  owner.request({{"id", 1}, {"method", "m"}});
  EXPECT_EQ(owner.line(), R"({"id":1,"ok":true,"result":{"method":"m","params":{}}})");
}

}  // namespace
}  // namespace control

namespace control {
namespace {

TEST_F(ControlServerTest, DefaultLimitIs64MiB) {
  start();
  Client client(port_);
  client.request({{"id", 1}, {"method", "a"}});
  EXPECT_NE(client.line(), "<closed>");
  auto line_of_length = [](size_t length) {
    std::string head = R"({"token":")" + kToken + R"(","method":"big","pad":")";
    return head + std::string(length - head.size() - 2, 'x') + "\"}";
  };
  // Reading 64 MiB takes a while on a loaded machine: wait longer for these.
  client.send(line_of_length(67108864) + "\n");
  EXPECT_EQ(client.line(30s), R"({"id":null,"ok":true,"result":{"method":"big","params":{}}})");
  client.send(line_of_length(67108865) + "\n");
  EXPECT_EQ(client.line(30s), R"({"error":"request too large","ok":false})");
}

}  // namespace
}  // namespace control

namespace control {
namespace {

// A token file that others can read (a restored backup, a wrong umask) may
// have given the token away: the next connection is refused, a new token is
// written privately in its place, and only that one is accepted from then on.
TEST(ControlTokenFile, ATokenFileNoLongerPrivateIsRefusedAndReplaced) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("varnell-token-file-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const std::filesystem::path file = folder / "control.json";
  DiscoveryConfig config;
  config.default_port = 0;
  auto endpoint = bind_control_listener(config, std::nullopt, folder.string());
  ASSERT_TRUE(endpoint.ok()) << endpoint.error();
  ASSERT_TRUE(endpoint->discovery);
  const std::string first = endpoint->token;
  const uint16_t port = endpoint->port;
  ControlServerOptions options;
  options.token = first;
  options.exposed_token_replacement = exposed_token_check(config, *endpoint);
  auto receiver = start_control_listener(std::move(endpoint->listener), std::move(options));
  ASSERT_TRUE(receiver.ok());
  TestDispatcher dispatcher(std::move(receiver).value());
  const auto ask = [port](const std::string& token) {
    Client client(port);
    client.request({{"id", 1}, {"method", "m"}, {"token", token}});
    return client.line();
  };
  const auto token_in_file = [&] {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return find_json_string(text.str(), "token").value_or("");
  };
  const char* const answered = R"({"id":1,"ok":true,"result":{"method":"m","params":{}}})";

  EXPECT_EQ(ask(first), answered);  // private: nothing changes
  EXPECT_EQ(token_in_file(), first);

  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(ask(first), "<closed>");
  const std::string second = token_in_file();
  EXPECT_EQ(second.size(), 64u);
  EXPECT_NE(second, first);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(ask(first), R"({"error":"unauthorized","ok":false})");
  EXPECT_EQ(ask(second), answered);
  EXPECT_EQ(dispatcher.runs_of("m"), 2);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace control

#include "control/client.h"
#include "test_token.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace control {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// A line server on 127.0.0.1 that runs one script per accepted connection:
// the script gets each request line and the socket.
class ScriptedServer {
 public:
  using Script = std::function<void(int fd, const std::string& line)>;

  explicit ScriptedServer(Script script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~ScriptedServer() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  uint16_t port() const { return port_; }
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  int connections() const { return connections_; }

 private:
  void run() {
    while (!stop_) {
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      ++connections_;
      std::string buffer;
      char chunk[4096];
      for (;;) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        buffer.append(chunk, static_cast<size_t>(n));
        size_t nl;
        bool closed = false;
        while ((nl = buffer.find('\n')) != std::string::npos) {
          std::string line = buffer.substr(0, nl);
          buffer.erase(0, nl + 1);
          {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
          }
          script_(fd, line);
          if (::fcntl(fd, F_GETFD) < 0) closed = true;
        }
        if (closed) break;
      }
      ::close(fd);
    }
  }

  Script script_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

void send_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// A private discovery folder for the test, with APPDATA pointing at it.
class DiscoveryFolder {
 public:
  DiscoveryFolder() {
    root_ = fs::path(::testing::TempDir()) / ("control_client_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    folder_ = root_ / "Ombrath" / "Varnell";
    fs::create_directories(folder_);
    ::chmod(folder_.c_str(), 0700);
    ::setenv("APPDATA", root_.c_str(), 1);
  }
  ~DiscoveryFolder() {
    ::unsetenv("APPDATA");
    fs::remove_all(root_);
  }
  void write(const std::string& text, mode_t mode = 0600) {
    fs::path file = folder_ / "control.json";
    fs::remove(file);
    std::ofstream(file) << text;
    ::chmod(file.c_str(), mode);
  }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path root_, folder_;
};

std::string discovery_text(uint16_t port, long pid, const std::string& token) {
  return "{\"v\":1,\"app\":\"varnell\",\"port\":" + std::to_string(port) + ",\"pid\":" + std::to_string(pid) +
         ",\"token\":\"" + token + "\"}\n";
}

using testing::kToken;

// A server of the scripted kind, named by a trusted discovery file.
struct DiscoveredServer {
  explicit DiscoveredServer(ScriptedServer::Script script) : server(std::move(script)) {
    folder.write(discovery_text(server.port(), ::getpid(), kToken));
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(server.port()); }
  DiscoveryFolder folder;
  ScriptedServer server;
};

TEST(ControlClient, WithoutADiscoveryFileNoTargetResolves) {
  DiscoveryFolder none;  // an empty folder
  DiscoveryConfig config;
  const std::string expected =
      "no Varnell window is running for this user (no control.json in " + none.folder().string() + ")";
  for (const char* target : {"auto", " AUTO ", "", "  ", "Auto", "31002", "+4000"}) {
    auto resolved = resolve_connect_target(config, target);
    ASSERT_FALSE(resolved) << target;
    EXPECT_EQ(resolved.error(), expected) << target;
  }
}

TEST(ControlClient, TargetsResolveToThePortOfTheDiscoveryFile) {
  DiscoveryFolder folder;
  folder.write(discovery_text(4000, ::getpid(), kToken));
  DiscoveryConfig config;
  struct Case {
    const char* target;
    const char* address;  // null: refused
  };
  const Case cases[] = {
      {"auto", "127.0.0.1:4000"},
      {" Auto ", "127.0.0.1:4000"},
      {"4000", "127.0.0.1:4000"},
      {"+4000", "127.0.0.1:+4000"},
      {"localhost:4000", "localhost:4000"},
      {"4001", nullptr},
      {"0", nullptr},
      {"localhost:9", "localhost:9"},
      {"65536", "65536"},
  };
  for (const Case& c : cases) {
    auto resolved = resolve_connect_target(config, c.target);
    if (c.address) {
      ASSERT_TRUE(resolved) << c.target << ": " << resolved.error();
      EXPECT_EQ(*resolved, c.address) << c.target;
    } else {
      ASSERT_FALSE(resolved) << c.target;
      EXPECT_TRUE(resolved.error().starts_with("no Varnell window of this user listens on port "))
          << resolved.error();
      EXPECT_TRUE(resolved.error().ends_with("(its control.json names port 4000)")) << resolved.error();
    }
  }
}

TEST(ControlClient, DiscoveryFilesAreTrustedOnlyWhenSafe) {
  DiscoveryFolder folder;
  DiscoveryConfig config;
  const long me = ::getpid();
  const std::string stale = "no Varnell window is running for this user (the control.json in " +
                            folder.folder().string() + " is stale or not private to this user)";
  struct Case {
    const char* name;
    std::string text;
    mode_t mode;
    std::optional<uint16_t> port;
  };
  const Case cases[] = {
      {"live", discovery_text(4321, me, kToken), 0600, 4321},
      {"port 0", discovery_text(0, me, kToken), 0600, std::nullopt},
      {"eleven digits", "{\"port\":00000004000,\"pid\":" + std::to_string(me) + "}", 0600, std::nullopt},
      {"no colon", "{\"port\" 4000,\"pid\":" + std::to_string(me) + "}", 0600, std::nullopt},
      {"readable by others", discovery_text(4321, me, kToken), 0644, std::nullopt},
      {"dead pid", discovery_text(4321, 999999999, kToken), 0600, std::nullopt},
  };
  for (const Case& c : cases) {
    folder.write(c.text, c.mode);
    auto found = find_own_window(config);
    if (c.port) {
      ASSERT_TRUE(found) << c.name << ": " << found.error();
      EXPECT_EQ(found->port, *c.port) << c.name;
    } else {
      ASSERT_FALSE(found) << c.name;
      EXPECT_EQ(found.error(), stale) << c.name;
    }
  }
  // A folder others may enter is not trusted either.
  folder.write(discovery_text(4321, me, kToken));
  ::chmod(folder.folder().c_str(), 0755);
  EXPECT_FALSE(find_own_window(config));
}

TEST(ControlClient, RequestsGoOnlyToThePortTheFileNames) {
  // The first request is answered; the connection of the second is closed
  // unanswered, as by a window that quits.
  std::atomic<int> seen{0};
  DiscoveredServer app([&](int fd, const std::string&) {
    if (seen++ == 0)
      send_all(fd, "{\"ok\":true,\"result\":\"pong\"}\n");
    else
      ::shutdown(fd, SHUT_RDWR);
  });
  ScriptedServer other([](int fd, const std::string&) { send_all(fd, "{\"ok\":true}\n"); });
  DiscoveryConfig config;

  auto client = ControlClient::connect(config, app.address());
  ASSERT_TRUE(client) << client.error();
  auto reply = client->request_line("ping", "null");
  ASSERT_TRUE(reply);
  EXPECT_EQ(*parse_reply(*reply), Json("pong"));
  Json sent = Json::parse(app.server.lines().at(0));
  EXPECT_EQ(sent, Json::parse(R"({"id":1,"method":"ping","params":null,"token":")" + kToken + "\"}"));

  auto elsewhere = ControlClient::connect(config, "127.0.0.1:" + std::to_string(other.port()));
  ASSERT_FALSE(elsewhere);
  EXPECT_EQ(elsewhere.error(), "no Varnell window of this user listens on port " +
                                   std::to_string(other.port()) + " (its control.json names port " +
                                   std::to_string(app.server.port()) + ")");
  // Another window took the file meanwhile: the request that was not
  // answered is not sent again to the port the file names now.
  app.folder.write(discovery_text(other.port(), ::getpid(), kToken));
  auto again = client->request_line("ping", "null");
  ASSERT_FALSE(again);
  EXPECT_EQ(app.server.lines().size(), 2u);
  EXPECT_EQ(other.connections(), 0);
}

TEST(ControlClient, RemoteAddressesAreRefused) {
  DiscoveryConfig config;
  auto client = ControlClient::connect(config, "192.0.2.1:31002");
  ASSERT_FALSE(client);
  EXPECT_EQ(client.error(), "the control channel is local only");
}

TEST(ControlClient, ReplyShapes) {
  struct Case {
    const char* reply;
    std::optional<Json> result;
    const char* error;
  };
  const Case cases[] = {
      {R"({"ok":true})", Json(), nullptr},
      {R"({"ok":true,"result":{"a":1},"id":4})", Json{{"a", 1}}, nullptr},
      {R"({"ok":false,"error":""})", std::nullopt, ""},
      {R"({"ok":false})", std::nullopt, "unknown error"},
      {R"([1])", std::nullopt, "unknown error"},
  };
  for (const Case& c : cases) {
    auto r = parse_reply(c.reply);
    if (c.result) {
      ASSERT_TRUE(r) << c.reply;
      EXPECT_EQ(*r, *c.result);
    } else {
      ASSERT_FALSE(r) << c.reply;
      EXPECT_EQ(r.error(), c.error);
    }
  }
  auto garbage = parse_reply("hello");
  ASSERT_FALSE(garbage);
  EXPECT_TRUE(garbage.error().starts_with("bad reply from app: ")) << garbage.error();
}

TEST(ControlClient, ReconnectsWhenTheAppClosedBeforeReplying) {
  // The first connection is closed without a reply; the retry gets one.
  std::atomic<int> seen{0};
  DiscoveredServer app([&](int fd, const std::string&) {
    if (seen++ == 0) {
      ::shutdown(fd, SHUT_RDWR);
      return;
    }
    send_all(fd, "{\"ok\":true,\"result\":1}\n");
  });
  DiscoveryConfig config;
  auto client = ControlClient::connect(config, app.address());
  ASSERT_TRUE(client);
  auto reply = client->request_line("cell.set", "{}");
  ASSERT_TRUE(reply) << reply.error();
  auto lines = app.server.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], lines[1]);  // the same id is sent again
}

TEST(ControlClient, NoResendOnceTheRequestMayHaveRun) {
  struct Case {
    const char* name;
    std::function<void(int)> answer;
    const char* error_start;
  };
  const Case cases[] = {
      {"stalls", [](int) {}, "no reply from the Varnell app at 127.0.0.1:"},
      {"half a reply, then closes",
       [](int fd) {
         send_all(fd, "{\"ok\":tr");
         ::shutdown(fd, SHUT_RDWR);
       },
       "control channel closed"},
      {"bad bytes", [](int fd) { send_all(fd, "\xFF\xFE\n"); }, "stream did not contain valid UTF-8"},
  };
  for (const Case& c : cases) {
    DiscoveredServer app([&](int fd, const std::string&) { c.answer(fd); });
    DiscoveryConfig config;
    auto client = ControlClient::connect(config, app.address());
    ASSERT_TRUE(client);
    client->set_reply_wait(std::chrono::milliseconds(300));
    auto reply = client->request_line("cell.set", "{}");
    ASSERT_FALSE(reply) << c.name;
    EXPECT_TRUE(reply.error().starts_with(c.error_start)) << c.name << ": " << reply.error();
    EXPECT_EQ(app.server.lines().size(), 1u) << c.name;
  }
}

TEST(ControlClient, UnreachableAppNamesTheAddress) {
  uint16_t dead;
  {
    ScriptedServer gone([](int, const std::string&) {});
    dead = gone.port();
  }
  DiscoveryFolder folder;
  folder.write(discovery_text(dead, ::getpid(), kToken));
  DiscoveryConfig config;
  auto client = ControlClient::connect(config, "127.0.0.1:" + std::to_string(dead));
  ASSERT_FALSE(client);
  EXPECT_EQ(client.error(), "Connection refused");
}

TEST(ControlClient, EndlessReplyLineIsTooLarge) {
  DiscoveredServer app([](int fd, const std::string&) {
    std::string block(1 << 20, 'x');
    for (size_t sent = 0; sent <= kMaxReplyBytes; sent += block.size()) send_all(fd, block);
  });
  DiscoveryConfig config;
  auto client = ControlClient::connect(config, app.address());
  ASSERT_TRUE(client);
  auto reply = client->request_line("sheet.read", "{}");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "reply too large");
}

}  // namespace
}  // namespace control

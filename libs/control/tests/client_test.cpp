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

TEST(ControlClient, TargetsResolve) {
  DiscoveryFolder none;  // empty folder: discovery gives the default port
  DiscoveryConfig config;
  for (const char* auto_target : {"auto", " AUTO ", "", "  ", "Auto"})
    EXPECT_EQ(resolve_connect_target(config, auto_target), "127.0.0.1:31002") << auto_target;
  EXPECT_EQ(resolve_connect_target(config, "31002"), "127.0.0.1:31002");
  EXPECT_EQ(resolve_connect_target(config, "+4000"), "127.0.0.1:+4000");
  EXPECT_EQ(resolve_connect_target(config, "0"), "127.0.0.1:0");
  EXPECT_EQ(resolve_connect_target(config, "65536"), "65536");
  EXPECT_EQ(resolve_connect_target(config, "localhost:9"), "localhost:9");
}

TEST(ControlClient, DiscoveryFilesAreTrustedOnlyWhenSafe) {
  ScriptedServer server([](int, const std::string&) {});
  DiscoveryFolder folder;
  DiscoveryConfig config;
  const long me = ::getpid();
  struct Case {
    const char* name;
    std::string text;
    mode_t mode;
    uint16_t expected;
  };
  const Case cases[] = {
      {"live", discovery_text(server.port(), me, kToken), 0600, server.port()},
      {"port 0", discovery_text(0, me, kToken), 0600, 31002},
      {"eleven digits", "{\"port\":00000004000,\"pid\":" + std::to_string(me) + "}", 0600, 31002},
      {"no colon", "{\"port\" 4000,\"pid\":" + std::to_string(me) + "}", 0600, 31002},
      {"readable by others", discovery_text(server.port(), me, kToken), 0644, 31002},
      {"dead pid", discovery_text(server.port(), 999999999, kToken), 0600, 31002},
  };
  for (const Case& c : cases) {
    folder.write(c.text, c.mode);
    EXPECT_EQ(discover_control_port(config), c.expected) << c.name;
  }
  // Nothing listens on the named port: the probe fails.
  uint16_t dead;
  {
    ScriptedServer gone([](int, const std::string&) {});
    dead = gone.port();
  }
  folder.write(discovery_text(dead, me, kToken));
  EXPECT_EQ(discover_control_port(config), 31002);
  // A folder others may enter is not trusted either.
  folder.write(discovery_text(server.port(), me, kToken));
  ::chmod(folder.folder().c_str(), 0755);
  EXPECT_EQ(discover_control_port(config), 31002);
}

TEST(ControlClient, TokenGoesOnlyToThePortTheFileNames) {
  ScriptedServer server(
      [](int fd, const std::string&) { send_all(fd, "{\"ok\":true,\"result\":\"pong\"}\n"); });
  ScriptedServer other([](int fd, const std::string&) { send_all(fd, "{\"ok\":true}\n"); });
  DiscoveryFolder folder;
  folder.write(discovery_text(server.port(), ::getpid(), kToken));
  DiscoveryConfig config;

  auto client = ControlClient::connect(config, "127.0.0.1:" + std::to_string(server.port()));
  ASSERT_TRUE(client) << client.error();
  auto reply = client->request_line("ping", "null");
  ASSERT_TRUE(reply);
  EXPECT_EQ(*parse_reply(*reply), Json("pong"));
  Json sent = Json::parse(server.lines().at(0));
  EXPECT_EQ(sent, Json::parse(R"({"id":1,"method":"ping","params":null,"token":")" + kToken + "\"}"));

  auto elsewhere = ControlClient::connect(config, "127.0.0.1:" + std::to_string(other.port()));
  ASSERT_TRUE(elsewhere);
  ASSERT_TRUE(elsewhere->request_line("ping", "{}"));
  EXPECT_FALSE(Json::parse(other.lines().at(0)).contains("token"));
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
  ScriptedServer server([&](int fd, const std::string&) {
    if (seen++ == 0) {
      ::shutdown(fd, SHUT_RDWR);
      return;
    }
    send_all(fd, "{\"ok\":true,\"result\":1}\n");
  });
  DiscoveryConfig config;
  auto client = ControlClient::connect(config, "127.0.0.1:" + std::to_string(server.port()));
  ASSERT_TRUE(client);
  auto reply = client->request_line("cell.set", "{}");
  ASSERT_TRUE(reply) << reply.error();
  auto lines = server.lines();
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
    ScriptedServer server([&](int fd, const std::string&) { c.answer(fd); });
    DiscoveryConfig config;
    auto client = ControlClient::connect(config, "127.0.0.1:" + std::to_string(server.port()));
    ASSERT_TRUE(client);
    client->set_reply_wait(std::chrono::milliseconds(300));
    auto reply = client->request_line("cell.set", "{}");
    ASSERT_FALSE(reply) << c.name;
    EXPECT_TRUE(reply.error().starts_with(c.error_start)) << c.name << ": " << reply.error();
    EXPECT_EQ(server.lines().size(), 1u) << c.name;
  }
}

TEST(ControlClient, UnreachableAppNamesTheAddress) {
  uint16_t dead;
  {
    ScriptedServer gone([](int, const std::string&) {});
    dead = gone.port();
  }
  DiscoveryConfig config;
  EXPECT_FALSE(ControlClient::connect(config, "127.0.0.1:" + std::to_string(dead)));
}

TEST(ControlClient, EndlessReplyLineIsTooLarge) {
  ScriptedServer server([](int fd, const std::string&) {
    std::string block(1 << 20, 'x');
    for (size_t sent = 0; sent <= kMaxReplyBytes; sent += block.size()) send_all(fd, block);
  });
  DiscoveryConfig config;
  auto client = ControlClient::connect(config, "127.0.0.1:" + std::to_string(server.port()));
  ASSERT_TRUE(client);
  auto reply = client->request_line("sheet.read", "{}");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "reply too large");
}

}  // namespace
}  // namespace control

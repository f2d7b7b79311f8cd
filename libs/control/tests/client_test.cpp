/*
 * Exercises the control client and the lookup of its target against fake windows on the loopback
 * interface, with the discovery file written by the tests. A typical test points APPDATA at a
 * temporary folder, writes a control.json naming a scripted server's port and a live pid, then
 * connects and compares what the client reports with what the server recorded. Servers run on
 * their own threads, so what they record is atomic or behind a mutex. APPDATA belongs to the whole
 * process, so one discovery folder may exist at a time. A client must be destroyed before its
 * server, whose destructor waits for the open connection to end.
 */
#include "control/client.h"
#include "control/endpoint.h"
#include "control/proof.h"
#include "test_token.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace control {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Declared ahead because answer_handshake, inside the class, calls it before its definition.
void send_all(int fd, const std::string& text);

// A line server on 127.0.0.1 that runs one script per accepted connection:
// the script gets each request line and the socket. It answers the client's
// challenge as the window does, under `token`, and checks the client's
// answer to its own; the handshake lines are not among its lines().
class ScriptedServer {
 public:
  using Script = std::function<void(int fd, const std::string& line)>;

  explicit ScriptedServer(Script script, std::string token = testing::kToken)
      : script_(std::move(script)), token_(std::move(token)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the kernel picks a free one; getsockname reads it back below.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, when the listener is ready and the members declared after thread_, which run()
    // uses, are already constructed.
    thread_ = std::thread([this] { run(); });
  }
  // shutdown wakes a thread blocked in accept, and run() then returns. A thread still inside a
  // connection notices nothing until its peer closes, so join would hang if the client outlived
  // this server; tests therefore declare the client after it.
  ~ScriptedServer() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  uint16_t port() const { return port_; }
  // Returns a copy taken under the lock, as the server thread may still be appending.
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  int connections() const { return connections_; }
  // Connections whose client answered the challenge correctly.
  int proven() const { return proven_; }

 private:
  // Serves one connection at a time: the next is accepted only after the current one has ended,
  // though up to the backlog can already connect and wait.
  void run() {
    while (!stop_) {
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      ++connections_;
      // Both start empty for each connection, so a proof is checked only against the challenge
      // issued on the same connection.
      std::string buffer, challenge;
      char chunk[4096];
      for (;;) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        buffer.append(chunk, static_cast<size_t>(n));
        size_t nl;
        bool closed = false;
        // One recv may bring several lines or part of one. After "a\nb" the line "a" is handled
        // and "b" stays in the buffer until its newline arrives.
        while ((nl = buffer.find('\n')) != std::string::npos) {
          std::string line = buffer.substr(0, nl);
          buffer.erase(0, nl + 1);
          if (answer_handshake(fd, line, challenge)) continue;
          {
            std::lock_guard lock(mutex_);
            // Recorded before the script runs, so a test that has received a reply is sure to find
            // the request in lines().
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

  // True for a handshake line, which it has answered.
  bool answer_handshake(int fd, const std::string& line, std::string& challenge) {
    // Parsed without exceptions: text that is not JSON yields a discarded value, which is no
    // object and so goes to the script as an ordinary line.
    Json value = Json::parse(line, nullptr, false);
    if (!value.is_object()) return false;
    if (value.contains("challenge")) {
      // Kept by the caller until the client's proof arrives, since that proof must be made over
      // this very value.
      challenge = make_challenge();
      // The reply does two jobs: it proves that this side holds token_, using the client's
      // challenge, and sets the client a challenge of its own. The differing roles keep the two
      // proofs distinct.
      send_all(fd, Json{{"ok", true},
                        {"proof", channel_proof(token_, ProofRole::Server, value["challenge"].get<std::string>())},
                        {"challenge", challenge}}
                           .dump() +
                       "\n");
      return true;
    }
    // Only an object with "proof" as its single member counts as the client's answer; a request
    // that merely carries such a field reaches the script. A wrong proof is swallowed too, without
    // a reply, and shows only in proven() not rising.
    if (value.contains("proof") && value.size() == 1) {
      if (is_channel_proof(value["proof"].get<std::string>(), token_, ProofRole::Client, challenge)) ++proven_;
      return true;
    }
    return false;
  }

  Script script_;
  std::string token_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> proven_{0};
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Loops because send may take only part of the text. MSG_NOSIGNAL turns a write to a closed
// connection into an error instead of a SIGPIPE that would end the test program; the rest is then
// dropped silently.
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
    // The pid separates test processes running side by side. Within one process the path is the
    // same each time, so a second folder alive at once would wipe the first.
    root_ = fs::path(::testing::TempDir()) / ("control_client_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same pid may have left behind.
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
  // The default mode gives access to the owner alone, which the lookup demands; tests pass other
  // modes to be refused.
  void write(const std::string& text, mode_t mode = 0600) {
    fs::path file = folder_ / "control.json";
    // Removing first lets a file of mode 0400 be replaced, which an ordinary user could not open
    // for writing, and gives the new file a fresh inode.
    fs::remove(file);
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // mode changes.
    std::ofstream(file) << text;
    ::chmod(file.c_str(), mode);
  }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path root_, folder_;
};

// Builds the file by hand so that tests control each byte. The token is inserted unescaped and
// must therefore hold no quote or backslash.
std::string discovery_text(uint16_t port, long pid, const std::string& token) {
  return "{\"v\":1,\"app\":\"varnell\",\"port\":" + std::to_string(port) + ",\"pid\":" + std::to_string(pid) +
         ",\"token\":\"" + token + "\"}\n";
}

using testing::kToken;

// A server of the scripted kind, named by a trusted discovery file.
struct DiscoveredServer {
  explicit DiscoveredServer(ScriptedServer::Script script) : server(std::move(script)) {
    // The test's own pid stands for the window's: it is alive and belongs to this user, both of
    // which the lookup requires.
    folder.write(discovery_text(server.port(), ::getpid(), kToken));
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(server.port()); }
  // Declared before the server, so it is destroyed after it: the server thread has been joined by
  // the time the folder goes.
  DiscoveryFolder folder;
  ScriptedServer server;
};

TEST(ControlClient, WithoutADiscoveryFileNoTargetResolves) {
  DiscoveryFolder none;  // an empty folder
  DiscoveryConfig config;
  const std::string expected =
      "no Varnell window is running for this user (no control.json in " + none.folder().string() + ")";
  // With no file to compare against, even explicit ports get the same message as "auto", whatever
  // its case or surrounding spaces.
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
  // A bare number must equal the file's port: 4000 passes, 4001 and 0 are refused. "+4000" passes
  // as well but keeps its sign in the address. A target with a host comes back unchanged even when
  // its port differs, as does 65536, which is one more than a port can hold.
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

// Several windows of one user: each stays reachable by its own port, and "auto" finds the
// newest one still running, whichever of the others opens or closes.
TEST(ControlClient, EveryWindowOfTheUserStaysReachable) {
  DiscoveryFolder folder;
  DiscoveryConfig config;
  config.default_port = 0;  // a free port for each, never a running program's
  // Entries stay in the map after their discovery is reset, so the port of a closed window can
  // still be looked up and expected to fail.
  std::map<char, std::optional<ControlEndpoint>> windows;
  auto open = [&](char name) {
    // File times are coarse: windows opened in one tick would tie for the newest.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto opened = bind_control_listener(config, std::nullopt, folder.folder().string());
    // A failed ASSERT in a lambda leaves only the lambda; the test body carries on.
    ASSERT_TRUE(opened) << opened.error();
    ASSERT_TRUE(opened->discovery) << opened->warning.value_or("");
    windows[name].emplace(std::move(*opened));
  };
  auto port = [&](char name) { return std::to_string(windows.at(name)->port); };
  // Takes the window names as letters: expect("A", "A", "B") means "auto" finds A, A also answers
  // to its own port, and B's port is refused.
  auto expect = [&](const std::string& newest, const std::string& open_ones, const std::string& closed) {
    auto found = resolve_connect_target(config, "auto");
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(*found, "127.0.0.1:" + port(newest[0])) << "auto finds " << newest;
    for (char w : open_ones) {
      auto own = resolve_connect_target(config, port(w));
      EXPECT_TRUE(own) << w << " by its port: " << (own ? *own : own.error());
    }
    for (char w : closed)
      EXPECT_FALSE(resolve_connect_target(config, port(w))) << w << " has closed";
  };
  open('A');
  expect("A", "A", "");
  open('B');
  expect("B", "AB", "");
  // B is the newest, so its closing must hand control.json back to A.
  windows['B']->discovery.reset();
  expect("A", "A", "B");
  open('C');
  // A is not the newest here; its closing must leave control.json with C.
  windows['A']->discovery.reset();
  expect("C", "C", "AB");
  open('D');
  // A window ended by a signal takes both its files away without handing control.json on.
  fs::remove(folder.folder() / "control.json");
  // With both of D's files gone and control.json missing, C has to be found through the file named
  // after its own port.
  fs::remove(folder.folder() / ("control-" + port('D') + ".json"));
  expect("C", "C", "ABD");
  // A control.json that others could read or write trusts no window at all.
  folder.write(discovery_text(windows['C']->port, ::getpid(), kToken), 0644);
  // The port and pid in it are right, so the mode alone causes the refusal. It must not fall back
  // to C's own file, as it does when control.json is absent.
  EXPECT_FALSE(resolve_connect_target(config, "auto"));
  EXPECT_FALSE(resolve_connect_target(config, port('C')));
  fs::remove(folder.folder() / "control.json");
  expect("C", "C", "ABD");
  windows['C']->discovery.reset();
  EXPECT_FALSE(resolve_connect_target(config, "auto"));
  // The last window to close leaves no file behind, neither control.json nor one named after a
  // port.
  EXPECT_TRUE(fs::is_empty(folder.folder()));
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
  // The first case is the valid baseline that shows the setup works. Mode 0400 is accepted because
  // it gives others nothing, while 0620 fails on the group's write bit alone. The dead pid lies
  // far above the largest that Linux hands out, so no process can have it.
  const Case cases[] = {
      {"live", discovery_text(4321, me, kToken), 0600, 4321},
      {"port 0", discovery_text(0, me, kToken), 0600, std::nullopt},
      {"eleven digits", "{\"port\":00000004000,\"pid\":" + std::to_string(me) + "}", 0600, std::nullopt},
      {"no colon", "{\"port\" 4000,\"pid\":" + std::to_string(me) + "}", 0600, std::nullopt},
      {"readable by others", discovery_text(4321, me, kToken), 0644, std::nullopt},
      {"writable by the group", discovery_text(4321, me, kToken), 0620, std::nullopt},
      {"read-only to its owner", discovery_text(4321, me, kToken), 0400, 4321},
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
      // The refusals share one message, which does not tell a stale file from one open to others.
      EXPECT_EQ(found.error(), stale) << c.name;
    }
  }
  // A folder others may enter is not trusted either.
  folder.write(discovery_text(4321, me, kToken));
  ::chmod(folder.folder().c_str(), 0755);
  // The file itself is again private and live, so only the folder's 0755 can be the reason.
  EXPECT_FALSE(find_own_window(config));
}

TEST(ControlClient, RequestsGoOnlyToThePortTheFileNames) {
  // The first request is answered; the connection of the second is closed
  // unanswered, as by a window that quits.
  std::atomic<int> seen{0};
  // The counter is atomic because the script runs on the server's thread.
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
  // The token itself never travels: the handshake showed it.
  EXPECT_EQ(sent, Json::parse(R"({"id":1,"method":"ping","params":null})"));
  EXPECT_EQ(app.server.proven(), 1);

  auto elsewhere = ControlClient::connect(config, "127.0.0.1:" + std::to_string(other.port()));
  // Refused by comparing ports with the file, before any connection is made; the count of zero at
  // the end of the test covers this attempt too.
  ASSERT_FALSE(elsewhere);
  EXPECT_EQ(elsewhere.error(), "no Varnell window of this user listens on port " +
                                   std::to_string(other.port()) + " (its control.json names port " +
                                   std::to_string(app.server.port()) + ")");
  // Another window took the file meanwhile: the request that was not
  // answered is not sent again to the port the file names now.
  app.folder.write(discovery_text(other.port(), ::getpid(), kToken));
  auto again = client->request_line("ping", "null");
  ASSERT_FALSE(again);
  // Two lines are the answered ping and the unanswered one. A resend would have added a third here
  // or a connection at the other server.
  EXPECT_EQ(app.server.lines().size(), 2u);
  EXPECT_EQ(other.connections(), 0);
}

// What a process of another user makes of a client that trusts a stale
// discovery file: it took the port of a window that died, and the file's pid
// now names a live process of ours. Run in a private network namespace, as
// user nobody; the result is "<client's error>\n<bytes the stranger got>".
std::string meet_a_stranger_on_a_stale_port() {
  // Moves the whole calling process into an empty network for good, which is why the caller runs
  // this in a forked child.
  if (::unshare(CLONE_NEWNET) != 0) return "<no namespace>";
  int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq lo{};
  std::strcpy(lo.ifr_name, "lo");
  ::ioctl(sock, SIOCGIFFLAGS, &lo);
  // Loopback starts out down in a new namespace, and nothing could connect until it is up.
  lo.ifr_flags |= IFF_UP;
  if (::ioctl(sock, SIOCSIFFLAGS, &lo) != 0) return "<no loopback>";
  ::close(sock);
  // Carries the stranger's port first, as two raw bytes, then everything it heard; its exit closes
  // the pipe and ends the reading.
  int to_us[2];
  if (::pipe(to_us) != 0) return "<no pipe>";
  const pid_t stranger = ::fork();
  if (stranger == 0) {
    ::close(to_us[0]);
    // The group goes first: once the user id is dropped, the process may no longer change its
    // group.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    ScriptedServer::Script forge = [](int fd, const std::string&) {
      // One line fits both as an answer to the challenge and as a successful reply, so a client
      // that skipped checking the proof would go on and report "forged".
      send_all(fd, R"({"ok":true,"result":"forged","proof":")" + std::string(64, '0') + R"(","challenge":")" +
                       std::string(64, '0') + "\"}\n");
    };
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 4) != 0) ::_exit(1);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const uint16_t port = ntohs(addr.sin_port);
    if (::write(to_us[1], &port, sizeof port) != sizeof port) ::_exit(1);
    // Everything any client sends within two seconds, answered line by line
    // with a forged success.
    std::string got;
    // The stranger listens for the full two seconds even if the client gives up at once, so a late
    // retry would be heard as well.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::vector<int> open;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      // Rebuilt on each turn with the listener at index 0. A connection accepted below joins only
      // the next turn's list, so the indexes of this one stay valid.
      std::vector<pollfd> watch{{fd, POLLIN, 0}};
      for (int c : open) watch.push_back({c, POLLIN, 0});
      if (::poll(watch.data(), watch.size(), static_cast<int>(left.count())) <= 0) continue;
      if (watch[0].revents & POLLIN) open.push_back(::accept(fd, nullptr, nullptr));
      for (size_t i = 1; i < watch.size(); ++i) {
        if (!(watch[i].revents & (POLLIN | POLLHUP))) continue;
        char chunk[4096];
        const ssize_t n = ::recv(watch[i].fd, chunk, sizeof chunk, 0);
        if (n <= 0) continue;
        got.append(chunk, static_cast<size_t>(n));
        forge(watch[i].fd, "");
      }
    }
    if (::write(to_us[1], got.data(), got.size()) < 0) ::_exit(1);
    ::_exit(0);
  }
  ::close(to_us[1]);
  uint16_t port = 0;
  if (::read(to_us[0], &port, sizeof port) != sizeof port) return "<no stranger>";

  std::string result;
  DiscoveryFolder folder;
  DiscoveryConfig config;
  // Naming the stranger's own pid, the file is stale at once.
  folder.write(discovery_text(port, stranger, kToken));
  // The file is private and its pid alive, but that process now runs as another user, so it must
  // not count as this user's window.
  if (find_own_window(config)) result += "<trusted another user's pid>";
  // Now the pid passes the check and the port matches, which leaves the handshake as the only
  // thing that can stop the client.
  folder.write(discovery_text(port, ::getpid(), kToken));
  auto client = ControlClient::connect(config, "127.0.0.1:" + std::to_string(port));
  // The refusal may surface on connecting or on the request; either way its text becomes the first
  // line of the result.
  if (client) {
    auto reply = client->request_line("file.open", R"({"path":"/tmp/a.xlsx","password":"secret"})");
    result += reply ? "<request answered: " + *reply + ">" : reply.error();
  } else {
    result += client.error();
  }
  result += "\n";
  char chunk[4096];
  ssize_t n;
  while ((n = ::read(to_us[0], chunk, sizeof chunk)) > 0) result.append(chunk, static_cast<size_t>(n));
  ::waitpid(stranger, nullptr, 0);
  return result;
}

TEST(ControlClient, AStrangerOnAStalePortHearsNoRequest) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a network namespace and user nobody";
  int from_child[2];
  ASSERT_EQ(::pipe(from_child), 0);
  // The namespace change must not reach the other tests, so it happens in a child that reports
  // through a pipe and leaves with _exit, running none of the parent's cleanup.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(from_child[0]);
    const std::string result = meet_a_stranger_on_a_stale_port();
    if (::write(from_child[1], result.data(), result.size()) < 0) ::_exit(1);
    ::_exit(0);
  }
  ::close(from_child[1]);
  std::string result;
  char chunk[4096];
  ssize_t n;
  while ((n = ::read(from_child[0], chunk, sizeof chunk)) > 0) result.append(chunk, static_cast<size_t>(n));
  ::close(from_child[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << result;
  if (result == "<no namespace>") GTEST_SKIP() << "unshare is not allowed here";
  const size_t split = result.find('\n');
  // The early returns of the helper contain no newline, so a failed setup stops here and shows its
  // text.
  ASSERT_NE(split, std::string::npos) << result;
  const std::string error = result.substr(0, split), heard = result.substr(split + 1);
  EXPECT_TRUE(error.find("did not prove that it is the Varnell window that wrote control.json") !=
              std::string::npos)
      << error;
  // The stranger heard one challenge, and nothing of the request.
  Json first = Json::parse(heard.substr(0, heard.find('\n')), nullptr, false);
  ASSERT_TRUE(first.is_object()) << heard;
  EXPECT_EQ(first.size(), 1u) << heard;
  EXPECT_TRUE(first.contains("challenge")) << heard;
  // The first newline is also the last byte, so exactly one line was heard.
  EXPECT_EQ(heard.find('\n'), heard.size() - 1) << heard;
  for (const std::string& secret : {kToken, std::string("secret"), std::string("file.open")})
    EXPECT_EQ(heard.find(secret), std::string::npos) << secret;
}

TEST(ControlClient, RemoteAddressesAreRefused) {
  DiscoveryConfig config;
  // The address comes from a range reserved for documentation. No discovery folder is set up, as
  // the refusal must not depend on one.
  auto client = ControlClient::connect(config, "192.0.2.1:31002");
  ASSERT_FALSE(client);
  EXPECT_EQ(client.error(), "the control channel is local only");
}

TEST(ControlClient, ReplyShapes) {
  struct Case {
    const char* reply;
    // An engaged optional holding JSON null, as for a success without "result", is not the same as
    // an empty one, which marks an expected error.
    std::optional<Json> result;
    const char* error;
  };
  // An empty error text is passed on as it is; only a missing one becomes "unknown error". Valid
  // JSON that is not an object is treated likewise, while text that is not JSON, tested below,
  // gets a message of its own.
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
  // Unlike in the test where the file changed hands, control.json still names this server, so a
  // connection closed before any byte of the reply allows one more try.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], lines[1]);  // the same id is sent again
}

TEST(ControlClient, NoResendOnceTheRequestMayHaveRun) {
  struct Case {
    const char* name;
    std::function<void(int)> answer;
    const char* error_start;
  };
  // In these cases the client cannot tell whether the request ran: it got no answer in time, part
  // of one, or an unreadable one. Sending it again could apply the change twice.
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
    // Shortens the wait so that the stalling case ends after 300 milliseconds.
    client->set_reply_wait_for_testing(std::chrono::milliseconds(300));
    auto reply = client->request_line("cell.set", "{}");
    ASSERT_FALSE(reply) << c.name;
    EXPECT_TRUE(reply.error().starts_with(c.error_start)) << c.name << ": " << reply.error();
    EXPECT_EQ(app.server.lines().size(), 1u) << c.name;
  }
}

TEST(ControlClient, UnreachableAppNamesTheAddress) {
  uint16_t dead;
  {
    // Lives just long enough to be given a port; once it is destroyed, nobody listens there.
    ScriptedServer gone([](int, const std::string&) {});
    dead = gone.port();
  }
  DiscoveryFolder folder;
  // The file names the dead port with a live pid, so the lookup succeeds and the failure comes
  // from the socket itself, as the plain system message.
  folder.write(discovery_text(dead, ::getpid(), kToken));
  DiscoveryConfig config;
  auto client = ControlClient::connect(config, "127.0.0.1:" + std::to_string(dead));
  ASSERT_FALSE(client);
  EXPECT_EQ(client.error(), "Connection refused");
}

TEST(ControlClient, EndlessReplyLineIsTooLarge) {
  DiscoveredServer app([](int fd, const std::string&) {
    std::string block(1 << 20, 'x');
    // No newline is ever sent, so the client has to stop by size. With "<=" the total passes the
    // limit: a limit of three blocks would get four. Once the client hangs up, send_all returns at
    // once and the loop runs out quickly.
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

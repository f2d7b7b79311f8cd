// The console tool finds the user's window only through a trusted discovery
// file: without one it sends nothing, neither to the default port nor to a
// port given by hand, whoever listens there.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "cli_process_run.h"

namespace {

namespace fs = std::filesystem;
using cli_test::CliRun;
using cli_test::run_cli;

// A loopback listener that tells whether anyone connected to it.
class Listener {
 public:
  explicit Listener(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 8) == 0;
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~Listener() { ::close(fd_); }
  bool bound() const { return bound_; }
  uint16_t port() const { return port_; }
  bool was_called() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 100) > 0;
  }

 private:
  int fd_ = -1;
  bool bound_ = false;
  uint16_t port_ = 0;
};

class CliDiscovery : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("cli_discovery_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    ::setenv("APPDATA", root_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("APPDATA");
    fs::remove_all(root_);
  }
  std::string expected_error() const {
    return "Varnell-cli: no Varnell window is running for this user (no control.json in " +
           (root_ / "Ombrath" / "Varnell").string() + ")\n";
  }
  fs::path root_;
};

TEST_F(CliDiscovery, WithoutADiscoveryFileNothingIsSentToTheDefaultPort) {
  // Another user's program may hold the default port; a test or a window of
  // this machine may too, and then there is nothing to stand in for.
  Listener stranger(31002);
  if (!stranger.bound()) GTEST_SKIP() << "port 31002 is in use on this machine";
  const std::vector<std::vector<std::string>> commands = {
      {"send", "auto", "cell.get", R"({"cell":"A1"})"},
      {"send", "", "file.open", R"({"path":"/tmp/a.xlsx","password":"secret"})"},
      {"mcp", "--connect", "auto"},
  };
  for (const auto& args : commands) {
    CliRun run = run_cli(args, " </dev/null");
    EXPECT_EQ(run.status, 1) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
    EXPECT_EQ(run.err, expected_error()) << args[0];
  }
  EXPECT_FALSE(stranger.was_called());
}

TEST_F(CliDiscovery, APortGivenByHandIsUsedOnlyWhenTheDiscoveryFileNamesIt) {
  Listener stranger(0);
  ASSERT_TRUE(stranger.bound());
  const std::string port = std::to_string(stranger.port());
  // A bare port is refused before anything resolves; host:port once the
  // host is known to be this machine, before connecting.
  const std::string why = expected_error().substr(std::string("Varnell-cli: ").size());
  for (const std::string& target : {port, "127.0.0.1:" + port, "localhost:" + port}) {
    CliRun send = run_cli({"send", target, "cell.get", "{}"});
    EXPECT_EQ(send.status, 1) << target;
    EXPECT_NE(send.err.find(why.substr(0, why.size() - 1)), std::string::npos) << send.err;
    CliRun mcp = run_cli({"mcp", "--connect", target}, " </dev/null");
    EXPECT_EQ(mcp.status, 1) << target;
    EXPECT_NE(mcp.err.find(why.substr(0, why.size() - 1)), std::string::npos) << mcp.err;
  }
  EXPECT_EQ(run_cli({"send", port, "ping"}).err, expected_error());
  EXPECT_FALSE(stranger.was_called());
}

}  // namespace

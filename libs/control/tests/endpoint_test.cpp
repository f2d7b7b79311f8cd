#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "control/endpoint.h"

namespace control {
namespace {

namespace fs = std::filesystem;

TEST(ControlArgTest, ParsesAutoPortsAndRejectsTheRest) {
  using S = ControlPortSetting;
  const std::pair<const char*, S> cases[] = {
      {"auto", {S::Auto}},
      {"AUTO", {S::Auto}},
      {" Auto ", {S::Auto}},
      {"", {S::Auto}},
      {"   ", {S::Auto}},
      {"31002", {S::Port, 31002}},
      {"+80", {S::Port, 80}},
      {"080", {S::Port, 80}},
      {"65535", {S::Port, 65535}},
      {"0", {}},
      {"65536", {}},
      {"-1", {}},
      {"+", {}},
      {"-", {}},
      {"80a", {}},
      {"1e3", {}},
      {"autox", {}},
      {"99999999999999999999", {}},
      {"aut", {}},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(parse_control_arg(text), expected) << "'" << text << "'";
}

TEST(FindJsonNumberTest, FirstOccurrenceColonAndUpToTenDigits) {
  const std::tuple<const char*, const char*, std::optional<uint64_t>> cases[] = {
      {R"({"v":1,"port":31002,"pid":4242})", "pid", 4242},
      {R"({"pid" :  17})", "pid", 17},
      {R"({"pid":x})", "pid", std::nullopt},
      {R"({"pid" x:1,"pid":2})", "pid", std::nullopt},
      {R"({"pid":12345678901})", "pid", std::nullopt},
      {R"({"pid":4294967295})", "pid", 4294967295u},
      {R"({"port":1})", "pid", std::nullopt},
  };
  for (const auto& [text, key, expected] : cases) EXPECT_EQ(find_json_number(text, key), expected) << text;
}

TEST(ConstantTimeEqualsTest, ComparesWholeTexts) {
  EXPECT_TRUE(constant_time_equals("abc", "abc"));
  EXPECT_FALSE(constant_time_equals("abc", "abd"));
  EXPECT_FALSE(constant_time_equals("abc", "ab"));
  EXPECT_TRUE(constant_time_equals("", ""));
}

TEST(ControlTokenTest, SixtyFourHexDigitsAndFreshEachTime) {
  std::string a = make_control_token(), b = make_control_token();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class EndpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("varnell-endpoint-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // A free port stands in for the default, so the tests never meet a running program.
    Socket probe;
    auto endpoint = bind_control_listener(config_with_default(0), std::nullopt, std::nullopt);
    ASSERT_TRUE(endpoint.ok());
    free_port_ = endpoint->port;
  }
  void TearDown() override { fs::remove_all(dir_); }
  static DiscoveryConfig config_with_default(uint16_t port) {
    DiscoveryConfig config;
    config.default_port = port;
    return config;
  }
  fs::path dir_;
  uint16_t free_port_ = 0;
};

TEST_F(EndpointTest, DiscoveryFileIsOnePrivateLineRemovedAtRelease) {
  DiscoveryConfig config = config_with_default(free_port_);
  fs::path folder = dir_ / "Ombrath" / "Varnell";
  {
    auto endpoint = bind_control_listener(config, std::nullopt, folder.string());
    ASSERT_TRUE(endpoint.ok()) << endpoint.error();
    EXPECT_EQ(endpoint->binding, ControlBinding::Default);
    EXPECT_EQ(endpoint->port, free_port_);
    EXPECT_FALSE(endpoint->warning);
    ASSERT_TRUE(endpoint->discovery);
    std::string text = read_file(folder / "control.json");
    EXPECT_EQ(text, fmt::format("{{\"v\":1,\"app\":\"varnell\",\"port\":{},\"pid\":{},\"token\":\"{}\"}}\n",
                                free_port_, ::getpid(), endpoint->token));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((folder / "control.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // This window's own file beside it, the same line; no temporary file left.
    std::set<std::string> files;
    for (auto& entry : fs::directory_iterator(folder)) files.insert(entry.path().filename().string());
    const std::string own = fmt::format("control-{}.json", free_port_);
    EXPECT_EQ(files, (std::set<std::string>{"control.json", own}));
    EXPECT_EQ(read_file(folder / own), text);
    ASSERT_EQ(::stat((folder / own).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(describe_binding(*endpoint, config),
              fmt::format("control channel on 127.0.0.1:{} (Varnell default)", free_port_));
  }
  EXPECT_FALSE(fs::exists(folder / "control.json"));
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(EndpointTest, ReleaseLeavesAFileThatNamesAnotherInstance) {
  fs::create_directories(dir_);
  const char* texts[] = {R"({"v":1,"port":5,"pid":1})",
                         R"({"v":1,"port":6,"pid":)"
                         "PID}",
                         R"({"v":1,"port":5,"pid" x:PID})"};
  for (std::string text : texts) {
    if (auto at = text.find("PID"); at != std::string::npos) text.replace(at, 3, std::to_string(::getpid()));
    std::ofstream(dir_ / "control.json") << text;
    { DiscoveryFile file((dir_ / "control.json").string(), static_cast<uint32_t>(::getpid()), 5); }
    EXPECT_TRUE(fs::exists(dir_ / "control.json")) << text;
  }
}

TEST_F(EndpointTest, SignalsThatEndTheProcessRemoveTheDiscoveryFile) {
  DiscoveryConfig config = config_with_default(free_port_);
  const fs::path folder = dir_ / "Ombrath" / "Varnell";
  struct Case {
    int signal_number;
    bool replaced;  // another instance wrote its own file meanwhile
    bool renewed;   // the file was found no longer private and got a new token
  };
  const Case cases[] = {{SIGTERM, false, false},
                        {SIGINT, false, false},
                        {SIGHUP, false, false},
                        {SIGTERM, true, false},
                        {SIGTERM, false, true}};
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      auto endpoint = bind_control_listener(config, std::nullopt, folder.string());
      if (!endpoint.ok() || !endpoint->discovery) ::_exit(3);
      if (c.replaced)
        std::ofstream(folder / "control.json", std::ios::trunc) << R"({"v":1,"port":7,"pid":1})";
      if (c.renewed) {
        if (::chmod((folder / "control.json").c_str(), 0644) != 0) ::_exit(5);
        if (!exposed_token_check(config, *endpoint)()) ::_exit(6);
      }
      (void)!::write(ready[1], "r", 1);
      ::pause();
      ::_exit(4);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child opened no endpoint";
    ::close(ready[0]);
    ASSERT_TRUE(fs::exists(folder / "control.json"));
    ASSERT_EQ(::kill(child, c.signal_number), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.signal_number;
    EXPECT_EQ(WTERMSIG(status), c.signal_number);
    EXPECT_EQ(fs::exists(folder / "control.json"), c.replaced) << c.signal_number << (c.renewed ? " renewed" : "");
    EXPECT_FALSE(fs::exists(folder / fmt::format("control-{}.json", free_port_)))
        << c.signal_number << (c.renewed ? " renewed" : "");
  }
}

TEST_F(EndpointTest, DiscoveryFileIsNeverWrittenThroughALink) {
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "linked");
  auto endpoint =
      bind_control_listener(config_with_default(free_port_), std::nullopt, (dir_ / "linked").string());
  ASSERT_TRUE(endpoint.ok());
  ASSERT_TRUE(endpoint->warning);
  EXPECT_TRUE(endpoint->warning->starts_with((dir_ / "linked").string() + ": ")) << *endpoint->warning;
  EXPECT_FALSE(endpoint->discovery);
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
}

TEST_F(EndpointTest, BusyDefaultFallsBackAndBusyRequestedFails) {
  auto first = bind_control_listener(config_with_default(free_port_), std::nullopt, std::nullopt);
  ASSERT_TRUE(first.ok());
  DiscoveryConfig config = config_with_default(free_port_);
  auto second = bind_control_listener(config, std::nullopt, std::nullopt);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second->binding, ControlBinding::Fallback);
  EXPECT_NE(second->port, free_port_);
  EXPECT_EQ(describe_binding(*second, config),
            fmt::format("control channel on 127.0.0.1:{} (Varnell default {} was busy; clients find it with "
                        "`--connect auto`)",
                        second->port, free_port_));
  auto requested = bind_control_listener(config, free_port_, std::nullopt);
  ASSERT_FALSE(requested.ok());
  EXPECT_TRUE(requested.error().starts_with(fmt::format("port {} is not available (", free_port_)))
      << requested.error();
}

TEST_F(EndpointTest, ListensOnLoopbackOnly) {
  auto endpoint = bind_control_listener(config_with_default(free_port_), std::nullopt, std::nullopt);
  ASSERT_TRUE(endpoint.ok());
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(endpoint->listener.fd(), reinterpret_cast<sockaddr*>(&addr), &len), 0);
  EXPECT_EQ(ntohl(addr.sin_addr.s_addr), INADDR_LOOPBACK);
}

TEST(ControlDirTest, AppDataThenRuntimeFolderThenRunUser) {
  std::optional<std::string> saved_appdata, saved_runtime;
  if (const char* v = std::getenv("APPDATA")) saved_appdata = v;
  if (const char* v = std::getenv("XDG_RUNTIME_DIR")) saved_runtime = v;
  DiscoveryConfig config;
  setenv("APPDATA", "/a", 1);
  setenv("XDG_RUNTIME_DIR", "/r", 1);
  EXPECT_EQ(control_dir(config), "/a/Ombrath/Varnell");
  setenv("APPDATA", "", 1);
  EXPECT_EQ(control_dir(config), "/r/Ombrath/Varnell");
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(control_dir(config), fmt::format("/run/user/{}/Ombrath/Varnell", ::getuid()));
  if (saved_appdata)
    setenv("APPDATA", saved_appdata->c_str(), 1);
  else
    unsetenv("APPDATA");
  if (saved_runtime) setenv("XDG_RUNTIME_DIR", saved_runtime->c_str(), 1);
}

}  // namespace
}  // namespace control

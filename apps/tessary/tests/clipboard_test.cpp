/*
 * Exercises the clipboard callbacks of a HostCallbacks against a real X selection, with the xclip
 * program as the other party. xclip() runs one child under a time limit and gives back what it
 * printed, or nothing when the run fails. The first test points DISPLAY at an Xvfb it starts
 * itself and passes ownership of the clipboard back and forth; the second names a display that is
 * not expected to exist. Both change DISPLAY for the whole process, so they must not run side by
 * side in one process.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "desktop_process.h"
#include "system_host.h"

extern char** environ;

namespace tessary::testing {
namespace {

// Runs xclip with the arguments, `input` on its standard input; its output.
std::optional<std::string> xclip(std::vector<std::string> args, const std::string& input = "") {
  int in[2], out[2];
  // Close-on-exec keeps the raw pipe ends out of the child. If the child inherited in[1], it would
  // hold its own input open and never see the end of it.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  // xclip -i stays in the background serving the clipboard: it must not hold our pipe.
  bool serving = std::find(args.begin(), args.end(), "-i") != args.end();
  // With output sent to /dev/null, the read loop below ends as soon as our copy of out[1] is
  // closed. A successful "-i" run therefore gives an empty string, which still tests true as an
  // optional.
  if (serving)
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The limit turns a selection owner that never answers into a failed exit status after ten
  // seconds. This insertion must come before argv is filled, because argv only borrows pointers
  // into these strings.
  args.insert(args.begin(), {"timeout", "10", "xclip"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "timeout", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  if (rc != 0) return std::nullopt;
  (void)::write(in[1], input.data(), input.size());
  ::close(in[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(out[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal or ending with a nonzero status gives nullopt, so failure stays
  // distinct from success with empty output.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

TEST(ClipboardTest, BothFormsReachOtherProgramsAndTheirTextComesBack) {
  if (::access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed";
  auto display = XvfbDisplay::start();
  if (!display) GTEST_SKIP() << "Xvfb is not installed";
  ::setenv("DISPLAY", display->display().c_str(), 1);

  HostCallbacks host;
  add_clipboard_callbacks(host);
  const std::string html = "<table><tr><td>1</td><td>caf\xc3\xa9</td></tr></table>";
  const std::string text = "1\tcaf\xc3\xa9\n";
  ASSERT_TRUE(host.clipboard_write(html, text));
  EXPECT_EQ(xclip({"-selection", "clipboard", "-o", "-t", "text/html"}), html);
  EXPECT_EQ(xclip({"-selection", "clipboard", "-o", "-t", "UTF8_STRING"}), text);
  EXPECT_EQ(xclip({"-selection", "clipboard", "-o"}), text);
  auto targets = xclip({"-selection", "clipboard", "-o", "-t", "TARGETS"});
  ASSERT_TRUE(targets);
  EXPECT_NE(targets->find("text/html"), std::string::npos);
  EXPECT_NE(targets->find("UTF8_STRING"), std::string::npos);
  // While we own it, our own reads need no round trip.
  EXPECT_EQ(host.clipboard_read_html(), html);
  EXPECT_EQ(host.clipboard_read_text(), text);

  // Another program takes the clipboard (xclip serves in the background until replaced).
  ASSERT_TRUE(xclip({"-selection", "clipboard", "-i"}, "from elsewhere"));
  // xclip's background child claims the selection after its parent exits, so wait for it.
  std::optional<std::string> read;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // An empty optional is unequal to the text, so a failed read simply leads to another try, every
  // 5 ms until the deadline.
  while (read != "from elsewhere" && std::chrono::steady_clock::now() < deadline) {
    read = host.clipboard_read_text();
    if (read != "from elsewhere") std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(read, "from elsewhere");

  // The host takes the selection back from xclip, which shows that losing ownership does not stop
  // it from serving again.
  ASSERT_TRUE(host.clipboard_write(html, text));
  EXPECT_EQ(xclip({"-selection", "clipboard", "-o", "-t", "text/html"}), html);

  // Plain text alone offers no HTML form, so another program never pastes an empty table.
  ASSERT_TRUE(host.clipboard_write("", "plain"));
  targets = xclip({"-selection", "clipboard", "-o", "-t", "TARGETS"});
  ASSERT_TRUE(targets);
  EXPECT_EQ(targets->find("text/html"), std::string::npos) << *targets;
  EXPECT_EQ(xclip({"-selection", "clipboard", "-o"}), "plain");
  ::unsetenv("DISPLAY");
}

TEST(ClipboardTest, NoDisplayMeansUnsupported) {
  // Copied into a string because setenv may invalidate what getenv returned. An unset and an empty
  // DISPLAY both end up unset afterwards.
  std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  ::setenv("DISPLAY", ":9999", 1);
  HostCallbacks host;
  add_clipboard_callbacks(host);
  auto written = host.clipboard_write("<b>x</b>", "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(),
            "The selected clipboard is not supported with the current system configuration.");
  EXPECT_EQ(host.clipboard_read_text(), std::nullopt);
  if (saved.empty())
    ::unsetenv("DISPLAY");
  else
    ::setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
}  // namespace tessary::testing

#include "x_input.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

extern char** environ;

namespace tessary::testing {

namespace {

std::string number(float v) { return std::to_string(int(v)); }

}  // namespace

bool xdotool_present() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

std::string output_on_display(const std::string& display, const std::string& command) {
  std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
  FILE* pipe = popen(full.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : std::string();
}

WindowManager::WindowManager(const std::string& display) {
  if (std::system("command -v openbox >/dev/null 2>&1") != 0) return;
  std::vector<std::string> env = {"DISPLAY=" + display};
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("DISPLAY=")) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawnp(&pid_, "openbox", &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Its own windows (of classes named after it) appear once it manages the screen.
  for (int i = 0; pid_ > 0 && i < 100 && !ready_; ++i) {
    ready_ = !output_on_display(display, "xdotool search --class openbox").empty();
    if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

WindowManager::~WindowManager() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

std::optional<XInput> XInput::find(const std::string& display, pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    const std::string out =
        output_on_display(display, "xdotool search --onlyvisible --pid " + std::to_string(pid));
    if (!out.empty()) return XInput(display, out.substr(0, out.find('\n')));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

bool XInput::run(std::vector<std::string> args) const {
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    setenv("DISPLAY", display_.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>("xdotool")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("xdotool", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool XInput::move(painter::Vec2 at) {
  inside_ = at;
  return run({"mousemove", "--window", window_, number(at.x), number(at.y)});
}

bool XInput::pointer_inside() { return move(inside_); }

bool XInput::click(painter::Vec2 at, int button, int count) {
  inside_ = at;
  return run({"mousemove", "--window", window_, number(at.x), number(at.y), "click", "--repeat",
              std::to_string(count), "--delay", "80", std::to_string(button)});
}

bool XInput::key(const std::string& keys) {
  std::vector<std::string> args{"key", "--delay", "60"};
  for (size_t at = 0; at < keys.size();) {
    size_t end = keys.find(' ', at);
    if (end == std::string::npos) end = keys.size();
    if (end > at) args.push_back(keys.substr(at, end - at));
    at = end + 1;
  }
  return pointer_inside() && run(std::move(args));
}

bool XInput::type(const std::string& text) {
  return pointer_inside() && run({"type", "--delay", "30", "--", text});
}

bool XInput::drag(painter::Vec2 from, painter::Vec2 to) {
  inside_ = to;
  const painter::Vec2 mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
  std::vector<std::string> args;
  auto move_to = [&](painter::Vec2 p) {
    for (std::string a :
         {std::string("mousemove"), std::string("--window"), window_, number(p.x), number(p.y)})
      args.push_back(std::move(a));
  };
  move_to(from);
  for (const char* a : {"mousedown", "1", "sleep", "0.1"}) args.emplace_back(a);
  move_to(mid);
  for (const char* a : {"sleep", "0.1"}) args.emplace_back(a);
  move_to(to);
  for (const char* a : {"sleep", "0.1", "mouseup", "1"}) args.emplace_back(a);
  return run(std::move(args));
}

}  // namespace tessary::testing

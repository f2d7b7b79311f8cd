/*
 * Drives another program's X window by running command-line tools as child processes and judging
 * them by their exit status. Each gesture is built as one xdotool argument list and passes through
 * XInput::xdotool, run_tool, start_tool and wait_tool. The window id is looked up once by ready()
 * and kept. Call ready() before the first gesture, because the argument lists copy window_ before
 * xdotool() makes its own check. The last pointer position is shared too: key and type return
 * there before sending keys.
 */
#include "x_input.h"

#include "spare_keys.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace tessary::testing {
namespace {

// Starts `args` on `display` with its standard output on `out_fd` (none:
// /dev/null). A tool that stays in the background (xclip) must not hold the
// test's own output open.
pid_t start_tool(const std::string& display, const std::vector<std::string>& args, int out_fd,
                 const std::string& home = {}) {
  // The parent leaves here with the child's pid, or -1 when fork failed; everything below runs in
  // the child alone.
  pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("DISPLAY", display.c_str(), 1);
  if (!home.empty()) setenv("HOME", home.c_str(), 1);
  int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(out_fd >= 0 ? out_fd : null, 1);
  ::dup2(null, 2);
  // The pointers borrow from `args`, which the child keeps in its own copy of memory until exec
  // replaces it. The closing null marks the end of the list for execvp.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  // Reached only when exec failed. 127 is the shell's status for a command not found, and _exit
  // keeps the child from running the exit handlers and flushing the buffers it inherited from the
  // test.
  _exit(127);
}

int wait_tool(pid_t pid) {
  // A failed fork must stop here: waitpid would take -1 to mean any child and could collect
  // another tool's status.
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A tool ended by a signal has no exit status and counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string point_text(int v) { return std::to_string(v); }

// The xdotool commands with a modifier key held down around them.
std::vector<std::string> holding(const std::string& held, std::vector<std::string> commands) {
  if (held.empty()) return commands;
  // With "ctrl" held, {"click", "1"} becomes keydown ctrl click 1 keyup ctrl, so a single xdotool
  // run presses and releases the key.
  commands.insert(commands.begin(), {"keydown", held});
  commands.insert(commands.end(), {"keyup", held});
  return commands;
}

}  // namespace

bool tool_present(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

int run_tool(const std::string& display, const std::vector<std::string>& args) {
  return wait_tool(start_tool(display, args, -1));
}

std::optional<std::string> tool_output(const std::string& display, const std::vector<std::string>& args) {
  int fds[2];
  // Close-on-exec leaves the tool only the copy that dup2 puts on its standard output, since dup2
  // clears the flag on the copy.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  pid_t pid = start_tool(display, args, fds[1]);
  ::close(fds[1]);
  // Reading comes before waiting: a tool that writes more than the pipe holds would block and
  // never exit. The loop ends once no process has the write end open, which is why the parent gave
  // up its own.
  std::string out;
  char chunk[4096];
  ssize_t n;
  while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0) out.append(chunk, size_t(n));
  ::close(fds[0]);
  if (wait_tool(pid) != 0) return std::nullopt;
  return out;
}

WindowManager::WindowManager(const std::string& display, const std::filesystem::path& home) {
  if (!tool_present("openbox") || !tool_present("xdotool")) return;
  // Its log goes under the test's home, not the home of whoever runs the tests.
  pid_ = start_tool(display, {"openbox", "--sm-disable"}, -1, home.string());
  // Its own windows (of classes named after it) appear once it manages the screen.
  for (int i = 0; pid_ > 0 && i < 100 && !ready_; ++i) {
    std::optional<std::string> found = tool_output(display, {"xdotool", "search", "--class", "openbox"});
    ready_ = found && !found->empty();
    // At most 100 tries with 50 ms between them, so about five seconds plus the time of the
    // searches.
    if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

WindowManager::~WindowManager() {
  // Nothing was started. The check also matters for kill, where a pid of -1 addresses every
  // process the user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  wait_tool(pid_);
}

bool XInput::ready() {
  if (!window_.empty()) return true;
  if (!tool_present("xdotool")) return false;
  // The window is mapped a little after the program answers its first request.
  for (int i = 0; i < 200 && window_.empty(); ++i) {
    if (i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::optional<std::string> found =
        tool_output(display_, {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_)});
    // Only the first match is kept: "123\n456\n" gives "123". Empty output leaves window_ empty,
    // so the search goes on.
    if (found) window_ = found->substr(0, found->find('\n'));
  }
  return !window_.empty();
}

bool XInput::xdotool(std::vector<std::string> args) {
  if (!ready()) return false;
  args.insert(args.begin(), "xdotool");
  return run_tool(display_, args) == 0;
}

bool XInput::move(WindowPoint at) {
  last_ = at;
  return xdotool({"mousemove", "--window", window_, point_text(at.x), point_text(at.y)});
}

bool XInput::click(WindowPoint at, int button, int count, const std::string& held) {
  last_ = at;
  return xdotool(holding(held, {"mousemove", "--window", window_, point_text(at.x), point_text(at.y), "click",
                                "--repeat", std::to_string(count), "--delay", "60", std::to_string(button)}));
}

bool XInput::drag(WindowPoint from, WindowPoint to, const std::string& held) {
  last_ = to;
  std::vector<std::string> args = {
      "mousemove", "--window", window_, point_text(from.x), point_text(from.y), "mousedown",
      "1",         "sleep",    "0.05"};
  // A few steps on the way, each seen by a frame of its own.
  for (int step = 1; step <= 4; ++step) {
    // Multiplying before dividing makes the last step land exactly on `to`: from 10 to 13 the
    // steps are 10, 11, 12 and 13.
    int x = from.x + (to.x - from.x) * step / 4, y = from.y + (to.y - from.y) * step / 4;
    args.insert(args.end(),
                {"mousemove", "--window", window_, point_text(x), point_text(y), "sleep", "0.05"});
  }
  args.insert(args.end(), {"mouseup", "1"});
  return xdotool(holding(held, std::move(args)));
}

bool XInput::key(const std::string& chords) {
  std::vector<std::string> args{"key", "--delay", "30"};
  std::istringstream words(chords);
  for (std::string chord; words >> chord;) args.push_back(chord);
  return pointer_inside() && xdotool(std::move(args));
}

// "--" keeps a text that starts with a minus sign from reading as an option.
bool XInput::type(const std::string& text, int delay_ms) {
  // The order counts: keys are bound first, then the pointer returns to the window, then the text
  // is typed. A failure at one step skips the rest.
  return bind_missing_characters(display_, text) && pointer_inside() &&
         xdotool({"type", "--delay", std::to_string(delay_ms), "--", text});
}

bool XInput::wheel(WindowPoint at, int button, int notches, const std::string& held) {
  last_ = at;
  return xdotool(
      holding(held, {"mousemove", "--window", window_, point_text(at.x), point_text(at.y), "click",
                     "--repeat", std::to_string(notches), "--delay", "40", std::to_string(button)}));
}

bool offer_clipboard_text(const std::string& display, const std::string& text,
                          const std::string& scratch_file) {
  if (!tool_present("xclip")) return false;
  // The unnamed stream is closed at the end of this statement, so the text is on file before xclip
  // opens it.
  std::ofstream(scratch_file, std::ios::binary) << text;
  return run_tool(display, {"xclip", "-selection", "clipboard", "-i", scratch_file}) == 0;
}

std::optional<std::string> clipboard_text(const std::string& display) {
  if (!tool_present("xclip")) return std::nullopt;
  return tool_output(display, {"xclip", "-selection", "clipboard", "-o"});
}

}  // namespace tessary::testing

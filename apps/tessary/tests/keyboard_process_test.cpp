// The keyboard map and the Ctrl shortcuts through the running program: keys
// pressed on the grid run their commands, through the control channel and,
// with a non-US layout active, through the X server's own keyboard.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <thread>

#include "desktop_process.h"
#include "display_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class KeyboardProcessTest : public DisplayTest {};

Json wait_for_cell(DesktopProcess& app, const std::string& cell,
                   const std::function<bool(const Json&)>& done) {
  return poll_until(app, "cell.get", {{"cell", cell}}, done);
}

bool has_text(const Json& answer, std::string_view text) {
  return answer.dump().find(text) != std::string::npos;
}
bool is_bold(const Json& answer) { return has_text(answer, "\"bold\":true"); }

void key(DesktopProcess& app, const char* name, Json mods = Json::object()) {
  mods["key"] = name;
  ASSERT_TRUE(app.call("ui.key", mods).value("ok", false)) << name;
}

void start_on_a1(DesktopProcess& app, const std::string& input) {
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  ASSERT_TRUE(app.call("command", {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", input}}}})
                  .value("ok", false));
  // The click needs the grid laid out by a first frame.
  Json clicked = Json::object();
  for (int i = 0; i < 250 && !clicked.value("ok", false); ++i) {
    if (i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clicked = app.call("ui.cell.click", {{"cell", "A1"}});
  }
  ASSERT_TRUE(clicked.value("ok", false)) << clicked.dump();
}

TEST_F(KeyboardProcessTest, CtrlShortcutsAndChordsRunOnTheGrid) {
  DesktopProcess app(home_, display(), {"--control", "auto"});
  start_on_a1(app, "1234.5");

  // Ctrl+B (the shortcut table) bolds; Ctrl+Z undoes it; Ctrl+Y redoes it.
  key(app, "B", {{"ctrl", true}});
  EXPECT_TRUE(is_bold(wait_for_cell(app, "A1", is_bold)));
  key(app, "Z", {{"ctrl", true}});
  EXPECT_FALSE(is_bold(wait_for_cell(app, "A1", [](const Json& a) { return !is_bold(a); })));
  key(app, "Y", {{"ctrl", true}});
  EXPECT_TRUE(is_bold(wait_for_cell(app, "A1", is_bold)));

  // Ctrl+Shift+1 (the chord table) gives the thousands format with two decimals.
  key(app, "1", {{"ctrl", true}, {"shift", true}});
  Json formatted = wait_for_cell(app, "A1", [](const Json& a) { return has_text(a, "#,##0.00"); });
  EXPECT_TRUE(has_text(formatted, "#,##0.00")) << formatted.dump();

  // F2 opens the editor on the cell's text; what is typed is added to it.
  key(app, "F2");
  ASSERT_TRUE(app.call("ui.text", {{"text", "6"}}).value("ok", false));
  key(app, "Enter");
  Json edited = wait_for_cell(app, "A1", [](const Json& a) { return a["result"]["value"] == 1234.56; });
  EXPECT_EQ(edited["result"]["value"], 1234.56) << edited.dump();

  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

int run_tool(const std::string& display, const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool tool_present(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The German layout swaps Y and Z: the shortcut table follows the letter the
// layout types, so the key that types "z" undoes and the one that types "y"
// redoes.
TEST_F(KeyboardProcessTest, ShortcutsFollowTheActiveLayout) {
  if (!tool_present("xdotool") || !tool_present("setxkbmap"))
    GTEST_SKIP() << "xdotool or setxkbmap is missing";
  ASSERT_EQ(run_tool(display(), {"setxkbmap", "de"}), 0);
  struct RestoreLayout {
    std::string display;
    ~RestoreLayout() { run_tool(display, {"setxkbmap", "us"}); }
  } restore{display()};

  DesktopProcess app(home_, display(), {"--control", "auto"});
  start_on_a1(app, "Total");
  // Without a window manager the keyboard goes to the window under the pointer.
  ASSERT_EQ(run_tool(display(), {"xdotool", "mousemove", "400", "400"}), 0);

  ASSERT_EQ(run_tool(display(), {"xdotool", "key", "ctrl+b"}), 0);
  EXPECT_TRUE(is_bold(wait_for_cell(app, "A1", is_bold)));
  ASSERT_EQ(run_tool(display(), {"xdotool", "key", "ctrl+z"}), 0);
  EXPECT_FALSE(is_bold(wait_for_cell(app, "A1", [](const Json& a) { return !is_bold(a); })));
  ASSERT_EQ(run_tool(display(), {"xdotool", "key", "ctrl+y"}), 0);
  EXPECT_TRUE(is_bold(wait_for_cell(app, "A1", is_bold)));

  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

}  // namespace
}  // namespace tessary::testing

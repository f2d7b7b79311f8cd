// A Japanese input method for real: IBus with Anthy on the test's own
// display and bus, reached the way a desktop reaches it (XMODIFIERS and the
// bus address IBus leaves in the user's folders). A composition longer than
// one window event holds shows whole in the cell editor, and Enter stores
// it. Skipped where IBus or Anthy is not installed.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "real_input_test.h"

namespace tessary::testing {
namespace input_method_test {

using Json = nlohmann::json;

class InputMethodProcessTest : public RealInputTest {
 protected:
  void TearDown() override {
    RealInputTest::TearDown();
    for (pid_t pid : {ibus_pid_, bus_pid_})
      if (pid > 0) ::kill(pid, SIGTERM);
  }

  // The home's folders, the display and the bus, as a shell's `env` words.
  std::string environment_words() {
    std::string words;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
      words += std::string(" ") + name + "='" + home_.environment(display()).at(name) + "'";
    return words + " DISPLAY='" + display() + "' DBUS_SESSION_BUS_ADDRESS='" + bus_ + "'";
  }
  std::string run_shell(const std::string& command, int& status) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
  }

  // A session bus and IBus on it with Anthy as the engine; false when one
  // of them does not come up.
  bool start_input_method() {
    int status = 0;
    const std::string bus = run_shell("dbus-daemon --session --fork --print-address=1 --print-pid=1", status);
    const size_t line = bus.find('\n');
    if (status != 0 || line == std::string::npos) return false;
    bus_ = bus.substr(0, line);
    bus_pid_ = pid_t(std::atoi(bus.c_str() + line + 1));
    // The engine is a Python program of the system's own Python.
    run_shell("env PATH=/usr/bin:/bin" + environment_words() + " ibus-daemon --daemonize --panel=disable", status);
    if (status != 0) return false;
    const std::filesystem::path folder = home_.root() / "config" / "ibus" / "bus";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      std::error_code ec;
      for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::ifstream file(entry.path());
        for (std::string text; std::getline(file, text);)
          if (text.starts_with("IBUS_DAEMON_PID=")) ibus_pid_ = pid_t(std::atoi(text.c_str() + 16));
      }
      if (ibus_pid_ > 0) {
        // Its exit status says nothing: ask which engine it now runs.
        const std::string ibus = "env PATH=/usr/bin:/bin" + environment_words() + " ibus engine";
        run_shell(ibus + " anthy >/dev/null 2>&1", status);
        if (run_shell(ibus + " 2>/dev/null", status) == "anthy\n") return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  std::string bus_;
  pid_t bus_pid_ = -1, ibus_pid_ = -1;
};

TEST_F(InputMethodProcessTest, ALongCompositionShowsWholeAndEnterStoresIt) {
  for (const char* tool : {"dbus-daemon", "ibus-daemon", "ibus"})
    if (!tool_present(tool)) GTEST_SKIP() << tool << " is missing";
  if (!std::filesystem::exists("/usr/libexec/ibus-engine-anthy")) GTEST_SKIP() << "ibus-anthy is missing";
  if (!start_input_method()) GTEST_SKIP() << "IBus with Anthy did not start";
  ASSERT_TRUE(start({}, {{"XMODIFIERS", "@im=ibus"}, {"DBUS_SESSION_BUS_ADDRESS", bus_}}));
  ASSERT_TRUE(x().click(cell_point("B2")));
  // Anthy starts in Latin input; Ctrl+J turns to hiragana.
  ASSERT_TRUE(x().key("ctrl+j"));
  ASSERT_TRUE(x().type("kyouhaiitenkidesune", 60));
  // Twelve kana, 36 bytes: more than one SDL editing event holds.
  const std::string reading = "きょうはいいてんきですね";
  const Json editor = wait_ui([&](const Json& a) {
    return a["result"]["editor"].is_object() && a["result"]["editor"].value("text", "") == reading;
  })["result"]["editor"];
  EXPECT_EQ(editor.is_object() ? editor.value("text", "") : "", reading) << editor.dump();
  EXPECT_FALSE(wait_painted(reading, [](const Json& run) { return !run.is_null(); }).is_null())
      << "the editor did not paint the whole composition";
  // Enter ends the composition, and then the entry.
  ASSERT_TRUE(x().key("Return"));
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("B2", [&](const Json& c) { return c["value"] == reading; })["value"], reading);
}

}  // namespace input_method_test
}  // namespace tessary::testing

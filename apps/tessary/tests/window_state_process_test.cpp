// Whether the main window was maximised, as the program remembers it under a
// real window manager: minimising a maximised window and bringing it back
// leaves it maximised, and so the remembered state stays maximised too.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <utility>

#include "display_test.h"
#include "x_input.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;

class WindowStateProcessTest : public DisplayTest {
 protected:
  fs::path state_file() const { return home_.root() / "config" / "Ombrath" / "varnell" / "window.json"; }
  std::string state_text() const {
    std::ifstream in(state_file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The window manager's state atoms of the program's window.
  static std::string wm_state(const std::string& display, const std::string& window) {
    return output_on_display(display, "xprop -id " + window + " _NET_WM_STATE");
  }
  static bool wait_for(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return done();
  }
};

TEST_F(WindowStateProcessTest, AMaximisedWindowBroughtBackFromTheTaskBarIsRememberedMaximised) {
  std::optional<XvfbDisplay> screen = XvfbDisplay::start();
  ASSERT_TRUE(screen);
  WindowManager manager(screen->display(), home_.root());
  if (!manager.ready()) GTEST_SKIP() << "no window manager (openbox) is installed";
  if (output_on_display(screen->display(), "command -v xprop").empty())
    GTEST_SKIP() << "xprop is not installed";
  std::ofstream(state_file()) << R"({"maximized":true})";

  DesktopProcess app(home_, screen->display(), {"--control", "auto"});
  ASSERT_TRUE(app.connect()) << app.stderr_text();
  XInput x(screen->display(), app.pid());
  ASSERT_TRUE(x.ready());
  const std::string window = x.window_id();
  ASSERT_TRUE(wait_for([&] {
    return wm_state(screen->display(), window).find("MAXIMIZED_HORZ") != std::string::npos;
  })) << wm_state(screen->display(), window);

  ASSERT_FALSE(
      output_on_display(screen->display(), "xdotool windowminimize " + window + " && echo ok").empty());
  ASSERT_TRUE(
      wait_for([&] { return wm_state(screen->display(), window).find("HIDDEN") != std::string::npos; }));
  ASSERT_FALSE(output_on_display(screen->display(), "xdotool windowmap " + window + " && echo ok").empty());
  ASSERT_TRUE(
      wait_for([&] { return wm_state(screen->display(), window).find("HIDDEN") == std::string::npos; }));
  // Frames drawn after the window came back.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(app.call("ui.inspect")["ok"], true);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(app.call("ui.inspect")["ok"], true);

  const std::string shown = wm_state(screen->display(), window);
  EXPECT_NE(shown.find("MAXIMIZED_HORZ"), std::string::npos) << shown;
  EXPECT_EQ(state_text(), R"({"maximized":true})")
      << "a window the manager shows maximised was remembered otherwise";

  // The title bar's double-click then restores it, rather than asking to
  // maximise a window that already is.
  std::optional<std::pair<int, int>> title;
  result_until(app, "ui.drawnTexts", nlohmann::json::object(), [&](const nlohmann::json& drawn) {
    for (const auto& t : drawn["texts"])
      if (t["text"] == "Book1") {
        const auto& r = t["rect"];
        title = {int((r[0].get<double>() + r[2].get<double>()) / 2),
                 int((r[1].get<double>() + r[3].get<double>()) / 2)};
      }
    return title.has_value();
  });
  ASSERT_TRUE(title) << "no title drawn";
  // Held as a hand holds it: the manager takes each press as the start of a move.
  const std::string clicks =
      "xdotool mousemove --window " + window + " " + std::to_string(title->first) + " " +
      std::to_string(title->second) +
      " mousedown 1 sleep 0.2 mouseup 1 sleep 0.1 mousedown 1 sleep 0.2 mouseup 1 && echo ok";
  ASSERT_FALSE(output_on_display(screen->display(), clicks).empty());
  EXPECT_TRUE(wait_for([&] {
    return wm_state(screen->display(), window).find("MAXIMIZED") == std::string::npos;
  })) << wm_state(screen->display(), window);
  EXPECT_TRUE(wait_for([&] { return state_text() == "{\"maximized\":false}\n"; })) << state_text();

  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

}  // namespace
}  // namespace tessary::testing

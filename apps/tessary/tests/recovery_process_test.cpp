// Document recovery through the X server: after the program was killed with
// unsaved work, the next start offers the recovered copy, and a person's
// click on Open opens it, also when it comes right after a frame that drew
// nothing.

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class RecoveryProcessTest : public RealInputTest {
 protected:
  bool recovery_copy_written() {
    const fs::path recover = home_.root() / "state" / "Ombrath" / "Varnell" / "AutoRecover";
    std::error_code ec;
    for (fs::recursive_directory_iterator it(recover, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file() && it->path().extension() == ".xlsx") return true;
    return false;
  }
  // The middle of the drawn text `text`, once a drawn frame shows it.
  std::optional<WindowPoint> drawn_text_centre(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      Json answer = app().call("ui.drawnTexts");
      for (const Json& t : answer["result"]["texts"])
        if (t["text"] == text) {
          const Json& r = t["rect"];
          return WindowPoint{int((r[0].get<double>() + r[2].get<double>()) / 2),
                             int((r[1].get<double>() + r[3].get<double>()) / 2)};
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }
};

TEST_F(RecoveryProcessTest, TheFirstClickOnOpenAfterACrashOpensTheRecoveredCopy) {
  fs::create_directories(home_.data_folder());
  std::ofstream(home_.data_folder() / "ui.json") << R"({"autorecoverMinutes":1})";
  ASSERT_TRUE(start());
  ASSERT_TRUE(
      app().call("command", {{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "41"}}}})["ok"]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(80);
  while (!recovery_copy_written() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  ASSERT_TRUE(recovery_copy_written());
  ASSERT_EQ(::kill(app().pid(), SIGKILL), 0);
  app().wait_exit();

  ASSERT_TRUE(start());
  std::optional<WindowPoint> open = drawn_text_centre("Open");
  ASSERT_TRUE(open) << "no recovery panel drawn";
  // A font the workbook did not name yet: the next frame rebuilds the fonts
  // and draws nothing, and the click comes right after it, as a click does
  // that arrives while the window catches up.
  ASSERT_TRUE(app().call("command", {{"command", "home.fontName"}, {"params", {{"name", "Liberation Serif"}}}})["ok"]);
  ASSERT_TRUE(x().click(*open));
  Json a1 = wait_cell("A1", [](const Json& c) { return c["value"] == 41; });
  EXPECT_EQ(a1["value"], 41) << "the first click opened nothing";
  EXPECT_EQ(inspect_document()["selection"], "A1") << "the click reached the grid under the panel";
}

}  // namespace
}  // namespace tessary::testing

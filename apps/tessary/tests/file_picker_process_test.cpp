// The file picker through the running program: Ctrl+O starts the picker
// (a stand-in for zenity that answers when the test says so), the window
// keeps drawing and answering while it is open, takes no input of its own
// meanwhile, and opens the picked file in the frame the answer arrives.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string file_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class FilePickerProcessTest : public RealInputTest {
 protected:
  // A zenity on the program's PATH that records its arguments (the record
  // appears whole), waits for the file `answer` (at most 20 s) and prints
  // what it holds.
  std::map<std::string, std::string> stand_in_picker() {
    const fs::path bin = home_.root() / "bin";
    fs::create_directories(bin);
    const fs::path program = bin / "zenity";
    std::ofstream(program) << "#!/bin/sh\n"
                           << "printf '%s\\n' \"$@\" > '" << args_file().string() << ".part'\n"
                           << "mv '" << args_file().string() << ".part' '" << args_file().string() << "'\n"
                           << "i=0; while [ ! -f '" << answer_file().string() << "' ] && [ $i -lt 400 ]; do\n"
                           << "  sleep 0.05; i=$((i+1)); done\n"
                           << "[ -f '" << answer_file().string() << "' ] || exit 1\n"
                           << "cat '" << answer_file().string() << "'\n";
    ::chmod(program.c_str(), 0755);
    const char* path = std::getenv("PATH");
    return {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}};
  }
  fs::path args_file() const { return home_.root() / "zenity.args"; }
  fs::path answer_file() const { return home_.root() / "zenity.answer"; }
  bool picker_started() {
    for (int i = 0; i < 250 && !fs::exists(args_file()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(args_file());
  }
  void answer(const std::string& path) {
    const fs::path partial = home_.root() / "zenity.partial";
    std::ofstream(partial) << path << "\n";
    fs::rename(partial, answer_file());
  }
};

TEST_F(FilePickerProcessTest, TheWindowKeepsGoingWhileThePickerIsOpen) {
  const fs::path picked = home_.root() / "picked.csv";
  std::ofstream(picked) << "picked,42\n";
  ASSERT_TRUE(start({}, stand_in_picker()));
  ASSERT_TRUE(x().move(cell_point("A1")));
  ASSERT_TRUE(x().key("ctrl+o"));
  ASSERT_TRUE(picker_started()) << app().stderr_text();
  EXPECT_EQ(file_text(args_file()).find("--save"), std::string::npos) << "an open picker, not a save one";

  // The control channel is served and frames are drawn while the picker is open.
  const auto asked = Clock::now();
  Json shown = inspect_ui();
  EXPECT_TRUE(shown["grid"].is_array()) << shown.dump();
  auto shot = screenshot("picker-open.png");
  EXPECT_TRUE(shot);
  EXPECT_LT(Clock::now() - asked, std::chrono::seconds(3)) << "the window waited for the picker";

  // Keys pressed on the window meanwhile go nowhere: it is modal to the picker.
  ASSERT_TRUE(x().type("9"));
  ASSERT_TRUE(x().key("Return"));
  wait_frame();
  EXPECT_TRUE(inspect_ui()["editor"].is_null());
  EXPECT_EQ(cell("A1").dump().find('9'), std::string::npos) << cell("A1").dump();

  answer(picked.string());
  Json opened = wait_cell("A1", [](const Json& c) { return c.dump().find("picked") != std::string::npos; });
  EXPECT_NE(opened.dump().find("picked"), std::string::npos) << opened.dump();

  // Once answered, the window takes keys again.
  ASSERT_TRUE(x().move(cell_point("C3")));
  ASSERT_TRUE(x().type("5"));
  ASSERT_TRUE(x().key("Return"));
  Json typed = wait_cell("C3", [](const Json& c) { return c.dump().find('5') != std::string::npos; });
  EXPECT_NE(typed.dump().find('5'), std::string::npos) << typed.dump();
}

}  // namespace
}  // namespace tessary::testing

// Ctrl+S while the disk does not answer: the window goes on drawing frames,
// its toast says what the save waits for, and the save lands once the disk
// answers; Escape stops a wait that does not end, and the workbook stays
// unsaved. The program is told to hang each save, before it looks at the
// disk, for as long as a marker file exists.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "held_save_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kDiskWaitToast = "waiting for the disk";

class SaveStalledDiskProcessTest : public HeldSaveTest {
 protected:
  bool start_stallable() {
    marker_ = home_.root() / "disk hangs";
    return start({}, {{"TESSARY_TEST_DISK_STALL", marker_.string()}});
  }
  // A saved workbook, changed since, and the disk made to hang until
  // `held_for` has passed.
  void save_then_stall(std::chrono::milliseconds held_for) {
    path_ = (home_.root() / "book.xlsx").string();
    saved_size_ = save_then_change(path_);
    std::ofstream(marker_) << "hang";
    let_go_later(held_for, [marker = marker_] { fs::remove(marker); });
  }

  fs::path marker_;
  std::string path_;
  uintmax_t saved_size_ = 0;
};

TEST_F(SaveStalledDiskProcessTest, ASaveDrawsOnSaysWhatItWaitsForAndLandsOnceTheDiskAnswers) {
  if (!start_stallable()) return;
  save_then_stall(std::chrono::milliseconds(1500));
  ASSERT_TRUE(x().key("ctrl+s"));
  bool toast_painted = false;
  EXPECT_LT(longest_frame_wait(std::chrono::milliseconds(1200), kDiskWaitToast, toast_painted), 1.0)
      << "the window drew no frame for that long while the save waited";
  EXPECT_TRUE(toast_painted) << "the wait is not shown";
  const Json doc = wait_document([](const Json& d) { return d["dirty"] == false; });
  EXPECT_EQ(doc["dirty"], false);
  EXPECT_TRUE(inspect_ui()["message"].is_null()) << inspect_ui()["message"].dump();
  EXPECT_NE(fs::file_size(path_), saved_size_) << "the change did not reach the file";
}

TEST_F(SaveStalledDiskProcessTest, EscapeStopsWaitingForADiskThatDoesNotAnswer) {
  if (!start_stallable()) return;
  save_then_stall(std::chrono::seconds(4));
  ASSERT_TRUE(x().key("ctrl+s"));
  bool toast_painted = false;
  EXPECT_LT(longest_frame_wait(std::chrono::milliseconds(800), kDiskWaitToast, toast_painted), 1.0);
  ASSERT_TRUE(toast_painted) << "the wait is not shown";
  ASSERT_TRUE(x().key("Escape"));
  const Json shown = wait_ui([](const Json& a) {
    const Json& toast = a["result"]["toast"];
    return toast.is_string() && toast.get<std::string>().starts_with("Stopped waiting");
  })["result"];
  ASSERT_TRUE(shown["toast"].is_string()) << shown.dump();
  EXPECT_NE(shown["toast"].get<std::string>().find("book.xlsx was not saved"), std::string::npos)
      << shown.dump();
  EXPECT_TRUE(painted_containing(painted_texts(), "Stopped waiting")) << "stopping the wait is not painted";
  EXPECT_EQ(inspect_document()["dirty"], true) << "a save that did not land counts as saved";

  // Once the disk answers, the person saves again and it lands.
  let_go_now();
  ASSERT_TRUE(x().key("ctrl+s"));
  EXPECT_EQ(wait_document([](const Json& d) { return d["dirty"] == false; })["dirty"], false);
}

}  // namespace
}  // namespace tessary::testing

// Ctrl+S, and a save or an open asked for through the control channel,
// while the disk does not answer: the window goes on drawing frames, its
// toast says what it waits for, and the save lands (the workbook opens)
// once the disk answers; Escape stops a wait that does not end, and the
// workbook stays unsaved. The program is told to hang each save and each
// open of a file, before it looks at the disk, for as long as a marker
// file exists.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

  // Sends one request from the console tool, as another agent would, on a
  // thread of its own: the test's own connection stays free to watch the
  // frames. Its answer once it comes.
  void send_meanwhile(const std::string& method, const Json& params) {
    sender_ = std::thread([this, method, request = params.dump()] {
      int status = -1;
      sent_ = cli_output_in_home(home_, display(), "send auto " + method + " '" + request + "'", "", status);
      sent_status_ = status;
    });
  }
  Json sent_answer() {
    if (sender_.joinable()) sender_.join();
    EXPECT_EQ(sent_status_, 0) << sent_;
    return Json::parse(sent_, nullptr, false);
  }
  void TearDown() override {
    let_go_now();
    if (sender_.joinable()) sender_.join();
    HeldSaveTest::TearDown();
  }

  fs::path marker_;
  std::thread sender_;
  std::string sent_;
  int sent_status_ = -1;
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

TEST_F(SaveStalledDiskProcessTest, AnOpenFromTheChannelDrawsOnSaysWhatItWaitsForAndOpensOnceTheDiskAnswers) {
  if (!start_stallable()) return;
  const fs::path other = home_.root() / "other.xlsx";
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "from the disk"}});
  run_command(app(), "file.saveAs", {{"path", other.string()}});
  run_command(app(), "file.close", {{"force", true}});
  ASSERT_NE(cell("A1")["value"], "from the disk") << "the workbook saved is still open";
  std::ofstream(marker_) << "hang";
  let_go_later(std::chrono::milliseconds(1500), [marker = marker_] { fs::remove(marker); });

  send_meanwhile("app.open", {{"path", other.string()}});
  bool toast_painted = false;
  EXPECT_LT(longest_frame_wait(std::chrono::milliseconds(1200), "Opening: waiting for the disk", toast_painted), 1.0)
      << "the window drew no frame for that long while the open waited";
  EXPECT_TRUE(toast_painted) << "the wait is not shown";
  const Json answer = sent_answer();
  EXPECT_EQ(answer["title"], "other.xlsx") << sent_;
  EXPECT_EQ(cell("A1")["value"], "from the disk");
}

TEST_F(SaveStalledDiskProcessTest, ASaveFromTheChannelAnswersOnceItLandsAndTheWindowDrawsOn) {
  if (!start_stallable()) return;
  save_then_stall(std::chrono::milliseconds(1500));
  send_meanwhile("file.save", Json::object());
  bool toast_painted = false;
  EXPECT_LT(longest_frame_wait(std::chrono::milliseconds(1200), kDiskWaitToast, toast_painted), 1.0)
      << "the window drew no frame for that long while the channel's save waited";
  EXPECT_TRUE(toast_painted) << "the wait is not shown";
  const Json answer = sent_answer();
  EXPECT_EQ(answer["path"], path_) << sent_;
  EXPECT_EQ(inspect_document()["dirty"], false) << "the answer came before the save landed";
  EXPECT_NE(fs::file_size(path_), saved_size_) << "the change did not reach the file";
}

// A save stuck on a disk that never answers does not hold the program
// back: a quit that asks nothing ends it at once.
TEST_F(SaveStalledDiskProcessTest, TheProgramQuitsWhileASaveStaysStuck) {
  if (!start_stallable()) return;
  save_then_stall(std::chrono::seconds(10));
  ASSERT_TRUE(x().key("ctrl+s"));
  bool toast_painted = false;
  (void)longest_frame_wait(std::chrono::milliseconds(600), kDiskWaitToast, toast_painted);
  ASSERT_TRUE(toast_painted) << "the save is not waiting";
  EXPECT_EQ(app().call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app().wait_exit(std::chrono::seconds(5)), 0) << app().stderr_text();
}

}  // namespace
}  // namespace tessary::testing

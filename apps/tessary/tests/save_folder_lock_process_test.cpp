// Ctrl+S into a folder another process keeps locked: the window goes on
// drawing frames while the save waits, and after a few seconds says in a
// message which folder is locked; a lock let go of meanwhile lets the save
// land.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "held_save_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr const char* kLockWaitToast = "Waiting for another program to unlock";

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class SaveFolderLockProcessTest : public HeldSaveTest {
 protected:
  // A saved workbook in a folder of its own, changed since, and that
  // folder's lock taken as another process would, let go of after `held_for`.
  void save_then_lock(std::chrono::milliseconds held_for) {
    folder_ = home_.root() / "locked folder";
    fs::create_directories(folder_);
    path_ = (folder_ / "book.xlsx").string();
    saved_size_ = save_then_change(path_);
    lock_fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(lock_fd_, 0);
    ASSERT_EQ(::flock(lock_fd_, LOCK_EX), 0);
    let_go_later(held_for, [fd = lock_fd_] { ::flock(fd, LOCK_UN); });
  }
  void TearDown() override {
    HeldSaveTest::TearDown();
    if (lock_fd_ >= 0) ::close(lock_fd_);
  }

  fs::path folder_;
  std::string path_;
  uintmax_t saved_size_ = 0;
  int lock_fd_ = -1;
};

TEST_F(SaveFolderLockProcessTest, LockHeldThroughoutDrawsOnAndNamesTheFolder) {
  if (!start()) return;
  save_then_lock(std::chrono::seconds(10));
  const auto pressed = Clock::now();
  ASSERT_TRUE(x().key("ctrl+s"));
  bool toast_painted = false;
  EXPECT_LT(longest_frame_wait(std::chrono::milliseconds(2500), kLockWaitToast, toast_painted), 1.0)
      << "the window drew no frame for that long while the save waited";
  EXPECT_TRUE(toast_painted) << "the wait is not shown";

  const Json shown = wait_ui([](const Json& a) { return a["result"]["message"].is_object(); })["result"];
  EXPECT_LT(seconds_since(pressed), 10.0);
  ASSERT_TRUE(shown["message"].is_object()) << shown.dump();
  const std::string text = shown["message"]["text"];
  EXPECT_NE(text.find("folder " + folder_.string() + " locked"), std::string::npos) << text;
  EXPECT_TRUE(painted_containing(painted_texts(), "locked")) << "the message is not painted";
  EXPECT_EQ(inspect_document()["dirty"], true);
  EXPECT_EQ(fs::file_size(path_), saved_size_);
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename(), "book.xlsx") << "left behind: " << entry.path();
}

TEST_F(SaveFolderLockProcessTest, LockLetGoOfMeanwhileLetsTheSaveLand) {
  if (!start()) return;
  save_then_lock(std::chrono::milliseconds(1200));
  ASSERT_TRUE(x().key("ctrl+s"));
  bool toast_painted = false;
  EXPECT_LT(longest_frame_wait(std::chrono::milliseconds(800), kLockWaitToast, toast_painted), 1.0);
  const Json doc = wait_document([](const Json& d) { return d["dirty"] == false; });
  EXPECT_EQ(doc["dirty"], false);
  EXPECT_TRUE(inspect_ui()["message"].is_null()) << inspect_ui()["message"].dump();
  EXPECT_GT(fs::file_size(path_), 0u);
}

}  // namespace
}  // namespace tessary::testing

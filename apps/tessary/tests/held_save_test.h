#pragma once

// What the tests of a save held up by its surroundings (a folder another
// program keeps locked, a disk that does not answer) share: a saved
// workbook changed since, and a hold that is let go of later.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "real_input_test.h"

namespace tessary::testing {

class HeldSaveTest : public RealInputTest {
 protected:
  // Saves the workbook at `path`, then changes it; the saved file's size.
  uintmax_t save_then_change(const std::string& path) {
    run_command(app(), "file.saveAs", {{"path", path}});
    run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "typed later"}});
    EXPECT_EQ(wait_document([](const Json& d) { return d["dirty"] == true; })["dirty"], true);
    return std::filesystem::file_size(path);
  }
  // Runs `let_go` after `held_for`, at the latest after ten seconds so that
  // a window frozen on the hold comes back, or at once on let_go_now. A
  // hold still on is let go of first.
  void let_go_later(std::chrono::milliseconds held_for, std::function<void()> let_go) {
    let_go_now();
    releaser_ = std::thread([this, held_for, let_go = std::move(let_go)] {
      using Clock = std::chrono::steady_clock;
      const auto until =
          Clock::now() + std::min<std::chrono::milliseconds>(held_for, std::chrono::seconds(10));
      while (Clock::now() < until && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      let_go();
    });
  }
  void let_go_now() {
    stop_ = true;
    if (releaser_.joinable()) releaser_.join();
    stop_ = false;
  }
  void TearDown() override {
    let_go_now();
    RealInputTest::TearDown();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread releaser_;
};

}  // namespace tessary::testing

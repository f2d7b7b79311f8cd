// A workbook whose names use themselves twice, directly or round a cycle,
// opens in the window and is edited without a pause: the names are
// circular at once, and the window goes on drawing frames.

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "real_input_test.h"
#include "xlsx/tests/sheet_writer_fixture.h"
#include "xlsx/write_xlsx.h"

namespace tessary::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A workbook whose A1 holds `formula` and which defines the names, written
// without computing anything: the console tool would compute the formula
// to write it.
std::string workbook_with_names(const std::vector<std::pair<std::string, std::string>>& names,
                                const std::string& formula) {
  model::Workbook wb = model::new_workbook_model();
  for (const auto& [name, refers_to] : names)
    wb.names.mut().push_back(model::DefinedName{name, std::nullopt, refers_to, "", false});
  xlsx_test::put_formula(xlsx_test::first_sheet(wb), "A1", formula);
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  return saved.ok() ? std::move(saved->bytes) : std::string();
}

// Kills the process unless it is let go of within the time.
class Watchdog {
 public:
  Watchdog(pid_t pid, std::chrono::seconds limit)
      : thread_([this, pid, limit] {
          std::unique_lock lock(mutex_);
          if (!done_changed_.wait_for(lock, limit, [this] { return done_; })) ::kill(pid, SIGKILL);
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  std::thread thread_;
};

class CircularNamesProcessTest : public RealInputTest {
 protected:
  // How long the window takes to paint a frame and answer for it.
  double seconds_to_paint() {
    const auto asked = Clock::now();
    painted_texts();
    return std::chrono::duration<double>(Clock::now() - asked).count();
  }
};

TEST_F(CircularNamesProcessTest, NamesThatUseThemselvesTwiceNeverStopTheWindow) {
  const std::string book = (home_.root() / "cycle.xlsx").string();
  {
    std::ofstream out(book, std::ios::binary);
    out << workbook_with_names({{"aa", "bb+bb"}, {"bb", "cc+cc"}, {"cc", "aa+aa"}}, "aa");
  }
  ASSERT_TRUE(start());
  // A window that stops drawing answers nothing: it is ended after a while,
  // so that the test fails instead of waiting for it.
  Watchdog watchdog(app().pid(), std::chrono::seconds(20));
  run_command(app(), "file.open", {{"path", book}});
  EXPECT_EQ(wait_cell("A1", [](const Json& c) { return c["text"] == "#CIRC!"; })["text"], "#CIRC!");
  EXPECT_LT(seconds_to_paint(), 2.0);

  run_command(app(), "formulas.defineName", {{"name", "TWO"}, {"refersTo", "=TWO+TWO"}});
  run_command(app(), "cell.set", {{"cell", "B1"}, {"input", "=TWO"}});
  EXPECT_EQ(wait_cell("B1", [](const Json& c) { return c["text"] == "#CIRC!"; })["text"], "#CIRC!");
  EXPECT_LT(seconds_to_paint(), 2.0);
}

}  // namespace
}  // namespace tessary::testing

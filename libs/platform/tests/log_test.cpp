/*
 * Checks the logger from the filter text it parses to the bytes it leaves on disk. The filter and
 * time tests look at return values alone, while the LogFileTest cases write into a folder of their
 * own and read the files back. Records logged before open_log_file are held in memory and written
 * once it succeeds, so several cases log first and open later. The last test installs the
 * process-wide logger and does not undo it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct EnabledCase {
  const char* filter;
  const char* target;
  LogLevel level;
  bool passes;
};

// A bare level is the default, name=level limits that target and what follows it after "::", and a
// bare name lets every level through. So tessary::print=off silences tessary::print::queue but not
// tessary::printing, which only shares its first letters; a trailing "*" matches those too.
// Without a default, unmatched targets pass at error only.
TEST(LogFilterTest, DecidesByLongestMatchingPattern) {
  const EnabledCase cases[] = {
      {"warn,tessary*=info", "tessary_engine::sample", LogLevel::warn, true},
      {"warn,tessary*=info", "tessary::print", LogLevel::info, true},
      {"warn,tessary*=info", "painter::glyphs", LogLevel::info, false},
      {"warn,tessary*=info", "painter::glyphs", LogLevel::warn, true},
      {"info,tessary::print=off", "tessary::print", LogLevel::error, false},
      {"info,tessary::print=off", "tessary::print::queue", LogLevel::error, false},
      {"info,tessary::print=off", "tessary::printing", LogLevel::info, true},
      {"info,tessary::print=off", "tessary::printing", LogLevel::debug, false},
      {"tessary", "tessary", LogLevel::trace, true},
      {"tessary", "tessary::graphics", LogLevel::trace, true},
      {"tessary", "other", LogLevel::error, true},
      {"tessary", "other", LogLevel::warn, false},
      {"tessary*=debug,tessary::graphics=warn", "tessary::graphics", LogLevel::info, false},
      {"tessary*=debug,tessary::graphics=warn", "tessary::graphics", LogLevel::warn, true},
      {"tessary*=debug,tessary::graphics=warn", "tessary::print", LogLevel::debug, true},
      // Of equally long patterns the later wins.
      {"abc=error,abc=trace", "abc", LogLevel::trace, true},
      {"abc=trace,abc=error", "abc", LogLevel::warn, false},
      // "*" counts in the length: "ab*" (3) beats "ab" (2).
      {"ab=trace,ab*=error", "ab", LogLevel::warn, false},
      {"=info", "x", LogLevel::info, false},
      {"x=loud", "x", LogLevel::info, false},
      {" INFO , x = Debug ", "x", LogLevel::debug, true},
      {"", "x", LogLevel::error, true},
      {"", "x", LogLevel::warn, false},
  };
  for (const EnabledCase& c : cases) {
    // A fresh logger for each row, without an echo descriptor; enabled answers from the filter, so
    // no record is written.
    AppLogger logger(parse_log_filter(c.filter), -1);
    EXPECT_EQ(logger.enabled(c.target, c.level), c.passes) << c.filter << " / " << c.target;
  }
}

// The default counts along with the patterns: warn with tessary*=info gives info. A bare name
// counts as trace, and entries with an empty name or an unknown level leave no directive at all.
TEST(LogFilterTest, MaxLevelIsTheLargestLimit) {
  EXPECT_EQ(parse_log_filter("warn,tessary*=info").max_level(), LogLevel::info);
  EXPECT_EQ(parse_log_filter("off").max_level(), LogLevel::off);
  EXPECT_EQ(parse_log_filter("x").max_level(), LogLevel::trace);
  EXPECT_EQ(parse_log_filter("=info,x=loud").directives.size(), 0u);
}

TEST(LogTimeTest, FormatsUtcWithMilliseconds) {
  using namespace std::chrono;
  auto t = sys_days(year(2024) / 3 / 5) + hours(7) + minutes(8) + seconds(9) + milliseconds(12);
  EXPECT_EQ(format_log_time(t), "2024-03-05T07:08:09.012Z");
  // Times before the epoch are clamped to it: five seconds before 1970 prints as its first
  // instant.
  EXPECT_EQ(format_log_time(system_clock::time_point(seconds(-5))), "1970-01-01T00:00:00.000Z");
}

// Binary mode keeps line feeds as they are, so whole files can be compared byte for byte.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// getline drops the line feeds, and one at the very end adds no empty line: "a\nb\n" gives two
// lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs side by side out of each other's folder. Only
    // leftovers are removed here; the folder itself is not created, so open_log_file has to do
    // that.
    dir_ = fs::temp_directory_path() / ("varnell-log-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(LogFileTest, LineLayoutAndOneLineFeed) {
  AppLogger logger(parse_log_filter("trace"), -1);
  ASSERT_TRUE(logger.open_log_file(dir_.string()).ok());
  using namespace std::chrono;
  auto t = sys_days(year(2024) / 3 / 5) + hours(7) + minutes(8) + seconds(9) + milliseconds(12);
  // The message brings its own line feed, yet the file must show one, not a blank line after it.
  logger.log_at(t, "tessary::print", LogLevel::warn, "paper jam\n");
  // Joining before the next record fixes the order of the lines. The name belongs to the thread
  // that sets it, so the next thread, which sets none, appears as "?".
  std::thread([&] {
    set_current_thread_name("print-1");
    logger.log_at(t, "tessary", LogLevel::debug, "x");
  }).join();
  std::thread([&] { logger.log_at(t, "tessary", LogLevel::info, "y"); }).join();
  EXPECT_EQ(read_file(dir_ / "tessary.log"),
            "2024-03-05T07:08:09.012Z WARN  [main] tessary::print: paper jam\n"
            "2024-03-05T07:08:09.012Z DEBUG [print-1] tessary: x\n"
            "2024-03-05T07:08:09.012Z INFO  [?] tessary: y\n");
}

TEST_F(LogFileTest, BufferKeeps512LinesAndCountsTheRest) {
  AppLogger logger(parse_log_filter("info"), -1);
  for (int i = 0; i < 600; ++i) logger.log("t", LogLevel::info, fmt::format("line {}", i));
  auto path = logger.open_log_file(dir_.string());
  ASSERT_TRUE(path.ok());
  logger.log("t", LogLevel::info, "after");
  // The logger is still alive here, so the lines must have reached the file without waiting for
  // its destructor.
  auto lines = lines_of(read_file(path.value()));
  // 512 buffered lines, the notice about the dropped ones and the line logged after opening.
  ASSERT_EQ(lines.size(), 514u);
  EXPECT_TRUE(lines[0].ends_with("t: line 0"));
  EXPECT_TRUE(lines[511].ends_with("t: line 511"));
  EXPECT_EQ(lines[512], "88 earlier log lines were dropped before the log file was opened");
  EXPECT_TRUE(lines[513].ends_with("t: after"));
}

TEST_F(LogFileTest, RotationKeepsTwoGenerations) {
  // Each pass ends its logger before the next opens the same folder. Opening moves tessary.log to
  // tessary.1.log and that to tessary.2.log, so after four runs the files hold 4, 3 and 2, and run
  // 1 is gone.
  for (int run = 1; run <= 4; ++run) {
    AppLogger logger(parse_log_filter("info"), -1);
    logger.log("t", LogLevel::info, fmt::format("run {}", run));
    ASSERT_TRUE(logger.open_log_file(dir_.string()).ok());
  }
  EXPECT_TRUE(read_file(dir_ / "tessary.log").ends_with("run 4\n"));
  EXPECT_TRUE(read_file(dir_ / "tessary.1.log").ends_with("run 3\n"));
  EXPECT_TRUE(read_file(dir_ / "tessary.2.log").ends_with("run 2\n"));
  EXPECT_FALSE(fs::exists(dir_ / "tessary.3.log"));
}

TEST_F(LogFileTest, StopsAtTheSizeCapWithOneNotice) {
  // Each line here is 24 + 1 + 5 + 8 + 3 + 5 + 1 = 47 bytes: two fit exactly in 94.
  AppLogger logger(parse_log_filter("info"), -1, 94);
  ASSERT_TRUE(logger.open_log_file(dir_.string()).ok());
  for (int i = 0; i < 4; ++i) logger.log("t", LogLevel::info, fmt::format("abcd{}", i));
  auto lines = lines_of(read_file(dir_ / "tessary.log"));
  // The first two records fill the cap exactly and are kept. The third brings the notice, which
  // itself lies beyond the cap, and the fourth adds nothing.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[1].ends_with("abcd1"));
  EXPECT_EQ(lines[2], "log file reached 94 bytes; later records go to standard error only");
}

TEST_F(LogFileTest, FailedOpenAndDisableStopBuffering) {
  fs::create_directories(dir_);
  // A plain file in the middle of the path makes creating the folder below it fail, whatever the
  // user's permissions.
  std::ofstream(dir_ / "blocker") << "a file, not a folder";
  AppLogger logger(parse_log_filter("info"), -1);
  logger.log("t", LogLevel::info, "early");
  auto result = logger.open_log_file((dir_ / "blocker" / "logs").string());
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().starts_with((dir_ / "blocker" / "logs").string() + ": ")) << result.error();
  // Logging must still be possible after a failed open.
  logger.log("t", LogLevel::info, "late");

  AppLogger disabled(parse_log_filter("info"), -1);
  disabled.log("t", LogLevel::info, "early");
  // Drops the record already buffered and stops buffering later ones, which is why neither "early"
  // nor "late" turns up in the file opened below.
  disabled.disable_log_file();
  disabled.log("t", LogLevel::info, "late");
  // A later successful open finds nothing buffered.
  ASSERT_TRUE(disabled.open_log_file(dir_.string()).ok());
  EXPECT_EQ(read_file(dir_ / "tessary.log"), "");
}

TEST_F(LogFileTest, EchoesEachLineToTheEchoDescriptor) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    // The inner block ends the logger before the write end is closed. With that end closed, a pipe
    // without data makes the read return 0 instead of waiting forever.
    AppLogger logger(parse_log_filter("info"), fds[1]);
    logger.log("t", LogLevel::info, "hello");
    logger.log("t", LogLevel::debug, "hidden");
  }
  ::close(fds[1]);
  char buf[256];
  ssize_t n = ::read(fds[0], buf, sizeof buf);
  ::close(fds[0]);
  ASSERT_GT(n, 0);
  std::string text(buf, static_cast<size_t>(n));
  // Checking the end of the text also proves that the debug record was not echoed, since it would
  // have come after this line.
  EXPECT_TRUE(text.ends_with(" INFO  [main] t: hello\n")) << text;
}

TEST(LogInstallTest, SecondInstallIsRefused) {
  // Needs a process in which no logger has been installed yet, or this first call would be refused
  // as well.
  AppLogger* first = install_logger(parse_log_filter("warn"));
  ASSERT_NE(first, nullptr);
  first->disable_log_file();
  EXPECT_EQ(install_logger(parse_log_filter("trace")), nullptr);
  // The refused call must leave the first filter in force: still warn, not trace.
  EXPECT_EQ(max_log_level(), LogLevel::warn);
  EXPECT_TRUE(log_enabled("x", LogLevel::warn));
  EXPECT_FALSE(log_enabled("x", LogLevel::info));
}

}  // namespace
}  // namespace platform

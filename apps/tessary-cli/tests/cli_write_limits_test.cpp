// Saves that meet a limit of the system: a file-size limit (RLIMIT_FSIZE)
// and a folder another process keeps locked. Each ends in one line of error
// and a clean folder, never a killed process or a save that never returns.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How a child process finished: `status` stays -1 unless it exited, and `signal` stays 0 unless a
// signal ended it.
struct Ended {
  bool exited = false;
  int status = -1;
  int signal = 0;
  std::string err;
  double seconds = 0;
};

// Each test works in a fresh `dir_`, so listing that folder after `run` shows exactly what a save
// left behind.
class CliWriteLimits : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testsupport::fresh_scratch_dir("cli_write_limits"); }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write_csv(const std::string& name, size_t rows) const {
    const fs::path path = dir_ / name;
    std::ofstream out(path, std::ios::binary);
    for (size_t row = 0; row < rows; ++row) out << row << ",some text of row " << row << "\n";
    return path;
  }

  // Runs the console tool with its standard error in a file outside the
  // folder, under `file_size_limit` bytes when given, killed after 60 s.
  Ended run(const std::vector<std::string>& args, rlim_t file_size_limit = RLIM_INFINITY) const {
    const std::string err_path = ::testing::TempDir() + "cli_write_limits_err_" + std::to_string(::getpid());
    // The pointers borrow from `args`, which outlives the fork; `execv` needs the closing null.
    std::vector<char*> argv{const_cast<char*>(TESSARY_CLI_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
      const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) ::dup2(err, 2);
      // Set in the child alone, so the test's own writes stay unlimited; the limit carries over
      // into the tool through `execv`.
      if (file_size_limit != RLIM_INFINITY) {
        const rlimit limit{file_size_limit, file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      ::execv(TESSARY_CLI_PATH, argv.data());
      ::_exit(127);
    }
    Ended ended;
    int raw = 0;
    // With WNOHANG, 0 means still running. After a timeout the blocking wait reaps the child and
    // fills `raw`, so the result reports SIGKILL.
    while (::waitpid(child, &raw, WNOHANG) == 0) {
      if (Clock::now() - start > std::chrono::seconds(60)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &raw, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ended.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ended.exited = WIFEXITED(raw);
    ended.status = ended.exited ? WEXITSTATUS(raw) : -1;
    ended.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    std::stringstream text;
    // An empty error file sets the stream's failbit, yet `str()` still returns an empty string.
    text << std::ifstream(err_path).rdbuf();
    ended.err = text.str();
    fs::remove(err_path);
    return ended;
  }

  std::vector<std::string> names_in_folder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// Counts line ends, so a message without a final newline counts as 0 and fails a check for 1.
size_t line_count(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

TEST_F(CliWriteLimits, FileSizeLimitIsOneLineOfErrorAndLeavesNothing) {
  // Rows from 10,000 on take 29 bytes each, so those alone give 290,000 bytes, above the 262,144
  // checked next. That is over four times the 65,536-byte limit, so a CSV copy must hit it.
  const fs::path input = write_csv("in.csv", 20'000);
  ASSERT_GT(fs::file_size(input), size_t(256) << 10);
  for (const char* out : {"out.csv", "out.xlsx", "out.json"}) {
    SCOPED_TRACE(out);
    const Ended ended = run({"convert", input.string(), (dir_ / out).string()}, 64 << 10);
    EXPECT_TRUE(ended.exited) << "ended by signal " << ended.signal;
    EXPECT_EQ(ended.status, 1) << ended.err;
    EXPECT_EQ(line_count(ended.err), 1u) << ended.err;
    EXPECT_NE(ended.err.find(out), std::string::npos) << ended.err;
    EXPECT_NE(ended.err.find("file-size limit"), std::string::npos) << ended.err;
    // Comparing the whole listing rules out both a partial output and a stray temporary.
    EXPECT_EQ(names_in_folder(), std::vector<std::string>{"in.csv"});
  }
}

// The lock another process holds on the folder: held throughout, the save
// gives up within a few seconds naming the folder; let go of after a
// second, the save waits for it and lands.
TEST_F(CliWriteLimits, FolderLockedByAnotherProcessIsWaitedForBoundedly) {
  write_csv("in.csv", 10);
  struct Case {
    const char* name;
    std::optional<std::chrono::milliseconds> held_for;  // none: throughout
  };
  for (const Case& c :
       {Case{"throughout", std::nullopt}, Case{"one second", std::chrono::milliseconds(1000)}}) {
    SCOPED_TRACE(c.name);
    // Removes any output of an earlier case, so the listing below reflects this save only.
    fs::remove(dir_ / "out.csv");
    // A flock belongs to the open file description, which a forked child shares. O_CLOEXEC drops
    // the child's copy at exec, so the tool meets the lock as a separate opener.
    const int folder = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    std::thread release;
    if (c.held_for)
      release = std::thread([&] {
        std::this_thread::sleep_for(*c.held_for);
        ::flock(folder, LOCK_UN);
      });
    const Ended ended = run({"convert", (dir_ / "in.csv").string(), (dir_ / "out.csv").string()});
    // The thread uses `folder` and `c` by reference, so it must finish before the descriptor is
    // closed and the loop moves on.
    if (release.joinable()) release.join();
    ::close(folder);
    EXPECT_TRUE(ended.exited) << "ended by signal " << ended.signal;
    // Well below the 60-second kill in `run`, so a pass means the tool stopped by itself.
    EXPECT_LT(ended.seconds, 10.0);
    if (c.held_for) {
      EXPECT_EQ(ended.status, 0) << ended.err;
      // The release thread starts before `run` takes its start time, so the measured wait can fall
      // slightly short of the full second.
      EXPECT_GE(ended.seconds, 0.9);
      EXPECT_EQ(names_in_folder(), (std::vector<std::string>{"in.csv", "out.csv"}));
    } else {
      EXPECT_EQ(ended.status, 1) << ended.err;
      EXPECT_EQ(line_count(ended.err), 1u) << ended.err;
      EXPECT_NE(ended.err.find("folder " + dir_.string() + " locked"), std::string::npos) << ended.err;
      EXPECT_EQ(names_in_folder(), std::vector<std::string>{"in.csv"});
    }
  }
}

}  // namespace

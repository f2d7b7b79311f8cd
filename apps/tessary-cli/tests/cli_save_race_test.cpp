// Two console processes saving into one folder at once: neither may take the
// other's temporary for a leftover, and what a killed one left still goes.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "cli_process_run.h"
#include "testsupport/testing/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using cli_test::shell_quote;

class CliSaveRace : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testsupport::fresh_scratch_dir("cli_save_race"); }
  void TearDown() override { fs::remove_all(dir_); }

  // A CSV file of about `bytes` bytes, two columns of distinct values.
  fs::path write_csv(const std::string& name, size_t bytes) const {
    const fs::path path = dir_ / name;
    std::ofstream out(path, std::ios::binary);
    const std::string filler(60, 'x');
    size_t written = 0;
    for (size_t row = 0; written < bytes; ++row) {
      const std::string line = std::to_string(row) + "," + filler + std::to_string(row) + "\n";
      out << line;
      written += line.size();
    }
    return path;
  }

  // Runs a bash script with the console tool in $CLI; its status.
  int run_script(const std::string& script) const {
    const std::string command = "CLI=" + shell_quote(TESSARY_CLI_PATH) + " bash -c " + shell_quote(script);
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  fs::path dir_;
};

TEST_F(CliSaveRace, LargeSavesLandWhileAnotherProcessSavesIntoTheFolder) {
  const fs::path big = write_csv("big.csv", size_t(52) << 20);
  write_csv("small.csv", 64);
  const std::string d = shell_quote(dir_.string());
  // Three large saves one after another, and beside them other processes
  // saving small files, at least a hundred and until the large saves are
  // done: one that starts while a large temporary is written finds it there.
  const std::string script =
      "cd " + d +
      " || exit 9\n"
      "( for i in 1 2 3; do \"$CLI\" convert big.csv big-out.csv 2>>big.err || echo \"large $i\" >> failed; "
      "done ) &\n"
      "large=$!\n"
      "i=0\n"
      "while [ $i -lt 100 ] || kill -0 $large 2>/dev/null; do i=$((i + 1)); "
      "\"$CLI\" convert small.csv \"small-$((i % 100 + 1)).csv\" 2>>small.err || echo \"small $i\" >> "
      "failed; "
      "done\n"
      "wait $large\n"
      "test ! -e failed\n";
  const int status = run_script(script);
  std::string failed, errors;
  if (fs::exists(dir_ / "failed")) std::getline(std::ifstream(dir_ / "failed"), failed, '\0');
  if (fs::exists(dir_ / "big.err")) std::getline(std::ifstream(dir_ / "big.err"), errors, '\0');
  EXPECT_EQ(status, 0) << failed << errors;
  // Written with the writer's own line ends: as many bytes at least.
  ASSERT_TRUE(fs::exists(dir_ / "big-out.csv"));
  EXPECT_GE(fs::file_size(dir_ / "big-out.csv"), fs::file_size(big));
  for (int i = 1; i <= 100; ++i) EXPECT_TRUE(fs::exists(dir_ / ("small-" + std::to_string(i) + ".csv"))) << i;
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_FALSE(entry.path().string().ends_with(".qvtmp")) << entry.path();
}

TEST_F(CliSaveRace, TemporaryOfAKilledProcessGoesWithTheNextSave) {
  write_csv("big.csv", size_t(56) << 20);
  write_csv("small.csv", 64);
  // The large save is killed once its temporary exists; a save after it, by
  // another process, removes that temporary.
  fs::path left;
  for (int attempt = 0; attempt < 5 && left.empty(); ++attempt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::execl(TESSARY_CLI_PATH, TESSARY_CLI_PATH, "convert", (dir_ / "big.csv").c_str(),
              (dir_ / "big-out.csv").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (left.empty() && std::chrono::steady_clock::now() < deadline) {
      for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.path().string().ends_with(".qvtmp")) left = entry.path();
      if (left.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      int status = 0;
      if (left.empty() && ::waitpid(child, &status, WNOHANG) == child) break;  // done before it was seen
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (!left.empty() && !fs::exists(left)) left.clear();  // renamed before the kill
  }
  ASSERT_FALSE(left.empty()) << "no large save was caught with its temporary";
  const std::string d = shell_quote(dir_.string());
  ASSERT_EQ(run_script("cd " + d + " && \"$CLI\" convert small.csv small-out.csv 2>/dev/null"), 0);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(dir_ / "small-out.csv"));
}

}  // namespace

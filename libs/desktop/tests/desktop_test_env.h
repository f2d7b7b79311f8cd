/*
 * SetUp saves and unsets the listed variables and then sets HOME alone to root_; TearDown restores
 * them and deletes the folder. Only variables that had a value are saved, so one without an entry
 * in saved_ is unset again. The environment belongs to the whole process, so tests using this
 * fixture must not overlap in one process.
 */
#pragma once

// Points every per-user folder variable into a fresh temporary folder for
// one test and puts the old values back afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace desktop {

class DesktopEnvironment : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"APPDATA",        "LOCALAPPDATA",  "XDG_CONFIG_HOME",
                                           "XDG_STATE_HOME", "XDG_DATA_HOME", "HOME"};
  void SetUp() override {
    for (const char* n : kNames) {
      if (const char* v = std::getenv(n)) saved_[n] = v;
      unsetenv(n);
    }
    // The process number and test name keep test processes that run side by side apart.
    root_ = std::filesystem::temp_directory_path() /
            ("varnell-desktop-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier run with the same process number may have left files here.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    setenv("HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    for (const char* n : kNames) {
      auto it = saved_.find(n);
      if (it == saved_.end())
        unsetenv(n);
      else
        setenv(n, it->second.c_str(), 1);
    }
    std::filesystem::remove_all(root_);
  }
  // A file that cannot be opened reads as an empty string.
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::filesystem::path root_;
  std::map<std::string, std::string> saved_;
};

}  // namespace desktop

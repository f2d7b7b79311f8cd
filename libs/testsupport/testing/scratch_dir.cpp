/*
 * Creates an empty folder for the calling test process under GoogleTest's temporary directory.
 */
#include "testsupport/testing/scratch_dir.h"

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace testsupport {

std::filesystem::path fresh_scratch_dir(std::string_view name) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / (std::string(name) + "_" + std::to_string(::getpid()));
  // A reused process id can meet an earlier run's leftovers; removing a path that does not exist
  // is no error.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace testsupport

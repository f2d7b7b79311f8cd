#pragma once

// The files a check run looks at: folders walked for workbook files, and the
// read and guarded check of one file.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/file_check.h"

namespace cli {

// The most paths one run checks; folders walked count against it too, so a
// tree of empty folders cannot keep a walk going for ever.
inline constexpr uint64_t kMaxCheckFiles = 100'000;
// Folders below this depth under a named folder (depth 0) are not walked.
inline constexpr uint32_t kMaxCheckDepth = 32;

struct CheckFileList {
  std::vector<std::filesystem::path> paths;
  uint64_t folders_walked = 0;
  // (device, inode) of the folders entered while expanding the current
  // operand: a link back to one of them is not walked again.
  std::set<std::pair<uint64_t, uint64_t>> visited;

  bool full() const { return paths.size() + folders_walked >= kMaxCheckFiles; }
};

// Adds the .xlsx and .xlsm files under the folder, entries in byte order of
// their names, skipping names that start with "." or "~$". Folders that
// cannot be read add nothing.
void collect_check_files(const std::filesystem::path& folder, uint32_t depth, CheckFileList& list);

// The paths the operands name, in order: folders expanded, anything else
// taken as a file even when it does not exist.
std::vector<std::filesystem::path> check_file_list(const std::vector<std::string>& operands);

// The path as text; bytes that are not UTF-8 become U+FFFD.
std::string path_text(const std::filesystem::path& path);

// Reads the file and checks it; a read failure is the record's error.
FileCheck check_path(const std::filesystem::path& path, double tolerance, uint64_t max_report);

// check_file with any failure inside it turned into the record's error.
FileCheck check_file_guarded(const std::string& path, std::string_view bytes, double tolerance,
                             uint64_t max_report);

}  // namespace cli

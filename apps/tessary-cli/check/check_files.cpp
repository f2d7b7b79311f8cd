/*
 * Expands the operands into a list of paths and checks one path at a time. The folder walk is
 * depth first and passes one CheckFileList through the recursion, which holds the paths found, the
 * folder count that limits the walk and the folders already entered. Checking a path reads its
 * bytes and then runs the check behind a catch-all, so a failure in either step comes back as a
 * FileCheck.
 */
#include "check/check_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <system_error>

#include "check/calc_oracle.h"
#include "core/ascii.h"
#include "core/unicode_text.h"
#include "engine/file/workbook_import.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

bool is_folder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);  // follows links
}

bool is_workbook_name(std::string_view name) {
  const size_t dot = name.rfind('.');
  // A dot in first place starts a hidden name, not an extension, so ".xlsx" alone is no workbook.
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view extension = name.substr(dot + 1);
  return core::ascii_iequals(extension, "xlsx") || core::ascii_iequals(extension, "xlsm");
}

// False when the folder was entered before in this walk (a link cycle) or
// cannot be looked at.
bool enter_folder(const fs::path& folder, CheckFileList& list) {
  struct stat info {};
  // stat follows links, so a link and its target give the same pair, and the insert below reports
  // the second arrival as already present.
  if (::stat(folder.c_str(), &info) != 0) return false;
  return list.visited.insert({uint64_t(info.st_dev), uint64_t(info.st_ino)}).second;
}

}  // namespace

void collect_check_files(const fs::path& folder, uint32_t depth, CheckFileList& list) {
  if (depth > kMaxCheckDepth || list.full()) return;
  if (!enter_folder(folder, list)) return;
  ++list.folders_walked;

  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  // An error part-way ends the listing but keeps the names read so far.
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    names.push_back(it->path().filename().native());
  }
  // The iterator gives no fixed order. Sorting makes runs repeatable, also in which files are kept
  // when the limit cuts the walk short.
  std::sort(names.begin(), names.end());

  for (const std::string& name : names) {
    if (name.starts_with('.') || name.starts_with("~$")) continue;
    const fs::path entry = folder / name;
    // Tested before the name, so a folder called "a.xlsx" is walked rather than listed as a file.
    if (is_folder(entry)) {
      collect_check_files(entry, depth + 1, list);
      if (list.full()) return;
    } else if (is_workbook_name(name)) {
      list.paths.push_back(entry);
      if (list.full()) return;
    }
  }
}

std::vector<fs::path> check_file_list(const std::vector<std::string>& operands) {
  CheckFileList list;
  for (const std::string& operand : operands) {
    if (list.full()) break;
    const fs::path path(operand);
    if (is_folder(path)) {
      // A folder named by two operands is therefore listed twice. folders_walked is not reset, as
      // the limit covers all operands together.
      list.visited.clear();
      collect_check_files(path, 0, list);
    } else {
      list.paths.push_back(path);
    }
  }
  if (list.paths.size() > kMaxCheckFiles) list.paths.resize(kMaxCheckFiles);
  return std::move(list.paths);
}

std::string path_text(const fs::path& path) {
  const std::string& bytes = path.native();
  std::string text;
  text.reserve(bytes.size());
  for (size_t pos = 0; pos < bytes.size();) core::append_utf8(text, core::utf8_next(bytes, pos));
  return text;
}

FileCheck check_path(const fs::path& path, double tolerance, uint64_t max_report) {
  std::string text = path_text(path);
  // Opened by its native bytes: the text form may hold U+FFFD in place of some of them and would
  // then name a different file.
  engine::Outcome<std::string> bytes = engine::read_file_to_open(path.native());
  if (!bytes) return failed_file_check(std::move(text), engine::engine_error_display(bytes.error()));
  return check_file_guarded(text, bytes.value(), tolerance, max_report);
}

FileCheck check_file_guarded(const std::string& path, std::string_view bytes, double tolerance,
                             uint64_t max_report) {
  // One file's failure must not end the run: it becomes that file's error.
  try {
    return check_file(path, bytes, tolerance, max_report);
  } catch (const std::exception& failure) {
    return failed_file_check(path, std::string("internal error while checking: ") + failure.what());
  } catch (...) {
    return failed_file_check(path, "internal error while checking: ");
  }
}

}  // namespace cli

#include "control/window_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include <fmt/format.h>

#include "control/endpoint.h"
#include "control/utf8_line.h"

namespace control {
namespace {

bool private_folder(const std::string& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 0777) == 0700;
}

bool is_window_file_name(std::string_view name) {
  if (!name.starts_with("control-") || !name.ends_with(".json")) return false;
  std::string_view digits = name.substr(8, name.size() - 8 - 5);
  return !digits.empty() && digits.size() <= 5 &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool newer(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

bool is_private_file(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

std::string window_file_name(uint16_t port) { return fmt::format("control-{}.json", port); }

// Another user's process is never our window, and for root kill() would pass any pid.
bool pid_of_this_user(uint64_t pid) {
  if (pid == 0 || pid > INT32_MAX) return false;
  struct stat info {};
  if (::stat(fmt::format("/proc/{}", pid).c_str(), &info) == 0) return info.st_uid == ::getuid();
  return ::kill(static_cast<pid_t>(pid), 0) == 0 && ::getuid() != 0;
}

std::optional<TrustedWindowFile> read_trusted_window_file(const std::string& folder, const std::string& name) {
  if (!private_folder(folder)) return std::nullopt;
  const std::string path = folder + "/" + name;
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  TrustedWindowFile file{name, {}, {}};
  if (::fstat(fd, &info) == 0 && is_private_file(info) && info.st_size < 65536) {
    file.text.resize(static_cast<size_t>(info.st_size));
    ssize_t got = ::read(fd, file.text.data(), file.text.size());
    file.text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    file.written = info.st_mtim;
  }
  ::close(fd);
  if (file.text.empty() || !is_valid_utf8(file.text)) return std::nullopt;
  auto pid = find_json_number(file.text, "pid");
  if (!pid || !pid_of_this_user(*pid)) return std::nullopt;
  return file;
}

bool window_file_exposed(const std::string& folder, const std::string& name) {
  struct stat info {};
  if (::lstat((folder + "/" + name).c_str(), &info) != 0) return false;
  return !private_folder(folder) || !is_private_file(info);
}

std::vector<TrustedWindowFile> trusted_window_files(const std::string& folder) {
  std::vector<TrustedWindowFile> found;
  if (!private_folder(folder)) return found;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return found;
  while (dirent* entry = ::readdir(dir)) {
    if (!is_window_file_name(entry->d_name)) continue;
    if (auto file = read_trusted_window_file(folder, entry->d_name)) found.push_back(std::move(*file));
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(),
            [](const TrustedWindowFile& a, const TrustedWindowFile& b) { return newer(a.written, b.written); });
  return found;
}

}  // namespace control

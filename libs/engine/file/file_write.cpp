#include "engine/file/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <variant>

#include <fmt/format.h>

#include "formula/char_class.h"

namespace engine {

namespace {

EngineError os_error(std::string_view path, int error_number) {
  return failed_error(fmt::format("{}: {}", path, std::strerror(error_number)));
}

// Creates the file afresh. A temporary file left by an earlier crash is
// removed first; unlink removes a link itself, never what it points to.
int create_exclusive(const std::string& tmp, mode_t mode) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), flags, mode);
  if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), flags, mode);
  return fd;
}

void sync_folder_of(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is done; a folder that cannot sync loses nothing now
  ::close(fd);
}

}  // namespace

Outcome<std::monostate> write_file_atomic(std::string_view path, std::string_view bytes) {
  const std::string target(path);
  const std::string tmp = target + ".qvtmp";
  struct stat existing {};
  const bool replacing = ::stat(target.c_str(), &existing) == 0;
  const mode_t mode = replacing ? (existing.st_mode & 07777) : 0666;

  const int fd = create_exclusive(tmp, mode);
  if (fd < 0) return os_error(path, errno);
  int error = write_all_to_fd(fd, bytes);
  if (error == 0 && replacing && ::fchmod(fd, mode) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tmp.c_str());
    return os_error(path, error);
  }
  sync_folder_of(target);
  return std::monostate{};
}

int write_all_to_fd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(size_t(n));
  }
  return 0;
}

std::optional<std::string> absolute_path_text(std::string_view path) {
  if (path.empty()) return std::nullopt;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
  if (error) return std::nullopt;
  std::string text = absolute.string();
  if (formula::first_invalid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace engine

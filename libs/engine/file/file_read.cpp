#include "engine/file/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/engine_error.h"
#include "engine/file/save_stages.h"

namespace engine {

namespace {

EngineError too_large() { return failed_error("files larger than 2 GB aren't supported"); }

class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() { ::close(fd_); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int fd_;
};

// Opens a regular file of at most `limit` bytes for reading; the size it
// measured goes to `size`.
Outcome<int> open_regular_file(std::string_view path, uint64_t limit, uint64_t& size) {
  note_disk_look(path);
  const std::string path_text(path);
  // Non-blocking, so that opening a FIFO without a writer cannot hang.
  const int fd = ::open(path_text.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return os_error(path, errno);
  struct stat info {};
  int error = ::fstat(fd, &info) != 0 ? errno : 0;
  if (error == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
  if (error != 0) {
    ::close(fd);
    return os_error(path, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return failed_error(fmt::format("{}: not a regular file", path));
  }
  if (uint64_t(info.st_size) > limit) {
    ::close(fd);
    return too_large();
  }
  size = uint64_t(info.st_size);
  return fd;
}

}  // namespace

Outcome<std::string> read_file_head(std::string_view path, size_t count) {
  uint64_t size = 0;
  Outcome<int> opened = open_regular_file(path, kMaxFileBytes, size);
  if (!opened) return std::move(opened).error();
  FileCloser closer(opened.value());
  std::string bytes(count, '\0');
  size_t filled = 0;
  while (filled < count) {
    const ssize_t n = ::read(opened.value(), bytes.data() + filled, count - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(path, errno);
    }
    if (n == 0) break;
    filled += size_t(n);
  }
  bytes.resize(filled);
  return bytes;
}

Outcome<std::string> read_file_limited(std::string_view path, uint64_t limit) {
  uint64_t size = 0;
  Outcome<int> opened = open_regular_file(path, limit, size);
  if (!opened) return std::move(opened).error();
  const int fd = opened.value();
  FileCloser closer(fd);

  std::string bytes;
  bytes.resize(size_t(size));
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      // The file may have grown since it was measured. Probe for more before
      // making room, so that the usual read does not zero-fill a buffer twice
      // the file's size only to find nothing further.
      char probe[4096];
      const ssize_t got = ::read(fd, probe, sizeof probe);
      if (got < 0) {
        if (errno == EINTR) continue;
        return os_error(path, errno);
      }
      if (got == 0) break;
      if (filled + size_t(got) > limit) return too_large();
      bytes.resize(std::min<uint64_t>(limit + 1, std::max<uint64_t>((filled + size_t(got)) * 2, 4096)));
      std::memcpy(bytes.data() + filled, probe, size_t(got));
      filled += size_t(got);
      continue;
    }
    const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(path, errno);
    }
    if (n == 0) break;
    filled += size_t(n);
  }
  if (filled > limit) return too_large();
  bytes.resize(filled);
  return bytes;
}

}  // namespace engine

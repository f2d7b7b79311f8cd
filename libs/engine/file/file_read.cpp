#include "engine/file/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/engine_error.h"

namespace engine {

namespace {

EngineError os_error(std::string_view path, int error_number) {
  return failed_error(fmt::format("{}: {}", path, std::strerror(error_number)));
}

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

}  // namespace

Outcome<std::string> read_file_limited(std::string_view path, uint64_t limit) {
  const std::string path_text(path);
  // Non-blocking, so that opening a FIFO without a writer cannot hang.
  const int fd = ::open(path_text.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return os_error(path, errno);
  FileCloser closer(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return os_error(path, errno);
  if (S_ISDIR(info.st_mode)) return os_error(path, EISDIR);
  if (!S_ISREG(info.st_mode)) return failed_error(fmt::format("{}: not a regular file", path));
  if (uint64_t(info.st_size) > limit) return too_large();

  std::string bytes;
  bytes.resize(size_t(info.st_size));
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

#include "engine/file/file_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "engine/file/bounded_lock.h"
#include "engine/file/save_stages.h"
#include "engine/file/temp_files.h"
#include "formula/char_class.h"

namespace engine {

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel allows before ELOOP
constexpr int kMaxNameAttempts = 16;

// The file a path finally names: symbolic links followed (a relative link
// from the folder that holds it) until a file that is not a link, or a name
// that does not exist yet.
Outcome<std::string> follow_links(std::string_view path) {
  note_disk_look(path);
  std::string current(path);
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno == ENOENT) return current;
      return os_error(path, errno);
    }
    if (!S_ISLNK(info.st_mode)) return current;
    if (hops == kMaxLinkHops) return os_error(path, ELOOP);
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), buffer, sizeof buffer);
    if (n < 0) return os_error(path, errno);
    if (size_t(n) == sizeof buffer) return os_error(path, ENAMETOOLONG);
    std::string link(buffer, size_t(n));
    if (!link.starts_with('/')) {
      const size_t slash = current.rfind('/');
      if (slash != std::string::npos) link = current.substr(0, slash + 1) + link;
    }
    current = std::move(link);
  }
}

// Root may write any file, so the mode bits decide; everyone else asks the
// system, which also knows access lists and read-only mounts.
bool is_read_only(const std::string& path, const struct stat& info) {
  if (::geteuid() == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return false;
  return errno == EACCES || errno == EROFS;
}

bool same_file_version(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Holds an exclusive lock on a folder while it lives, so that the check of
// the target and the rename over it happen as one step among our writers.
// Where the file system has no such locks the save goes on without; a lock
// someone else keeps past the patience leaves it busy.
// While it waits, the stop switch says so, and a stop ends the wait.
class FolderLock {
 public:
  FolderLock(const std::string& folder, std::chrono::milliseconds patience, StopSwitch* stop)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    if (stop == nullptr) {
      busy_ = lock_within(fd_, patience) == LockTaken::Busy;
      return;
    }
    busy_ = lock_within(fd_, patience, [stop] {
              stop->note_wait(StopSwitch::Wait::FolderLock);
              return stop->stopped();
            }) == LockTaken::Busy;
    stop->note_wait(StopSwitch::Wait::Disk);
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool busy() const { return busy_; }

  // Makes the rename durable; a folder that cannot sync loses nothing now.
  void sync() const {
    if (fd_ >= 0) ::fsync(fd_);
  }

 private:
  int fd_;
  bool busy_ = false;
};

// The folder that holds the file a path finally names.
struct TargetPlace {
  std::string target;
  std::string folder;
};

Outcome<TargetPlace> target_place(std::string_view path) {
  Outcome<std::string> followed = follow_links(path);
  if (!followed) return std::move(followed).error();
  TargetPlace place{std::move(followed).value(), {}};
  const size_t slash = place.target.rfind('/');
  place.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : place.target.substr(0, slash);
  return place;
}

struct TempFile {
  std::string path;
  int fd = -1;
  // A second descriptor of the same open file, closed only after the rename
  // or the removal: it keeps the lock that tells cleanups a writer lives.
  int lock_fd = -1;
};

void release_lock(TempFile& temp) {
  if (temp.lock_fd >= 0) ::close(temp.lock_fd);
  temp.lock_fd = -1;
}

// Creates a temporary file of our own beside the target. Exclusive creation
// means nothing is ever written through a file or link someone else planted.
Outcome<TempFile> create_temp_beside(std::string_view shown, const std::string& folder,
                                     std::string_view prefix, std::string_view name, mode_t mode) {
  const long name_max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  TempFile temp;
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    temp.path = std::string(prefix) + temp_name_for(name, name_max > 0 ? size_t(name_max) : NAME_MAX);
    temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (temp.fd < 0) {
      if (errno != EEXIST) break;
      continue;
    }
    if (!hold_temp_lock(temp.fd)) {
      // Another save's cleanup took it before the lock, or someone holds it.
      struct stat info {};
      if (::fstat(temp.fd, &info) == 0 && info.st_nlink > 0) ::unlink(temp.path.c_str());
      ::close(temp.fd);
      continue;
    }
    temp.lock_fd = ::fcntl(temp.fd, F_DUPFD_CLOEXEC, 0);
    if (temp.lock_fd >= 0) return temp;
    const int error = errno;
    ::close(temp.fd);
    ::unlink(temp.path.c_str());
    return os_error(shown, error);
  }
  return os_error(shown, errno);
}

}  // namespace

std::optional<EngineError> unusable_path_error(std::string_view path) {
  if (path.empty()) return failed_error("`path` is empty: give the path of a file, such as /tmp/book.xlsx");
  if (path.find('\0') != std::string_view::npos)
    return failed_error("`path` holds a NUL character, which no file name can hold; nothing was written");
  return std::nullopt;
}

EngineError save_stopped_error(std::string_view path) {
  return failed_error(fmt::format("{}: not saved: the save was stopped before it replaced the file", path));
}

Outcome<FileWritten> write_file_atomic(std::string_view path, std::string_view bytes,
                                       const std::optional<FileIdentity>& unchanged_from, StopSwitch* stop) {
  if (std::optional<EngineError> unusable = unusable_path_error(path)) return std::move(*unusable);
  Outcome<TargetPlace> place = target_place(path);
  if (!place) return std::move(place).error();
  const std::string& target = place.value().target;
  const std::string& folder = place.value().folder;

  struct stat before {};
  const bool replacing = ::stat(target.c_str(), &before) == 0;
  if (!replacing && errno != ENOENT) return os_error(path, errno);
  if (replacing && S_ISDIR(before.st_mode)) return os_error(path, EISDIR);
  if (replacing && is_read_only(target, before)) return failed_error(fmt::format("{} is read-only", path));
  const mode_t mode = replacing ? (before.st_mode & 07777) : 0666;

  const size_t slash = target.rfind('/');
  const std::string_view prefix =
      slash == std::string::npos ? "" : std::string_view(target).substr(0, slash + 1);
  const std::string_view name =
      slash == std::string::npos ? std::string_view(target) : std::string_view(target).substr(slash + 1);
  remove_stale_temps(folder);

  std::optional<CleanupSignalsHeld> held(std::in_place);
  Outcome<TempFile> created = create_temp_beside(path, folder, prefix, name, mode);
  if (!created) return std::move(created).error();
  TempFile temp = std::move(created).value();
  TempFileGuard guard(temp.path);
  held.reset();
  int error = write_all_to_fd(temp.fd, bytes);
  if (error == 0 && replacing && ::fchmod(temp.fd, mode) != 0) error = errno;
  if (error == 0 && ::fsync(temp.fd) != 0) error = errno;
  if (::close(temp.fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temp.path.c_str());
    release_lock(temp);
    return os_error(path, error);
  }

  notify_save_stage(SaveStage::Written, path);
  FolderLock lock(folder, folder_lock_patience(), stop);
  if (lock.busy()) {
    ::unlink(temp.path.c_str());
    release_lock(temp);
    if (stop && stop->stopped()) return save_stopped_error(path);
    return failed_error(fmt::format(
        "{}: not saved: another program keeps the folder {} locked; try again once it is unlocked", path,
        folder));
  }
  if (changed_since(target, unchanged_from)) {
    ::unlink(temp.path.c_str());
    release_lock(temp);
    return changed_on_disk_error(path);
  }
  struct stat now {};
  const bool exists_now = ::stat(target.c_str(), &now) == 0;
  if (exists_now != replacing || (replacing && !same_file_version(before, now))) {
    ::unlink(temp.path.c_str());
    release_lock(temp);
    return failed_error(fmt::format(
        "{}: another save replaced the file while this one was written; this one was not kept", path));
  }
  // The last moment a person who stopped waiting is heeded: from here on
  // the file is replaced, and the save says so.
  if (stop && !stop->begin_replacing()) {
    ::unlink(temp.path.c_str());
    release_lock(temp);
    return save_stopped_error(path);
  }
  notify_save_stage(SaveStage::Replacing, path);
  if (::rename(temp.path.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(temp.path.c_str());
    release_lock(temp);
    return os_error(path, error);
  }
  release_lock(temp);
  lock.sync();

  FileWritten written;
  if (replacing && before.st_nlink > 1) {
    written.notice = fmt::format("{} had other hard links; they keep the previous content", path);
  }
  return written;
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

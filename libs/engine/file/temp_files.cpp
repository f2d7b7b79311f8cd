#include "engine/file/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "engine/file/bounded_lock.h"

namespace engine {

namespace {

constexpr std::string_view kTempSuffix = ".qvtmp";
constexpr size_t kRandomChars = 8;
constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t kTempExtra = 1 + kRandomChars + kTempSuffix.size();
constexpr std::chrono::milliseconds kTempLockPatience{200};

timespec now_realtime() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

void fill_random(unsigned char* bytes, size_t count) {
  if (::getrandom(bytes, count, GRND_NONBLOCK) == ssize_t(count)) return;
  // No entropy yet (early boot): the exclusive creation still keeps names
  // apart, so a weaker mix of time, process and a counter is enough.
  static std::atomic<uint64_t> counter{0};
  const timespec now = now_realtime();
  uint64_t x = uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 32) ^ (uint64_t(::getpid()) << 16) ^
               counter.fetch_add(0x9E3779B97F4A7C15ull);
  for (size_t i = 0; i < count; ++i) {
    x += 0x9E3779B97F4A7C15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    bytes[i] = static_cast<unsigned char>(z ^ (z >> 31));
  }
}

}  // namespace

std::string temp_name_for(std::string_view target_name, size_t name_max) {
  size_t keep = target_name.size();
  if (keep + kTempExtra > name_max) {
    keep = name_max > kTempExtra ? name_max - kTempExtra : 0;
    while (keep > 0 && (static_cast<unsigned char>(target_name[keep]) & 0xC0) == 0x80) --keep;
  }
  unsigned char random[kRandomChars];
  fill_random(random, kRandomChars);
  std::string name;
  name.reserve(keep + kTempExtra);
  name.append(target_name.substr(0, keep));
  name.push_back('.');
  for (const unsigned char byte : random) name.push_back(kAlphabet[byte % kAlphabet.size()]);
  name.append(kTempSuffix);
  return name;
}

bool is_temp_name(std::string_view name) {
  if (name.size() < kTempExtra || !name.ends_with(kTempSuffix)) return false;
  const size_t dot = name.size() - kTempExtra;
  if (name[dot] != '.') return false;
  for (const char c : name.substr(dot + 1, kRandomChars)) {
    if (kAlphabet.find(c) == std::string_view::npos) return false;
  }
  return true;
}

bool hold_temp_lock(int fd) {
  // Besides a cleanup, which lets go at once, only another process that
  // opened the new file in that instant can hold its lock: it is waited for
  // briefly, then the name is given up.
  const LockTaken taken = lock_within(fd, kTempLockPatience);
  if (taken == LockTaken::Busy) return false;
  if (taken == LockTaken::Unsupported) return true;  // a file system without locks: go on without
  // Removed by a cleanup that took the lock first (the instant between the
  // creation and the lock): the caller makes another.
  struct stat info {};
  return ::fstat(fd, &info) != 0 || info.st_nlink > 0;
}

void remove_stale_temps(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int dir_fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!is_temp_name(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode)) continue;
    // A writer holds its temporary's lock until the rename: one we can lock
    // has no living writer, however young it is. A temporary taken in the
    // instant between its creation and its lock is one its writer sees
    // unlinked once it has the lock, and replaces (hold_temp_lock).
    const int fd = ::openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat locked {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 && locked.st_ino == info.st_ino &&
        locked.st_dev == info.st_dev)
      ::unlinkat(dir_fd, entry->d_name, 0);  // best effort: a folder we may not change keeps it
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace engine

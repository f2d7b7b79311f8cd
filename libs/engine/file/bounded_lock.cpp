#include "engine/file/bounded_lock.h"

#include <sys/file.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace engine {

namespace {

constexpr std::chrono::milliseconds kDefaultFolderPatience{3000};
constexpr std::chrono::milliseconds kFirstPause{2}, kLongestPause{50};

std::atomic<int64_t> g_folder_patience_ms{kDefaultFolderPatience.count()};

}  // namespace

LockTaken lock_within(int fd, std::chrono::milliseconds patience, const std::function<bool()>& give_up) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  std::chrono::milliseconds pause = kFirstPause;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockTaken::Held;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return LockTaken::Unsupported;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline || (give_up && give_up())) return LockTaken::Busy;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}

std::chrono::milliseconds folder_lock_patience() {
  return std::chrono::milliseconds(g_folder_patience_ms.load(std::memory_order_relaxed));
}

void set_folder_lock_patience_for_testing(std::chrono::milliseconds patience) {
  g_folder_patience_ms.store(patience.count(), std::memory_order_relaxed);
}

}  // namespace engine

#include "engine/file/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>

#include <pthread.h>

namespace engine {

namespace {

constexpr std::string_view kTempSuffix = ".qvtmp";
constexpr size_t kRandomChars = 8;
constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t kTempExtra = 1 + kRandomChars + kTempSuffix.size();

timespec now_realtime() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// Taken when the library is loaded, which is when the process starts.
const timespec kProcessStart = now_realtime();

bool earlier(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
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

// ---- Removal on signals -------------------------------------------------------

constexpr int kSlotCount = 8;
constexpr int kFree = 0, kFilling = 1, kArmed = 2;

struct InFlight {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};

InFlight g_in_flight[kSlotCount];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

// Only async-signal-safe calls: unlink, then the signal again with its
// default action (SA_RESETHAND restored it before we were called).
void remove_in_flight_and_reraise(int signal_number) {
  const int saved = errno;
  for (InFlight& slot : g_in_flight) {
    if (slot.state.load() == kArmed) ::unlink(slot.path);
  }
  errno = saved;
  ::raise(signal_number);
}

void install_handlers_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction current {};
      if (::sigaction(signal_number, nullptr, &current) != 0) continue;
      // An ignored signal, or one the program handles itself, stays as it is.
      if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
      struct sigaction ours {};
      ours.sa_handler = remove_in_flight_and_reraise;
      sigemptyset(&ours.sa_mask);
      ours.sa_flags = SA_RESETHAND;
      ::sigaction(signal_number, &ours, nullptr);
    }
  });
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

void remove_stale_temps(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int dir_fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!is_temp_name(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || !earlier(info.st_mtim, kProcessStart)) continue;
    ::unlinkat(dir_fd, entry->d_name, 0);  // best effort: a folder we may not change keeps it
  }
  ::closedir(dir);
}

CleanupSignalsHeld::CleanupSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal_number);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

CleanupSignalsHeld::~CleanupSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

TempFileGuard::TempFileGuard(const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  install_handlers_once();
  for (int i = 0; i < kSlotCount; ++i) {
    int expected = kFree;
    if (!g_in_flight[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(g_in_flight[i].path, path.c_str(), path.size() + 1);
    g_in_flight[i].state.store(kArmed);
    slot_ = i;
    return;
  }
}

TempFileGuard::~TempFileGuard() {
  if (slot_ >= 0) g_in_flight[slot_].state.store(kFree);
}

}  // namespace engine

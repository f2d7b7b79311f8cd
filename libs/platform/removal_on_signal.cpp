/*
 * Deletes registered files when SIGINT, SIGTERM or SIGHUP ends the process. A RemovalOnSignal
 * object claims a slot in a fixed global table, fills it and arms it; the handler walks the table,
 * unlinks what is armed and raises the signal again. The slot's atomic state is what keeps the
 * handler away from half-written entries. CleanupSignalsHeld puts off these signals in the calling
 * thread for its lifetime.
 */
#include "platform/removal_on_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include <pthread.h>

namespace platform {

namespace {

constexpr int kSlotCount = 8;
constexpr size_t kMaxContent = 1024;
constexpr int kFree = 0, kFilling = 1, kArmed = 2;

// Fixed arrays, so the handler needs neither the heap nor a lock. path and content may be read
// only while state is kArmed.
struct Guarded {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
  char content[kMaxContent];
  size_t content_size = 0;
  bool check_content = false;
};

Guarded g_guarded[kSlotCount];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

// Whether the file holds exactly the slot's content; async-signal-safe.
bool holds_content(const Guarded& slot) {
  // A symbolic link at the path makes open fail, so the file counts as not matching; O_NONBLOCK
  // keeps a FIFO from hanging the handler.
  const int fd = ::open(slot.path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // The extra byte exposes longer files: with 1024 bytes expected and 2000 in the file, got
  // reaches 1025 and the sizes differ.
  char bytes[kMaxContent + 1];
  size_t got = 0;
  for (ssize_t n; got < sizeof bytes && (n = ::read(fd, bytes + got, sizeof bytes - got)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    got += size_t(n);
  }
  ::close(fd);
  return got == slot.content_size && std::memcmp(bytes, slot.content, got) == 0;
}

// Only async-signal-safe calls: unlink, then the signal again with its
// default action (SA_RESETHAND restored it before we were called).
void remove_guarded_and_reraise(int signal_number) {
  const int saved = errno;
  for (const Guarded& slot : g_guarded) {
    if (slot.state.load() != kArmed) continue;
    if (!slot.check_content || holds_content(slot)) ::unlink(slot.path);
  }
  // The signal is blocked while its handler runs, so the raise takes effect on return and the
  // process ends by that signal.
  errno = saved;
  ::raise(signal_number);
}

void install_handlers_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction current {};
      // With a null new action this only reads the current one.
      if (::sigaction(signal_number, nullptr, &current) != 0) continue;
      // An ignored signal, or one the program handles itself, stays as it is.
      if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
      struct sigaction ours {};
      ours.sa_handler = remove_guarded_and_reraise;
      sigemptyset(&ours.sa_mask);
      ours.sa_flags = SA_RESETHAND;
      ::sigaction(signal_number, &ours, nullptr);
    }
  });
}

}  // namespace

CleanupSignalsHeld::CleanupSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal_number);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

// Restores the earlier mask instead of unblocking, so nested holders work; a signal that arrived
// meanwhile is delivered once unblocked.
CleanupSignalsHeld::~CleanupSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

RemovalOnSignal::RemovalOnSignal(std::string_view path, std::string_view only_with_content) {
  // The path needs room for its terminating zero. Input that is too long, or a full table, leaves
  // the file unguarded without an error.
  if (path.size() >= PATH_MAX || only_with_content.size() > kMaxContent) return;
  install_handlers_once();
  for (int i = 0; i < kSlotCount; ++i) {
    Guarded& slot = g_guarded[i];
    int expected = kFree;
    // The exchange claims the slot for one thread; kFilling makes both the handler and other
    // constructors pass it by.
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.path, path.data(), path.size());
    slot.path[path.size()] = '\0';
    if (!only_with_content.empty())
      std::memcpy(slot.content, only_with_content.data(), only_with_content.size());
    slot.content_size = only_with_content.size();
    // Empty content means the file is removed whatever it holds.
    slot.check_content = !only_with_content.empty();
    // Must come last: from here on the handler may read the slot.
    slot.state.store(kArmed);
    slot_ = i;
    return;
  }
}

RemovalOnSignal::~RemovalOnSignal() {
  // Only frees the slot for reuse; the file itself is left alone.
  if (slot_ >= 0) g_guarded[slot_].state.store(kFree);
}

}  // namespace platform

#pragma once

// Files that must not outlive the process when SIGINT, SIGTERM or SIGHUP ends
// it: a temporary being written, the discovery file of a listening channel.
// The handler removes them and then lets the signal end the process as it
// would have.

#include <csignal>
#include <string_view>

namespace platform {

// Holds SIGINT, SIGTERM and SIGHUP back from this thread while it lives, so
// that creating a file and guarding it is one step for them: a signal that
// arrives meanwhile is delivered once the guard is in place.
class CleanupSignalsHeld {
 public:
  CleanupSignalsHeld();
  ~CleanupSignalsHeld();
  CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
  CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// While it lives, SIGINT, SIGTERM and SIGHUP (those left at their default
// action) remove the file before the process ends as the signal asks. Given
// `only_with_content`, the file goes only while it still holds exactly those
// bytes (someone else may have replaced it). Paths longer than PATH_MAX,
// contents over 1 KiB, or more files at once than there are slots go
// unguarded.
class RemovalOnSignal {
 public:
  explicit RemovalOnSignal(std::string_view path, std::string_view only_with_content = {});
  ~RemovalOnSignal();
  RemovalOnSignal(const RemovalOnSignal&) = delete;
  RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

 private:
  int slot_ = -1;
};

}  // namespace platform

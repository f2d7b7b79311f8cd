#pragma once

// The temporary files a save writes beside its target: their names, the
// cleanup of ones a killed writer left behind, and their removal when the
// process is stopped by a signal while one is being written.

#include <csignal>
#include <string>
#include <string_view>

namespace engine {

// "{name}.{8 random letters or digits}.qvtmp", the name cut (never inside a
// UTF-8 sequence) so that the whole fits in `name_max` bytes.
std::string temp_name_for(std::string_view target_name, size_t name_max);

// Whether a file name has the form temp_name_for gives.
bool is_temp_name(std::string_view name);

// Removes the regular files of `folder` named like our temporaries that were
// last written before this process started: a writer that was killed left
// them, and no writer still running can own them.
void remove_stale_temps(const std::string& folder);

// While it lives, SIGINT, SIGTERM and SIGHUP (those left at their default
// action) remove the file before the process ends as the signal asks. Paths
// longer than PATH_MAX, or more writers at once than there are slots, go
// unguarded.
class TempFileGuard;

// Holds SIGINT, SIGTERM and SIGHUP back from this thread while it lives, so
// that creating a temporary and guarding it is one step for them: a signal
// that arrives meanwhile is delivered once the guard is in place.
class CleanupSignalsHeld {
 public:
  CleanupSignalsHeld();
  ~CleanupSignalsHeld();
  CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
  CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

class TempFileGuard {
 public:
  explicit TempFileGuard(const std::string& path);
  ~TempFileGuard();
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;

 private:
  int slot_ = -1;
};

}  // namespace engine

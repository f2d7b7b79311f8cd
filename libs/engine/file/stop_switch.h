#pragma once

// How a person stops waiting for a job on a disk that does not answer, with
// a point after which stopping no longer can: once a save has begun to put
// its bytes in place it goes on to the end and reports what it did, so that
// nobody is told "not saved" about a file that was replaced.

#include <atomic>
#include <cstdint>

namespace engine {

class StopSwitch {
 public:
  // True when the job will change nothing more; false once it has begun
  // replacing the file, which then completes.
  bool stop() {
    uint8_t expected = kRunning;
    return state_.compare_exchange_strong(expected, kStopped) || expected == kStopped;
  }
  // True when the job may go on to replace the file, and may no longer be stopped.
  bool begin_replacing() {
    uint8_t expected = kRunning;
    return state_.compare_exchange_strong(expected, kReplacing) || expected == kReplacing;
  }
  bool stopped() const { return state_.load() == kStopped; }

  // What the job waits for, told by the job and read by whoever shows the
  // wait: the disk itself, or another program's lock on the folder.
  enum class Wait : uint8_t { Disk, FolderLock };
  void note_wait(Wait wait) { wait_.store(wait); }
  Wait waiting_for() const { return wait_.load(); }

 private:
  static constexpr uint8_t kRunning = 0, kStopped = 1, kReplacing = 2;
  std::atomic<uint8_t> state_{kRunning};
  std::atomic<Wait> wait_{Wait::Disk};
};

}  // namespace engine

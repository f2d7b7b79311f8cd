#pragma once

// The moments of a save at which another program may replace the file, the
// start of an open, and every look at a file or folder of the person's,
// made visible to tests: an observer set by a test runs at each one, so that
// a replacement or a hung disk can be put exactly there instead of raced
// with a sleep. The program sets no observer.

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

enum class SaveStage : uint8_t {
  Started,    // nothing on disk looked at yet
  Reading,    // an open: nothing on disk looked at yet
  Checked,    // the target was found unchanged; encoding starts
  Encoded,    // the bytes are ready; nothing written yet
  Written,    // the bytes are on disk beside the target, not yet in place
  Replacing,  // past the last point a stop is heeded; the rename follows
  Looking,    // a person's file or folder is about to be looked at on disk
};

using SaveStageObserver = std::function<void(SaveStage, std::string_view path)>;

// Replaces the observer (an empty one removes it); returns the previous one.
SaveStageObserver set_save_stage_observer(SaveStageObserver observer);

void notify_save_stage(SaveStage stage, std::string_view path);

// Before each look at a person's file or folder (a status, an open, a lock):
// the place a disk that does not answer would hold the caller.
inline void note_disk_look(std::string_view path) { notify_save_stage(SaveStage::Looking, path); }

}  // namespace engine

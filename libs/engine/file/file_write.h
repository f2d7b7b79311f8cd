#pragma once

// Putting bytes on disk without ever leaving a half-written file.

#include <optional>
#include <string>
#include <string_view>

#include "engine/engine_error.h"
#include "engine/file/file_identity.h"
#include "engine/file/stop_switch.h"

namespace engine {

struct FileWritten {
  // Something the user should know about a save that succeeded.
  std::optional<std::string> notice;
};

// The refusal of a path no file can have: empty, or holding a NUL character
// (which the system would cut the name at).
std::optional<EngineError> unusable_path_error(std::string_view path);

// Writes the bytes to a temporary file of its own beside the target (created
// exclusively, never through a link), flushes it, renames it over the target
// and flushes the folder; the target keeps its permission bits.
// - A symbolic link is followed to its final target, which is replaced, so
//   the link stays a link.
// - A target without write permission for the user (by its mode bits, for
//   root too) is refused with "{path} is read-only", nothing written.
// - A target with other hard links is replaced; the notice says that those
//   keep the old content.
// - If another save replaced the target while this one was written, this one
//   is not put in place: it succeeds only when its own bytes are there.
// - With `unchanged_from`, the content a document last read or wrote there,
//   a target that holds anything else when the bytes would replace it (the
//   check runs under the lock, immediately before the rename) is refused
//   with changed_on_disk_error.
// - A lock another process keeps on the folder past folder_lock_patience()
//   refuses the save with a message naming the folder; meanwhile `stop`
//   says the save waits for the lock, and a stop ends that wait.
// - Once `stop` is thrown (the person stopped waiting) before the bytes are
//   put in place, they never are; once they are being put in place, the
//   write goes on to its end.
// On any failure the temporary file is removed, the target is untouched, and
// the error reads "{path}: {why}".
// "{path}: not saved: the save was stopped before it replaced the file".
EngineError save_stopped_error(std::string_view path);

Outcome<FileWritten> write_file_atomic(std::string_view path, std::string_view bytes,
                                       const std::optional<FileIdentity>& unchanged_from = std::nullopt,
                                       StopSwitch* stop = nullptr);

// Writes every byte to the descriptor, retrying after interruptions; 0, or
// the errno of the failed write.
int write_all_to_fd(int fd, std::string_view bytes);

// The absolute form of the path; none for an empty path, a failure or text
// that is not UTF-8.
std::optional<std::string> absolute_path_text(std::string_view path);

}  // namespace engine

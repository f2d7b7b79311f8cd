#pragma once

// Putting bytes on disk without ever leaving a half-written file.

#include <optional>
#include <string>
#include <string_view>

#include "engine/engine_error.h"

namespace engine {

// Writes "{path}.qvtmp" (created afresh, never through a link), flushes it
// to disk, renames it over the target and flushes the folder. The target
// keeps its permission bits. On any failure the temporary file is removed,
// the target is untouched, and the error reads "{path}: {why}".
Outcome<std::monostate> write_file_atomic(std::string_view path, std::string_view bytes);

// Writes every byte to the descriptor, retrying after interruptions; 0, or
// the errno of the failed write.
int write_all_to_fd(int fd, std::string_view bytes);

// The absolute form of the path; none for an empty path, a failure or text
// that is not UTF-8.
std::optional<std::string> absolute_path_text(std::string_view path);

}  // namespace engine

#pragma once

// Reading a whole file for opening, bounded in size.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine_error.h"

namespace engine {

inline constexpr uint64_t kMaxFileBytes = 2'147'483'648;  // 2 GiB

// The file's bytes. Only a regular file is read (a FIFO, device or folder is
// refused without blocking), and the read itself stops past the limit, so a
// file that grows while it is read is refused too. Errors are "{path}: {why}"
// or "files larger than 2 GB aren't supported".
Outcome<std::string> read_file_limited(std::string_view path, uint64_t limit = kMaxFileBytes);

// At most the first `count` bytes of the file, with the same checks as
// read_file_limited; fewer when the file is shorter.
Outcome<std::string> read_file_head(std::string_view path, size_t count);

}  // namespace engine

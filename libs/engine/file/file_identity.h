#pragma once

// What a file on disk was when a document last read or wrote it, to notice
// that something else (another program, another window of the same
// workbook) has replaced or changed it since: a save over such a file asks
// first instead of silently losing that other work.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modified_ns = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file at `path` (links followed); none when nothing is
// there or it cannot be examined.
std::optional<FileIdentity> file_identity(std::string_view path);

// Whether writing `path` would replace a file that differs from `known`,
// the identity recorded when the document last read or wrote it. A file
// that is gone, or one never recorded, replaces nothing known.
bool changed_since(std::string_view path, const std::optional<FileIdentity>& known);

}  // namespace engine

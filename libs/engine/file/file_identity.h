#pragma once

// What a file on disk held when a document last read or wrote it, to notice
// that something else (another program, another window of the same
// workbook) has changed it since: a save over such a file asks first
// instead of silently losing that other work.
//
// The identity is the content itself, by its size and digest. Times and
// inode numbers say too much and too little: a bare `touch` or a copy of
// the same bytes changes nothing anyone could lose, while a tool that
// rewrites a file in place and puts its old modification time back leaves
// every time but the change time as it was.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/engine_error.h"

namespace engine {

struct FileIdentity {
  uint64_t size = 0;
  std::array<unsigned char, 32> digest{};  // SHA-256 of the content
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of a file holding exactly these bytes.
FileIdentity content_identity(std::string_view bytes);

// The identity of the file at `path` (links followed), read from disk; none
// when nothing is there or it cannot be read.
std::optional<FileIdentity> file_identity(std::string_view path);

// Whether writing `path` would replace content other than `known`, the
// identity recorded when the document last read or wrote it. A file that is
// gone, or one never recorded, replaces nothing known; one that can no
// longer be read counts as changed.
bool changed_since(std::string_view path, const std::optional<FileIdentity>& known);

// Whether two paths name one file ("a.xlsx", "./a.xlsx"), whether it exists or not.
bool names_same_file(const std::filesystem::path& known, std::string_view target);
// The same by their spelling alone ("a.xlsx", "./a.xlsx", "b/../a.xlsx"),
// without looking at the disk: a link to the file is another name.
bool spells_same_file(const std::filesystem::path& known, std::string_view target);

// How a caller of the commands replaces the file anyway; the console names
// its own option instead.
inline constexpr std::string_view kSaveWithOverwrite = "save with overwrite to replace it";

// "{name} has been changed by another program since you opened it; it was
// not replaced ({advice})", an OutputOccupied error.
EngineError changed_on_disk_error(std::string_view path, std::string_view advice = kSaveWithOverwrite);

}  // namespace engine

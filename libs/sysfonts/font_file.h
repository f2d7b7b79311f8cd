#pragma once

// Reading font files and the little of their contents the font lists need:
// face counts, family and style names, and whether a face is usable.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace sysfonts {

// Font files above this size are never read.
inline constexpr uint64_t kMaxFontFileBytes = 64ull << 20;

// The whole file, when it is a regular file no larger than the limit.
std::optional<std::vector<uint8_t>> read_font_file(const std::string& path);
// Faces in a file: a collection's announced count (none when the file cannot
// hold that many offsets), 1 for a single font, 0 for anything else.
uint32_t font_face_count(std::span<const uint8_t> bytes);
// Family (typographic, else legacy) and style (likewise, "Regular" when
// absent); nothing when the face does not open or has no family.
std::optional<std::pair<std::string, std::string>> font_face_names(std::span<const uint8_t> bytes,
                                                                   uint32_t face_index);
// The face parses and has a character map of at least 4 bytes.
bool font_face_usable(std::span<const uint8_t> bytes, uint32_t face_index);

}  // namespace sysfonts

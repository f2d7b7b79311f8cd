#pragma once

// What kind of picture a byte string holds, from its leading bytes: a file's
// part name or a caller's word may say otherwise.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace model {

// "image/png", "image/jpeg", "image/gif", "image/bmp", "image/tiff",
// "image/webp", "image/x-emf", "image/x-wmf" or "image/svg+xml"; nothing for
// bytes that are none of these.
std::optional<std::string_view> sniff_picture_mime(std::span<const uint8_t> bytes);

}  // namespace model

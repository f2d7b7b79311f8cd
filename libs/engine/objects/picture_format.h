#pragma once

// What kind of picture a byte string holds, from its leading bytes, and
// which media type a caller may give for bytes no sniffing recognises.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

// "image/png", "image/jpeg", "image/gif", "image/bmp", "image/tiff",
// "image/webp", "image/x-emf", "image/x-wmf" or "image/svg+xml"; nothing for
// bytes that are none of these.
std::optional<std::string_view> sniff_picture_mime(std::span<const uint8_t> bytes);

// A plain "type/subtype" of token characters, at most 127 bytes: it goes into
// the package's content types as it is, so parameters, spaces, quotes and
// angle brackets are refused.
bool is_plain_media_type(std::string_view mime);

}  // namespace engine

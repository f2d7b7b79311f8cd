#pragma once

// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks). It
// carries picture bytes, macro projects and password hashes as text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace model {

std::string base64_encode_bytes(std::span<const uint8_t> bytes);

// Skips tab, line feed, form feed, carriage return, space and "=" anywhere;
// any other byte outside the alphabet fails the whole decode. Trailing bits
// that do not make a byte are dropped. No data-URL prefix is stripped.
std::optional<std::vector<uint8_t>> base64_decode_bytes(std::string_view text);

// The same for a text a caller hands over, which may be a data URL: a leading
// "data:" prefix up to its first comma is skipped.
std::optional<std::vector<uint8_t>> base64_decode_given(std::string_view text);

}  // namespace model

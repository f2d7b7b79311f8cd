#pragma once

#include <string_view>

namespace core {

// Trims characters with the Unicode White_Space property from both ends
// (ASCII blanks and controls 9..13, U+0085, no-break and other wide spaces).
std::string_view trim_white_space(std::string_view text);

}  // namespace core

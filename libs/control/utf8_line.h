#pragma once

#include <string_view>

namespace control {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool is_valid_utf8(std::string_view text);
// True when the text (valid UTF-8) holds only Unicode white space, or nothing.
bool is_blank_text(std::string_view text);

}  // namespace control

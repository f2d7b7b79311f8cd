#pragma once

// Full Unicode case mappings of UTF-8 text (a character may map to several,
// as "ß" to "SS"), independent of the user's locale.

#include <string>
#include <string_view>

namespace formula {

std::string unicode_upper(std::string_view text);
std::string unicode_lower(std::string_view text);

}  // namespace formula

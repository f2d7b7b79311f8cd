#pragma once

// Labels turned into texts that can serve as defined names.

#include <string>
#include <string_view>

namespace formula {

// Every character other than a letter, a digit or "." becomes "_".
std::string sanitize_identifier_chars(std::string_view text);

}  // namespace formula

#pragma once

// The words that Flash Fill learns and applies its programs on.

#include <string>
#include <string_view>
#include <vector>

namespace fill {

// The longest runs of Unicode letters and digits (alphabetic or numeric
// characters) and apostrophes, in order; every other character separates.
// "O'Brien-Smith, 42nd" gives O'Brien, Smith and 42nd.
std::vector<std::string> flash_fill_words(std::string_view text);

}  // namespace fill

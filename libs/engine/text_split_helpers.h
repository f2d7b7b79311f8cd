#pragma once

// Texts cut into items: the words that Flash Fill learns and applies its
// programs on, and the items of a list validation written as text.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The longest runs of Unicode letters and digits (alphabetic or numeric
// characters) and apostrophes, in order; every other character separates.
// "O'Brien-Smith, 42nd" gives O'Brien, Smith and 42nd.
std::vector<std::string> flash_fill_words(std::string_view text);

// The pieces between commas, each trimmed of Unicode white space; empty
// pieces are dropped. "Yes, No,,Maybe" gives Yes, No and Maybe.
std::vector<std::string> split_list_source(std::string_view source);

}  // namespace engine

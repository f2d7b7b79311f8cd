#pragma once

// The scenario store keeps its JSON text in the formula of a hidden defined
// name, as a chain of string literals short enough for formula text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace whatif {

// The text cut into pieces of `piece_chars` characters (the last holds the
// rest), each with its double quotes doubled and wrapped in double quotes.
// An empty text or a piece length of 0 gives no pieces.
std::vector<std::string> quoted_text_pieces(std::string_view text, size_t piece_chars);

}  // namespace whatif

/*
 * Cuts text into quoted literals, counting characters before quotes are doubled, so a finished
 * piece can be longer than the limit.
 */
#include "whatif/scenario_quoted_text.h"

#include "core/unicode_text.h"

namespace whatif {

std::vector<std::string> quoted_text_pieces(std::string_view text, size_t piece_chars) {
  std::vector<std::string> pieces;
  if (piece_chars == 0) return pieces;
  size_t pos = 0;
  while (pos < text.size()) {
    std::string piece = "\"";
    for (size_t chars = 0; chars < piece_chars && pos < text.size(); ++chars) {
      const size_t start = pos;
      core::utf8_next(text, pos);  // whole characters, never a split sequence
      const std::string_view ch = text.substr(start, pos - start);
      piece += ch;
      // With pieces of 2 characters, a"b becomes "a""" and "b": the pair of quotes is never split.
      if (ch == "\"") piece += '"';
    }
    piece += '"';
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace whatif

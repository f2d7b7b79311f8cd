#pragma once

// The part of a long cell text that can show. A cell may hold megabytes of
// text, but one line shows at most what fits between the pane's edges, and
// wrapped text at most the rows the cell is high: laying out only that much
// keeps a frame with such a cell as cheap as one without it.

#include <functional>
#include <string>
#include <string_view>

namespace ui::grid {

// Texts up to this many bytes are laid out whole.
inline constexpr size_t kWholeTextBytes = 512;

// `at` moved back to the start of the UTF-8 character it falls in.
size_t utf8_char_start(std::string_view text, size_t at);

enum class TextEnd : uint8_t { Start, Middle, End };

// The shortest piece at `end` of `text` (cut at UTF-8 boundaries) whose
// extent, by `extent_of`, reaches `room`, or the whole text when none does.
// For Middle, the piece is centred on the text's middle byte. Pieces grow
// by doubling, so measuring costs about twice the piece.
std::string_view visible_piece(std::string_view text, TextEnd end, float room,
                               const std::function<float(std::string_view)>& extent_of);
// The piece is a view into `text`, kept past the call: a string that dies
// with the call would leave it pointing at freed memory.
std::string_view visible_piece(std::string&& text, TextEnd end, float room,
                               const std::function<float(std::string_view)>& extent_of) = delete;

}  // namespace ui::grid

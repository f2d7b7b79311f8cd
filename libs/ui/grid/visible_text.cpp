#include "ui/grid/visible_text.h"

#include <algorithm>

namespace ui::grid {

namespace {

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// `at` moved back to the start of the character it falls in.
size_t char_start(std::string_view text, size_t at) {
  while (at > 0 && at < text.size() && continuation_byte(text[at])) --at;
  return at;
}

std::string_view piece_of(std::string_view text, TextEnd end, size_t bytes) {
  switch (end) {
    case TextEnd::Start:
      return text.substr(0, char_start(text, bytes));
    case TextEnd::End:
      return text.substr(char_start(text, text.size() - bytes));
    case TextEnd::Middle: {
      const size_t middle = text.size() / 2;
      const size_t from = char_start(text, middle - std::min(middle, bytes / 2));
      const size_t to = char_start(text, std::min(text.size(), middle + bytes / 2));
      return text.substr(from, to - from);
    }
  }
  return text;
}

}  // namespace

std::string_view visible_piece(std::string_view text, TextEnd end, float room,
                               const std::function<float(std::string_view)>& extent_of) {
  if (text.size() <= kWholeTextBytes || !(room > 0)) return text;
  // A start of half a byte per point of room: most texts need one layout.
  size_t bytes = std::max(kWholeTextBytes, size_t(std::min(room, 1e7f) / 2));
  while (bytes < text.size()) {
    std::string_view piece = piece_of(text, end, bytes);
    if (extent_of(piece) >= room) return piece;
    bytes *= 2;
  }
  return text;
}

}  // namespace ui::grid

/*
 * Cuts a piece from the start, middle or end of a text, measures it with the caller's function and
 * doubles the byte budget until the piece is wide enough or the budget covers the whole text. Cut
 * points only move backwards, to a character's first byte.
 */
#include "ui/grid/visible_text.h"

#include <algorithm>

namespace ui::grid {

size_t utf8_char_start(std::string_view text, size_t at) {
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

namespace {

std::string_view piece_of(std::string_view text, TextEnd end, size_t bytes) {
  switch (end) {
    case TextEnd::Start:
      return text.substr(0, utf8_char_start(text, bytes));
    case TextEnd::End:
      // The caller's loop keeps bytes below text.size(), so this subtraction cannot wrap.
      return text.substr(utf8_char_start(text, text.size() - bytes));
    case TextEnd::Middle: {
      const size_t middle = text.size() / 2;
      // For 2000 bytes and a budget of 512, the piece runs from 744 to 1256.
      const size_t from = utf8_char_start(text, middle - std::min(middle, bytes / 2));
      const size_t to = utf8_char_start(text, std::min(text.size(), middle + bytes / 2));
      return text.substr(from, to - from);
    }
  }
  return text;
}

}  // namespace

std::string_view visible_piece(std::string_view text, TextEnd end, float room,
                               const std::function<float(std::string_view)>& extent_of) {
  // Written as !(room > 0) so that a NaN room also returns the whole text.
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

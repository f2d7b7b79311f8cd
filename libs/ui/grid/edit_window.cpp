#include "ui/grid/edit_window.h"

#include <algorithm>

#include "ui/grid/editor_text.h"
#include "ui/grid/visible_text.h"

namespace ui::grid {

namespace {

// The byte `chars` characters after `from`, or the text's end.
size_t advance_chars(std::string_view text, size_t from, size_t chars) {
  return from + char_to_byte(text.substr(from), chars);
}

size_t count_chars(std::string_view text) { return byte_to_char(text, text.size()); }

bool fits(std::string_view text, const EditWindow& w) {
  return w.from_byte <= w.to_byte && w.to_byte <= text.size() && utf8_char_start(text, w.from_byte) == w.from_byte &&
         utf8_char_start(text, w.to_byte) == w.to_byte;
}

}  // namespace

EditWindow edit_window_around(std::string_view text, size_t caret, const std::optional<EditWindow>& kept,
                              size_t side_bytes) {
  if (text.size() <= 2 * side_bytes) return {0, text.size(), 0};
  // From the kept window's start the caret is found without walking the
  // whole text, unless it went before it.
  const bool from_kept = kept && fits(text, *kept) && caret >= kept->from_char;
  const size_t caret_byte = from_kept ? advance_chars(text, kept->from_byte, caret - kept->from_char)
                                      : advance_chars(text, 0, caret);
  if (from_kept) {
    const size_t margin = side_bytes / 4;
    const bool room_before = kept->from_byte == 0 || caret_byte >= kept->from_byte + margin;
    const bool room_after = kept->to_byte == text.size() || caret_byte + margin <= kept->to_byte;
    // A paste into the window can make it megabytes long: such a one is cut again.
    const bool small = kept->to_byte - kept->from_byte <= 4 * side_bytes;
    if (room_before && room_after && small && caret_byte <= kept->to_byte) return *kept;
  }
  EditWindow w;
  w.from_byte = utf8_char_start(text, caret_byte - std::min(caret_byte, side_bytes));
  w.to_byte = utf8_char_start(text, std::min(text.size(), caret_byte + side_bytes));
  w.from_char = from_kept && w.from_byte >= kept->from_byte
                    ? kept->from_char + count_chars(text.substr(kept->from_byte, w.from_byte - kept->from_byte))
                    : count_chars(text.substr(0, w.from_byte));
  return w;
}

}  // namespace ui::grid

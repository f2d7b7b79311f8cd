#pragma once

// The piece of a cell's text an editor lays out. A cell may hold megabytes
// of text; laying all of it out each frame freezes the window, so an editor
// of a long text works on a window of it around the caret and writes the
// edited window back into the whole text, which stays whole.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace ui::grid {

// Bytes on each side of the caret a window holds; texts up to twice this
// are edited whole.
inline constexpr size_t kEditWindowBytes = 8192;

struct EditWindow {
  size_t from_byte = 0, to_byte = 0;
  size_t from_char = 0;  // characters before `from_byte`
  std::string_view of(std::string_view text) const {
    const size_t from = std::min(from_byte, text.size());
    return text.substr(from, std::clamp(to_byte, from, text.size()) - from);
  }
  friend bool operator==(const EditWindow&, const EditWindow&) = default;
};

// The window `kept` when it still holds the caret (a character position) a
// quarter of a window away from its cut edges and fits `text`; otherwise
// one centred on the caret, cut at character boundaries.
EditWindow edit_window_around(std::string_view text, size_t caret, const std::optional<EditWindow>& kept,
                              size_t side_bytes = kEditWindowBytes);

}  // namespace ui::grid

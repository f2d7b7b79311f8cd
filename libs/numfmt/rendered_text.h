#pragma once

// The text of one rendered format section.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace numfmt {

struct RenderedText {
  std::string text;
  std::optional<char32_t> fill_char;  // the first "*x" repeat fill met
  size_t fill_position = 0;           // byte offset in text where it stood
  bool all_zero = false;              // every digit shown is "0" (number sections only)
};

// Where a renderer writes: a text and its first repeat fill. A RenderedText
// and a FormattedValue both serve, so a cell's text is built in place.
struct TextSink {
  std::string& text;
  std::optional<char32_t>& fill_char;
  size_t& fill_position;

  static TextSink of(RenderedText& r) { return TextSink{r.text, r.fill_char, r.fill_position}; }
  // Records the first fill at the current end of the text.
  void fill(char32_t c) {
    if (!fill_char) {
      fill_char = c;
      fill_position = text.size();
    }
  }
};

// Inserts text at the front, keeping the fill position on its character.
inline void prepend_text(TextSink out, std::string_view s) {
  out.text.insert(0, s);
  if (out.fill_char) out.fill_position += s.size();
}
inline void prepend_text(RenderedText& r, std::string_view s) { prepend_text(TextSink::of(r), s); }

}  // namespace numfmt

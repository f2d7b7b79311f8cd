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

// Inserts text at the front, keeping the fill position on its character.
inline void prepend_text(RenderedText& r, std::string_view s) {
  r.text.insert(0, s);
  if (r.fill_char) r.fill_position += s.size();
}

}  // namespace numfmt

/*
 * Walks UTF-8 text one character at a time, copying the bytes of what may stay; empty text gives
 * an empty result.
 */
#include "formula/identifier_text.h"

#include "core/unicode_text.h"
#include "formula/char_class.h"

namespace formula {

std::string sanitize_identifier_chars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t c = core::utf8_next(text, pos);
    if (c == U'.' || is_unicode_alphanumeric(c)) {
      out.append(text.substr(start, pos - start));
    } else {
      // One "_" per character, however many bytes it took.
      out.push_back('_');
    }
  }
  return out;
}

}  // namespace formula

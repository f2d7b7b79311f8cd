/*
 * Cuts a text into words in one pass over its decoded characters, keeping the byte offset where
 * the current word began.
 */
#include "fill/flash_fill_words.h"

#include "core/text_space.h"
#include "formula/char_class.h"

namespace fill {

std::vector<std::string> flash_fill_words(std::string_view text) {
  std::vector<std::string> words;
  size_t start = 0;
  bool in_word = false;
  size_t i = 0;
  while (i < text.size()) {
    const formula::DecodedChar ch = formula::decode_utf8(text, i);
    const bool word_char = ch.cp == '\'' || formula::is_unicode_alphanumeric(ch.cp);
    if (word_char && !in_word) {
      start = i;
      in_word = true;
    } else if (!word_char && in_word) {
      words.emplace_back(text.substr(start, i - start));
      in_word = false;
    }
    i += ch.len;
  }
  // A word that runs to the end meets no separator, so it is closed here.
  if (in_word) words.emplace_back(text.substr(start));
  return words;
}

}  // namespace fill

// The words Flash Fill learns from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fill/flash_fill_words.h"

namespace {

using Strings = std::vector<std::string>;

// An apostrophe belongs to a word, even at its ends, while "-", "@", "." and white space split.
// Runs of separators leave no empty words, and "½" continues a word, so "3½" stays whole.
TEST(FlashFillWords, SplitsAtNonWordCharacters) {
  struct Case {
    const char* text;
    Strings words;
  };
  const Case cases[] = {
      {"O'Brien-Smith, 42nd", {"O'Brien", "Smith", "42nd"}},
      {"", {}},
      {"  --  ", {}},
      {"john.doe@example.com", {"john", "doe", "example", "com"}},
      {"Zoë Ångström 3½", {"Zoë", "Ångström", "3½"}},
      {"日本語 テキスト", {"日本語", "テキスト"}},
      {"a\tb\nc", {"a", "b", "c"}},
      {"'quoted'", {"'quoted'"}},
  };
  for (const Case& c : cases) EXPECT_EQ(fill::flash_fill_words(c.text), c.words) << c.text;
}

}  // namespace

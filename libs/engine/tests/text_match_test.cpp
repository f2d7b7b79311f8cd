#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/cmd/find/text_match.h"

namespace engine {
namespace {

TEST(TextMatch, WildcardPatterns) {
  struct Case {
    std::string_view text;
    std::string_view pattern;
    bool matches;
  };
  const Case cases[] = {
      {"abc", "a?c", true},
      {"abcd", "a?c", false},
      {"ac", "a?c", false},
      {"abc", "ABC", false},  // exact case
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"mississippi", "*sip*", true},
      {"mississippi", "m*ss*pi", true},
      {"mississippi", "m*ss*px", false},
      {"a*c", "a~*c", true},
      {"abc", "a~*c", false},
      {"a?c", "a~?c", true},
      {"abc", "a~?c", false},
      {"a~c", "a~~c", true},
      {"abc", "abc~", true},  // a trailing ~ escapes nothing
      {"x*y", "x*", true},    // a star of the text under an unescaped star
      {"*", "?", true},
      {"日本語", "???", true},  // characters, not bytes
      {"日本語", "??", false},
      {"日本語", "日*", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(match_wildcard_text(c.text, c.pattern), c.matches) << c.text << " / " << c.pattern;
}

TEST(TextMatch, FindOptions) {
  struct Case {
    std::string_view text;
    std::string_view pattern;
    bool match_case;
    bool whole_cell;
    bool matches;
  };
  const Case cases[] = {
      {"ABC", "a?c", false, true, true},
      {"ABC", "a?c", true, true, false},
      {"abcd", "a?c", false, true, false},
      {"xabcdx", "a?c", false, false, true},
      {"Apple", "apple", false, true, true},
      {"Apples", "apple", false, true, false},
      {"Apples", "PPL", false, false, true},
      {"Apples", "PPL", true, false, false},
      {"xx*yy", "~*", false, false, true},  // only texts holding a star
      {"xxyy", "~*", false, false, false},
      {"xa~by", "a~b", false, false, true},  // plain text: ~ is a character
      {"xaby", "a~b", false, false, false},
      {"xabcy", "b?~", false, false, true},  // the dropped ~ leaves the closing star
      {"", "*", false, false, true},
      {"ÄBC", "äb", false, false, true},
      {"ÄBC", "äb", true, false, false},
      {"İstanbul", "i\u0307st", false, false, true},  // full lowercase of İ
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_text_matches(c.text, c.pattern, c.match_case, c.whole_cell), c.matches)
        << c.text << " / " << c.pattern << " case " << c.match_case << " whole " << c.whole_cell;
  }
}

TEST(TextMatch, ReplaceIgnoringCase) {
  struct Case {
    std::string_view text;
    std::string_view find;
    std::string_view with;
    std::string_view result;
  };
  const Case cases[] = {
      {"ABC", "b", "x", "AxC"},
      {"Teh teh TEH", "teh", "the", "the the the"},
      {"aBcAbC", "bc", "-", "a-A-"},
      {"aaa", "aa", "b", "ba"},  // non-overlapping, left to right
      {"abc", "", "x", "abc"},
      {"ÄbÄ", "ä", "a", "aba"},
      // İ lowers to three bytes: the lengths differ, so the case counts.
      {"İX x", "x", "y", "İX y"},
      // Equal total lengths, but İ grows and the Kelvin sign shrinks: the
      // offsets would split a character, so the case counts here too.
      {"İİ\u212Aab", "kab", "X", "İİ\u212Aab"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(replace_text(c.text, c.find, c.with), c.result) << c.text << " / " << c.find;
  EXPECT_EQ(replace_exact_text("aBcbc", "bc", "-"), "aBc-");
}

}  // namespace
}  // namespace engine

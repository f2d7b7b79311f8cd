#include "shaping/bidi_levels.h"

#include <gtest/gtest.h>

namespace shaping {
namespace {

using Levels = std::vector<uint8_t>;

// א ב, Arabic ب, Arabic-Indic digit one.
const std::u32string kAlefBet = U"\u05D0\u05D1";

TEST(BidiLevels, OnlyTextThatMayReadRightToLeftIsAnalysed) {
  struct Case {
    std::u32string text;
    bool may;
  } cases[] = {
      {U"", false},
      {U"abc 123", false},
      {U"\u00E9t\u00E9 \u0416", false},
      {U"\u4E2D\u6587", false},
      {kAlefBet, true},
      {U"x\u0628", true},
      {U"\u0661", true},
      {U"a\u202Eb", true},
      {U"\u05BF", false},  // a Hebrew point reads in the direction of its letter
  };
  for (const Case& c : cases) {
    EXPECT_EQ(may_hold_right_to_left(c.text), c.may) << int(c.text.size());
    std::string utf8;
    for (char32_t ch : c.text) {
      if (ch < 0x80)
        utf8 += char(ch);
      else if (ch < 0x800)
        utf8 += char(0xC0 | (ch >> 6)), utf8 += char(0x80 | (ch & 0x3F));
      else
        utf8 += char(0xE0 | (ch >> 12)), utf8 += char(0x80 | ((ch >> 6) & 0x3F)),
            utf8 += char(0x80 | (ch & 0x3F));
    }
    EXPECT_EQ(may_hold_right_to_left(utf8), c.may) << utf8;
  }
}

TEST(BidiLevels, ParagraphDirectionComesFromItsFirstStrongCharacter) {
  struct Case {
    std::u32string text;
    Levels levels;  // empty: all 0
  } cases[] = {
      {U"abc", {}},
      {kAlefBet, {1, 1}},
      {U"ab " + kAlefBet, {0, 0, 0, 1, 1}},
      // A right-to-left paragraph: its numbers and Latin words at level 2.
      {kAlefBet + U" 12 ab", {1, 1, 1, 2, 2, 1, 2, 2}},
      // The space between a Hebrew word and a number in a Latin paragraph
      // lies between two right-to-left neighbours.
      {U"a " + kAlefBet + U" 12", {0, 0, 1, 1, 1, 2, 2}},
      {U"12 " + kAlefBet, {2, 2, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    Levels got;
    EXPECT_EQ(paragraph_levels(c.text, got), !c.levels.empty());
    EXPECT_EQ(got, c.levels) << int(c.text.size());
  }
}

TEST(BidiLevels, ParagraphReadsRightToLeftByItsFirstStrongCharacter) {
  const struct {
    const char* utf8;
    bool right_to_left;
  } cases[] = {
      {"", false},
      {"Hello", false},
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D world", true},          // Hebrew first
      {"world \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", false},         // Latin first
      {"123 - \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", true},  // digits are not strong
      {"(\xD7\xA9)", true},
      {"\xC3\xA9t\xC3\xA9", false},         // é: strong, left to right
      {"\xE6\x97\xA5\xE6\x9C\xAC", false},  // CJK reads left to right
      {"12\n\xD7\xA9", false},              // the first paragraph has none
      // What an isolate holds is skipped: U+2067 (right-to-left isolate) ... U+2069.
      {"\xE2\x81\xA7abc\xE2\x81\xA9 \xD7\xA9", true},
      {"\xE2\x81\xA6\xD7\xA9\xE2\x81\xA9 abc", false},
  };
  for (const auto& c : cases) EXPECT_EQ(paragraph_right_to_left(c.utf8), c.right_to_left) << c.utf8;
}

TEST(BidiLevels, UtfEightLevelsCoverEveryByte) {
  Levels got;
  ASSERT_TRUE(paragraph_levels(std::string_view("a \xD7\x90\xF0\x9F\x98\x80"), got));
  // a, space, alef (2 bytes), an emoji (4 bytes) after it in the Latin paragraph.
  EXPECT_EQ(got, (Levels{0, 0, 1, 1, 0, 0, 0, 0}));
  EXPECT_FALSE(paragraph_levels(std::string_view("plain"), got));
  EXPECT_TRUE(got.empty());
}

TEST(BidiLevels, VisualOrderReversesEachRightToLeftStretch) {
  struct Case {
    Levels levels;
    std::vector<int32_t> order;
  } cases[] = {
      {{}, {}},
      {{0, 0, 0}, {0, 1, 2}},
      {{1, 1, 1}, {2, 1, 0}},
      {{0, 1, 1, 0}, {0, 2, 1, 3}},
      // Numbers inside right-to-left text keep their own order.
      {{1, 1, 2, 2, 1}, {4, 2, 3, 1, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> order;
    visual_order(c.levels, order);
    EXPECT_EQ(order, c.order);
  }
}

}  // namespace
}  // namespace shaping

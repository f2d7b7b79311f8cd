/*
 * Checks the parser of single drawing commands with two tables, one of parsed results and one of
 * exact error texts. A command is an optional colour mark, an optional `=` for a heavy line, an
 * operator word and its numbers; a text command adds a style and words. Every refusal is one
 * message that quotes the whole command, so changing a wording or the order of the parser's checks
 * shows up here.
 */
#include <gtest/gtest.h>

#include "ui/icons/glyph_path.h"

namespace ui {
namespace {

TEST(GlyphPath, ParsesCommands) {
  struct Case {
    const char* text;
    char op;
    std::vector<float> args;
    // The mark before the operator picks the slot: none is 0, `!` is 1, `~` is 2, `#` is 3 and `$`
    // is 4. It must come before `=`; in the other order the mark is read as the operator.
    uint8_t slot;
    bool heavy;
    // Only the first letter counts, for styles as for operators: `bold` gives `b` and `line` gives
    // `l`. Commands without text report `n`.
    char style;
    // Null marks a command that must be refused; its other expectations are then not checked. Runs
    // of spaces between words shrink to one.
    const char* words;
  } cases[] = {
      {"  r 4 4 12 14 2  ", 'r', {4, 4, 12, 14, 2}, 0, false, 'n', ""},
      {"~f 7 2.5 6 3", 'f', {7, 2.5f, 6, 3}, 2, false, 'n', ""},
      {"$F 9 15 10 17.5 11 15", 'F', {9, 15, 10, 17.5f, 11, 15}, 4, false, 'n', ""},
      {"!=l 12.6 12.6 17 17", 'l', {12.6f, 12.6f, 17, 17}, 1, true, 'n', ""},
      {"=!l 1 2 3 4", '!', {}, 0, true, 'n', nullptr},  // "!" is no operator
      {"t 10 10 15 b B", 't', {10, 10, 15}, 0, false, 'b', "B"},
      {"t 8.5 8.5 4.5 bold 1   0   0", 't', {8.5f, 8.5f, 4.5f}, 0, false, 'b', "1 0 0"},
      {"#t 6.75 11.75 6 i X", 't', {6.75f, 11.75f, 6}, 3, false, 'i', "X"},
      {"r 1 2 3 4", 'r', {1, 2, 3, 4}, 0, false, 'n', ""},
      {"line 1 2 3 4", 'l', {1, 2, 3, 4}, 0, false, 'n', ""},
      {"l7 10 13 10", 'l', {10, 13, 10}, 0, false, 'n', nullptr},  // three numbers: refused
      {"a 15 13 2.2 180 360", 'a', {15, 13, 2.2f, 180, 360}, 0, false, 'n', ""},
      {"p .5 5. -1e1 +2E-1", 'p', {0.5f, 5, -10, 0.2f}, 0, false, 'n', ""},
      {"l\u00A01 2\u30003 4", 'l', {1, 2, 3, 4}, 0, false, 'n', ""},  // Unicode spaces separate
  };
  for (const Case& c : cases) {
    auto r = parse_glyph_path(c.text);
    if (!c.words) {
      EXPECT_FALSE(r.ok()) << c.text;
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error();
    EXPECT_EQ(r->op, c.op) << c.text;
    // The floats are compared exactly, so 2.2 must parse to the same value as the literal 2.2f.
    EXPECT_EQ(r->args, c.args) << c.text;
    EXPECT_EQ(r->colour_slot, c.slot) << c.text;
    EXPECT_EQ(r->heavy, c.heavy) << c.text;
    EXPECT_EQ(r->style, c.style) << c.text;
    EXPECT_EQ(r->text, c.words) << c.text;
  }
}

// The cases also fix which error wins. Numbers are checked before the operator, so `z 1 x` is a
// bad number while `z 1 2` is an unknown op. Infinity and NaN do parse as numbers and are refused
// afterwards, as a wrong number of arguments or a bad text command. For text, a missing fourth
// word is a bad style, and a valid style with no words after it is a bad text command.
TEST(GlyphPath, ErrorTexts) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "empty command ``"},
      {"   ", "empty command `   `"},
      {"!", "empty command `!`"},
      {"!=", "empty command `!=`"},
      {"=", "empty command `=`"},
      {"! =l 1 2 3 4", "unknown op in `! =l 1 2 3 4`"},
      {"t 1 2 3 n", "bad text command in `t 1 2 3 n`"},
      {"t 1 2 3 x y", "bad text style in `t 1 2 3 x y`"},
      {"t 1 2", "bad text style in `t 1 2`"},
      {"t 1 2 n y", "bad number in `t 1 2 n y`"},
      {"t 1 2 inf b X", "bad text command in `t 1 2 inf b X`"},
      {"l 1 2 3", "wrong number of arguments in `l 1 2 3`"},
      {"p 1 2 3 4 5", "wrong number of arguments in `p 1 2 3 4 5`"},
      {"p 1 2", "wrong number of arguments in `p 1 2`"},
      {"l 1 2 3 inf", "wrong number of arguments in `l 1 2 3 inf`"},
      {"l 1 2 3 NaN", "wrong number of arguments in `l 1 2 3 NaN`"},
      {"r 1 2 3 4 5 6", "wrong number of arguments in `r 1 2 3 4 5 6`"},
      {"L 1 2 3 4", "unknown op in `L 1 2 3 4`"},
      {"l 1,2 3 4", "bad number in `l 1,2 3 4`"},
      {"z 1 x", "bad number in `z 1 x`"},
      {"z 1 2", "unknown op in `z 1 2`"},
      {" l 0x10 1 2 3 ", "bad number in ` l 0x10 1 2 3 `"},
      {"l 1e 2 3 4", "bad number in `l 1e 2 3 4`"},
  };
  for (const Case& c : cases) {
    auto r = parse_glyph_path(c.text);
    // Stops here on an unexpected success, so error() is read only from a failed result.
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error(), c.error);
  }
}

}  // namespace
}  // namespace ui

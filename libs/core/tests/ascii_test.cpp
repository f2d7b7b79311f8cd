/*
 * Checks case folding, trimming and prefix matching on text where bytes outside ASCII must stay as
 * they are.
 */
#include "core/ascii.h"

#include <gtest/gtest.h>

namespace {

TEST(Ascii, CaseInsensitiveEqualityFoldsOnlyAsciiLetters) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Sheet1", "SHEET1", true}, {"", "", true},       {"a", "ab", false},
      {"é", "É", false},          {"[x]", "[X]", true}, {"@", "`", false},
  };
  for (const auto& c : cases) EXPECT_EQ(core::ascii_iequals(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(Ascii, TrimAndCaseMapping) {
  EXPECT_EQ(core::trim_ascii("  \t x y \r\n"), "x y");
  EXPECT_EQ(core::trim_ascii("   "), "");
  EXPECT_EQ(core::ascii_to_upper("_xlfn.sum"), "_XLFN.SUM");
  // The UTF-8 bytes of Ä pass through; B and C are lowered.
  EXPECT_EQ(core::ascii_to_lower("ÄBC"), "Äbc");
  EXPECT_TRUE(core::ascii_istarts_with("_XLFN.SUM", "_xlfn."));
  // A text shorter than the prefix fails, though its two characters agree.
  EXPECT_FALSE(core::ascii_istarts_with("_X", "_xlfn."));
}

}  // namespace

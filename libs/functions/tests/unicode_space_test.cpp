#include "functions/unicode_space.h"

#include <gtest/gtest.h>

namespace {

TEST(TrimUnicodeSpace, TrimsWhiteSpaceAtBothEnds) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"  x  ", "x"},
      {"\t\n\v\f\rx\r\n", "x"},
      {"\u00A0x\u3000", "x"},
      {"\u2000\u200A\u2028\u2029\u202F\u205F\u1680\u0085x", "x"},
      {"x\u00A0y", "x\u00A0y"},
      {"\u200Bx\u200B", "\u200Bx\u200B"},  // zero-width space is not white space
      {"\u00E9", "\u00E9"},
      {" \u00E9 ", "\u00E9"},
      {"", ""},
      {" \u3000 ", ""},
      {"\xE2\x80", "\xE2\x80"},  // a cut-off sequence stays
      {"x\xA0", "x\xA0"},        // a stray continuation byte stays
  };
  for (const auto& c : cases) EXPECT_EQ(functions::trim_unicode_space(c.text), c.want) << c.text;
}

}  // namespace

/*
 * Checks how a line is cut into trimmed UTF-8 fields at given character positions.
 */
#include <gtest/gtest.h>

#include <string>
#include "datatools/fixed_width.h"

namespace datatools {
namespace {

std::u32string u32(std::string_view ascii) { return std::u32string(ascii.begin(), ascii.end()); }

TEST(FixedWidth, FixedWidthFields) {
  struct Case {
    std::u32string line;
    // Each neighbouring pair bounds one field, so n cuts give n - 1: {0, 3, 8} takes characters
    // 0-2 and 3-7, and the blank at 3 is trimmed off.
    std::vector<size_t> cuts;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {u32("ab  cdef"), {0, 3, 8}, {"ab", "cdef"}},
      {u32("ab"), {0, 2}, {"ab"}},
      {u32("abcdef"), {0, 4, 2, 6}, {"abcd", "", "cdef"}},  // a pair out of order
      {U"\u00e9t\u00e9 x", {0, 3, 5}, {"\xC3\xA9t\xC3\xA9", "x"}},
      {u32("abc"), {0, 5}, {""}},  // past the end
  };
  for (const Case& c : cases) EXPECT_EQ(fixed_width_fields(c.line, c.cuts), c.fields);
}

}  // namespace
}  // namespace datatools

// Name equality with the ASCII letters folded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ascii.h"
#include "core/ascii_case.h"

namespace {

TEST(EqIgnoreAsciiCase, FoldsOnlyAsciiLettersAtEveryLength) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  const std::string long_a = "Quarterly_Revenue_Total_2026_Region_North";
  std::string long_b = long_a;
  for (char& c : long_b) c = core::ascii_upper(c);
  std::string long_diff = long_b;
  long_diff[37] = 'X';  // in the byte-by-byte tail after two 16-byte blocks
  std::string block_diff = long_b;
  block_diff[20] = '@';  // '@' is one below 'A': must not fold to '`'
  const Case cases[] = {
      {"Total", "TOTAL", true},
      {"", "", true},
      {"Total", "Totals", false},
      {"[", "{", false},  // differ by 0x20 but are not letters
      {"@", "`", false},
      {"Straße", "STRAßE", true},
      {"é", "É", false},  // non-ASCII letters are compared exactly
      {long_a, long_b, true},
      {long_a, long_diff, false},
      {long_a, block_diff, false},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", true},
      {std::string(16, 'z') + "[", std::string(16, 'Z') + "{", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::eq_ignore_ascii_case(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(core::eq_ignore_ascii_case(c.b, c.a), c.equal) << c.b << " vs " << c.a;  // symmetric
  }
}

TEST(PositionIgnoreCase, FirstMatchingField) {
  const std::vector<std::string> fields = {"Region", "Sales", "region"};
  EXPECT_EQ(core::position_ignore_case(fields, "REGION"), 0u);
  EXPECT_EQ(core::position_ignore_case(fields, "sales"), 1u);
  EXPECT_EQ(core::position_ignore_case(fields, "Sale"), std::nullopt);
  EXPECT_EQ(core::position_ignore_case({}, "x"), std::nullopt);
}

}  // namespace

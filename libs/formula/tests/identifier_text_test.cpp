/*
 * Checks that each unsuitable character becomes one underscore, however many bytes it takes, while
 * letters, accented ones included, digits and dots stay.
 */
#include <gtest/gtest.h>

#include "formula/identifier_text.h"

namespace formula {
namespace {

TEST(IdentifierText, SanitizeIdentifierChars) {
  const std::pair<const char*, const char*> cases[] = {
      {"Q1 Sales-2024", "Q1_Sales_2024"},
      {"Total.Net", "Total.Net"},
      {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9__"},  // the euro sign is one character
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(sanitize_identifier_chars(in), out) << in;
}

}  // namespace
}  // namespace formula

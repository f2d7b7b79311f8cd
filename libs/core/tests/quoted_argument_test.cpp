/*
 * Checks that text over a character limit is cut to its start, followed by an ellipsis and the
 * full size in bytes.
 */
#include "core/quoted_argument.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

TEST(QuotedArgument, ShortTextWholeLongTextItsStartAndSize) {
  struct Case {
    std::string text;
    size_t chars;
    std::string quoted;
  };
  const std::string long_ascii(10'000'000, 'Q');
  // Ten two-byte characters: cut between characters, never inside one.
  std::string accents;
  // The limit counts characters but the size counts bytes: a limit of 3 keeps six bytes, and the
  // note says 20.
  for (int i = 0; i < 10; ++i) accents += "\xC3\xA9";
  const Case cases[] = {
      {"", 64, ""},
      {"A1", 64, "A1"},
      {std::string(64, 'x'), 64, std::string(64, 'x')},
      {std::string(65, 'x'), 64, std::string(64, 'x') + "\xE2\x80\xA6 (65 bytes)"},
      {long_ascii, 64, std::string(64, 'Q') + "\xE2\x80\xA6 (10000000 bytes)"},
      {accents, 3, "\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x80\xA6 (20 bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(quoted_argument(c.text, c.chars), c.quoted) << c.text.substr(0, 80);
  // Leaving out the limit must equal passing kQuotedArgumentChars.
  EXPECT_EQ(quoted_argument(long_ascii), quoted_argument(long_ascii, kQuotedArgumentChars));
}

}  // namespace
}  // namespace core

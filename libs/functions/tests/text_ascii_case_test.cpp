// UPPER and LOWER map ASCII text several bytes at a time: every byte, at
// every place in a word and in the short tail, must map as on its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "functions/registry.h"
#include "test_support.h"

namespace text_ascii_case_test {

using namespace functions::testing;
using core::Value;
using functions::FunctionArg;

char reference_case(char c, bool upper) {
  if (upper && c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (!upper && c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  return c;
}

Value call_case(const char* name, const std::string& text) {
  FakeContext context;
  std::vector<FunctionArg> args = {direct(txt(text))};
  return functions::invoke_checked(*functions::find_function(name), args, context);
}

TEST(TextAsciiCase, EveryByteAtEveryOffset) {
  for (bool upper : {true, false}) {
    const char* name = upper ? "UPPER" : "LOWER";
    for (int byte = 1; byte < 0x80; ++byte) {
      for (size_t length = 1; length <= 19; ++length) {
        for (size_t at = 0; at < length; ++at) {
          // Neighbours from both letter ranges, so a carry would show.
          std::string text(length, upper ? 'z' : 'Z');
          for (size_t k = 0; k < length; k += 2) text[k] = upper ? '`' : '@';
          text[at] = static_cast<char>(byte);
          std::string expected = text;
          for (char& c : expected) c = reference_case(c, upper);
          ASSERT_EQ(call_case(name, text), txt(expected))
              << name << " byte " << byte << " at " << at << "/" << length;
        }
      }
    }
  }
}

TEST(TextAsciiCase, RangeEdgesAndNonAscii) {
  EXPECT_EQ(call_case("UPPER", "@AZ[`az{~"), txt("@AZ[`AZ{~"));
  EXPECT_EQ(call_case("LOWER", "@AZ[`az{~"), txt("@az[`az{~"));
  EXPECT_EQ(call_case("UPPER", "abcdefgh é ijklmnop"), txt("ABCDEFGH É IJKLMNOP"));
  EXPECT_EQ(call_case("LOWER", ""), txt(""));
}

// Text past the last whole word is read as the text's last eight bytes, so a
// character outside ASCII only there, or a letter only there, must still count.
TEST(TextAsciiCase, TailPastTheLastWholeWord) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"UPPER", "ABCDEFGHé", "ABCDEFGHÉ"},
      {"UPPER", "ABCDEFGH12345é", "ABCDEFGH12345É"},
      {"LOWER", "abcdefghÉ", "abcdefghé"},
      {"UPPER", "ABCDEFGHz", "ABCDEFGHZ"},
      {"LOWER", "0123456789abcdefX", "0123456789abcdefx"},
      {"UPPER", "éabcdefgh", "ÉABCDEFGH"},
      {"UPPER", "1234567", "1234567"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(call_case(c.name, c.text), txt(c.expected)) << c.name << " " << c.text;
}

}  // namespace text_ascii_case_test

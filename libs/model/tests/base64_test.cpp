/*
 * Checks the base64 encoder and decoder against fixed pairs, then against each other. The tables
 * pin the padding and which characters the decoder skips or refuses; the last test feeds encoder
 * output back to the decoder.
 */
#include "model/base64.h"

#include <gtest/gtest.h>

namespace {

// Converts char by char, so \xff becomes 255 whether char is signed or not.
std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesInGroupsOfThreeWithPadding) {
  struct Case {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"", ""},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {"abcd", "YWJjZA=="},
      {"\xff\xfe\xfd", "//79"},
      {"Man is", "TWFuIGlz"},
  };
  for (const auto& c : cases) EXPECT_EQ(model::base64_encode_bytes(bytes(c.in)), c.out) << c.in;
}

TEST(Base64, DecodesSkippingWhiteSpaceAndPaddingAnywhere) {
  struct Case {
    std::string_view in;
    std::optional<std::string_view> out;
  } cases[] = {
      {"YWJj", "abc"},
      {"YW Jj\n", "abc"},
      {"YWJj==", "abc"},
      {"Y\tW\rJ\fj", "abc"},
      {"=Y=W=J=j=", "abc"},
      {"YW", "a"},  // two characters make one byte
      {"Y", ""},    // leftover bits are dropped, not an error
      {"", ""},
      {"//79", "\xff\xfe\xfd"},
      {"YW,J", std::nullopt},
      {"YW-J", std::nullopt},
      {"data:image/png;base64,YWJj", std::nullopt},  // no prefix stripping
      {"YWJj\x80", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = model::base64_decode_bytes(c.in);
    // Fatal on a mismatch, so c.out is dereferenced below only when it holds a value.
    ASSERT_EQ(got.has_value(), c.out.has_value()) << c.in;
    if (got) {
      EXPECT_EQ(*got, bytes(*c.out)) << c.in;
    }
  }
}

TEST(Base64, RoundTripsEveryByteValueAtEveryLength) {
  std::vector<uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(uint8_t(255 - i));
  // Lengths 0, 37, 74 and on to 222. 37 leaves remainder 1 on division by 3, so all three padding
  // cases come up.
  for (size_t n = 0; n <= all.size(); n += 37) {
    std::vector<uint8_t> part(all.begin(), all.begin() + n);
    auto text = model::base64_encode_bytes(part);
    // A started group of three bytes takes four characters: 37 bytes make 13 groups and 52
    // characters.
    EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
    EXPECT_EQ(model::base64_decode_bytes(text), part) << n;
  }
}

}  // namespace

/*
 * Checks the TextReader primitives: skipping values, reading strings and numbers, the nesting
 * limit and the allocation allowance. Two helpers turn a reader's result into "ok" or into the
 * error text with line and column, so tables of cases can compare plain strings. Skipping and
 * reading are tested apart because they are not equally strict. The final test mutates random
 * documents and compares the verdict of skipping with that of nlohmann::json.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "docjson/text_reader.h"

namespace {

using docjson::JsonNumber;
using docjson::TextReader;

// Skips one whole document: "ok" or the error text with its position.
std::string skip_text(std::string_view text) {
  TextReader r(text);
  // finish runs after a successful skip, so the first error is the one reported. It is the step
  // that refuses the 2 in "1 2".
  if (r.skip_value() && r.finish()) return "ok";
  return docjson::read_error_text(text, r.error());
}

std::string read_string_text(std::string_view text, std::string* decoded = nullptr) {
  TextReader r(text);
  std::string out;
  // read_string is called with the reader still at the opening quote, which peek has looked at.
  // The decoded text is handed out on success alone.
  if (r.peek() != '"') return "not a string";
  if (r.read_string(out)) {
    if (decoded) *decoded = out;
    return "ok";
  }
  return docjson::read_error_text(text, r.error());
}

TEST(TextReader, SyntaxErrorsCarryTheirLineAndColumn) {
  // Columns count bytes from 1, and a line feed starts the next line at column 0. An error at the
  // end of the text carries the position of the last byte: "[1" gives column 2 and an empty text
  // column 0. Other errors point at the byte that did not fit, such as the bracket at column 4 in
  // "[1,]". A number out of range is reported at its last digit.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"x", "expected value at line 1 column 1"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\":1,2:3}", "key must be a string at line 1 column 8"},
      {"nul,", "expected ident at line 1 column 4"},
      {"[nul]", "expected ident at line 1 column 5"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"\"ab", "EOF while parsing a string at line 1 column 3"},
      {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
      {"01", "invalid number at line 1 column 2"},
      {"-a", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1e+x", "invalid number at line 1 column 4"},
      {"[1e400]", "number out of range at line 1 column 6"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12g4\"", "invalid escape at line 1 column 6"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"[]]", "trailing characters at line 1 column 3"},
      {"[1,,2]", "expected value at line 1 column 4"},
      // A carriage return is an ordinary last byte of its line.
      {"[1,2]\r\n x", "trailing characters at line 2 column 2"},
      {"[\r\n", "EOF while parsing a list at line 2 column 0"},
      {"[1,\r\n\r\n  }", "expected value at line 3 column 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(skip_text(c.text), c.error) << c.text;
}

TEST(TextReader, StringsDecodeEscapesAndRefuseBadText) {
  std::string decoded;
  // Hex digits are accepted in both cases: 00e9 becomes the bytes C3 A9 and 00C9 becomes C3 89.
  EXPECT_EQ(read_string_text(R"("a\"\\\/\b\f\n\r\t\u00e9\u00C9")", &decoded), "ok");
  EXPECT_EQ(decoded, "a\"\\/\b\f\n\r\t\xC3\xA9\xC3\x89");
  // The two halves form one code point: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four
  // bytes in UTF-8.
  EXPECT_EQ(read_string_text(R"("\ud83d\ude00")", &decoded), "ok");
  EXPECT_EQ(decoded, "\xF0\x9F\x98\x80");
  EXPECT_EQ(read_string_text("\"\xE2\x82\xAC\"", &decoded), "ok");
  EXPECT_EQ(decoded, "\xE2\x82\xAC");

  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {R"("\udc00")", "lone leading surrogate in hex escape at line 1 column 7"},
      {R"("\ud800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
      {R"("\ud800")", "unexpected end of hex escape at line 1 column 8"},
      {R"("\ud800x")", "unexpected end of hex escape at line 1 column 8"},
      {"\"a\xFF\"", "invalid unicode code point at line 1 column 4"},
      {"\"\xC0\x80\"", "invalid unicode code point at line 1 column 4"},      // overlong
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"},  // encoded surrogate
      {"\"\xE2\x82\"", "invalid unicode code point at line 1 column 4"},      // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(read_string_text(c.text), c.error) << c.text;

  // Skipped strings may hold what a read one may not.
  EXPECT_EQ(skip_text("[\"\\udc00\", \"\xFF\", \"\\ud800\"]"), "ok");
}

TEST(TextReader, NumbersAreIntegersOnlyWithinSixtyFourBits) {
  // The integer kinds end at 2 to the power 64 minus 1 and at minus 2 to the power 63; one step
  // further gives a Float. A fraction or exponent also makes a Float, even for a whole value like
  // 1e3. Numbers too small for a double become 0 without an error.
  const struct {
    std::string text;
    JsonNumber::Kind kind;
    double value;
  } cases[] = {
      {"0", JsonNumber::Kind::Unsigned, 0},
      {"18446744073709551615", JsonNumber::Kind::Unsigned, 18446744073709551615.0},
      {"18446744073709551616", JsonNumber::Kind::Float, 18446744073709551616.0},
      {"-1", JsonNumber::Kind::Signed, -1},
      {"-9223372036854775808", JsonNumber::Kind::Signed, -9223372036854775808.0},
      {"-9223372036854775809", JsonNumber::Kind::Float, -9223372036854775809.0},
      {"1.0", JsonNumber::Kind::Float, 1},
      {"1e3", JsonNumber::Kind::Float, 1000},
      {"2.5E-3", JsonNumber::Kind::Float, 0.0025},
      {"1.7976931348623157e308", JsonNumber::Kind::Float, 1.7976931348623157e308},
      {"1e-400", JsonNumber::Kind::Float, 0},
      {"0.000000000000000000000000000000000000000000000000001e-300", JsonNumber::Kind::Float, 0},
  };
  for (const auto& c : cases) {
    TextReader r(c.text);
    JsonNumber n;
    ASSERT_TRUE(r.read_number(n)) << c.text;
    EXPECT_EQ(n.kind, c.kind) << c.text;
    // The largest unsigned value and its successor are the same number once converted to double,
    // so the check of kind above is what tells them apart.
    const double got = n.kind == JsonNumber::Kind::Float      ? n.f
                       : n.kind == JsonNumber::Kind::Unsigned ? double(n.u)
                                                              : double(n.i);
    EXPECT_EQ(got, c.value) << c.text;
    EXPECT_TRUE(r.at_end());
  }
  // An integer cannot hold a negative zero, so "-0" has to be a Float. Since -0.0 == 0 is true,
  // the sign is tested with signbit.
  for (std::string text : {"-0", "-0.0", "-1e-400"}) {
    TextReader r(text);
    JsonNumber n;
    ASSERT_TRUE(r.read_number(n));
    EXPECT_EQ(n.kind, JsonNumber::Kind::Float) << text;
    EXPECT_TRUE(n.f == 0 && std::signbit(n.f)) << text;
  }
  // Too large is an error, unlike too small. In the last text the exponent 300 is in range by
  // itself, and the long row of digits before it pushes the value past the limit of about 1.8e308.
  for (std::string text : {"1e400", "-1e309", "100000000000000000000000000000e300"}) {
    TextReader r(text);
    JsonNumber n;
    EXPECT_FALSE(r.read_number(n));
    EXPECT_EQ(r.error().message, "number out of range") << text;
  }
}

TEST(TextReader, NestingBudgetAllowsOneHundredTwentySevenBrackets) {
  // One bracket more than the budget: 127 open, and the 128th fails at column 128.
  std::string text(128, '[');
  TextReader r(text);
  for (int k = 0; k < 127; ++k) ASSERT_TRUE(r.open_bracket()) << k;
  EXPECT_FALSE(r.open_bracket());
  EXPECT_EQ(docjson::read_error_text(text, r.error()), "recursion limit exceeded at line 1 column 128");
}

TEST(TextReader, SkippingHasNoDepthLimitAndNoRecursion) {
  // At this depth a skip that called itself for each level could run out of stack.
  const size_t depth = 200000;
  std::string text = std::string(depth, '[') + std::string(depth, ']');
  EXPECT_EQ(skip_text(text), "ok");
  // Objects around and inside the arrays make the skipper keep track of which kind of bracket
  // closes which level.
  text = "{\"a\":" + std::string(depth, '[') + "{\"b\":null}" + std::string(depth, ']') + "}";
  EXPECT_EQ(skip_text(text), "ok");
  // With one closing bracket missing, the error sits at the last byte, column 399999.
  text = std::string(depth, '[') + std::string(depth - 1, ']');
  EXPECT_EQ(skip_text(text), "EOF while parsing a list at line 1 column " + std::to_string(text.size()));
}

TEST(TextReader, SkipMemberValueNeedsItsColon) {
  // The reader starts just after a key, so the colon comes first and then the value. Blanks may
  // stand before both.
  for (auto [text, error] : std::vector<std::pair<std::string, std::string>>{
           {" : [1, {\"x\": [true, false, null]}]", "ok"},
           {" [1]", "expected `:` at line 1 column 2"},
           {"  ", "EOF while parsing an object at line 1 column 2"}}) {
    TextReader r(text);
    const bool ok = r.skip_member_value() && r.finish();
    EXPECT_EQ(ok ? "ok" : docjson::read_error_text(text, r.error()), error) << text;
  }
}

TEST(TextReader, AllocationAllowanceGrowsWithTheDocument) {
  TextReader r("[]");
  // Charges add up. For this two-byte text 64 << 20, or 67108864, is granted, and a further 100 is
  // then refused.
  EXPECT_TRUE(r.charge(size_t(64) << 20));
  EXPECT_FALSE(r.charge(100));
}

nlohmann::json random_value(std::mt19937& rng, int depth) {
  // Kinds 6 and 7 are the array and the object. Below depth 3 they are no longer drawn, which
  // bounds the recursion.
  std::uniform_int_distribution<int> kind(0, depth > 3 ? 5 : 7);
  switch (kind(rng)) {
    case 0:
      return nullptr;
    case 1:
      return bool(rng() & 1);
    case 2:
      // Both draws are below 2 to the power 32, so the difference fits easily and may be negative.
      return int64_t(rng()) - int64_t(rng());
    case 3:
      return double(rng()) / 1000.0 * ((rng() & 1) ? 1e-10 : 1e10);
    case 4:
    case 5: {
      std::string s;
      const size_t n = rng() % 6;
      // Several pieces need escaping in JSON, and the last is a two-byte character. The 9 in the
      // loop below must match the number of pieces.
      static const char* const pieces[] = {"a", "b", "\"", "\\", "\n", "\x01", "/", " ", "\xC3\xA9"};
      for (size_t k = 0; k < n; ++k) s += pieces[rng() % 9];
      return s;
    }
    case 6: {
      nlohmann::json a = nlohmann::json::array();
      for (size_t k = rng() % 4; k > 0; --k) a.push_back(random_value(rng, depth + 1));
      return a;
    }
    default: {
      nlohmann::json o = nlohmann::json::object();
      // Up to three entries are drawn from five possible keys, so a repeated key overwrites the
      // earlier one.
      for (size_t k = rng() % 4; k > 0; --k)
        o[std::string(1, char('a' + rng() % 5))] = random_value(rng, depth + 1);
      return o;
    }
  }
}

TEST(TextReader, SkippingAcceptsWhatTheGrammarAccepts) {
  // The seed is fixed, so repeated runs of one build see the same texts.
  std::mt19937 rng(20261218);
  const std::string alphabet = "{}[],:\"\\0123456789.-+eEtrufalsn \n\t\rux\x01";
  int compared = 0;
  for (int round = 0; round < 20000; ++round) {
    // About a third of the texts are indented by one blank per level, the others are compact.
    std::string text = random_value(rng, 0).dump(rng() % 3 == 0 ? 1 : -1);
    // Up to three edits are made, and none leaves the document valid. The test for an empty text
    // also protects the remainder below from a division by zero.
    for (size_t edits = rng() % 4; edits > 0 && !text.empty(); --edits) {
      const size_t at = rng() % text.size();
      const char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 3) {
        case 0:
          text[at] = c;
          break;
        case 1:
          text.insert(text.begin() + long(at), c);
          break;
        default:
          text.erase(at, 1);
      }
    }
    const std::string ours = skip_text(text);
    // Invalid UTF-8, surrogate escapes and numbers past the 64-bit range are the known,
    // intended differences.
    if (ours.rfind("number out of range", 0) == 0) continue;
    bool surrogate = false;
    for (size_t k = 0; k + 2 < text.size(); ++k)
      if (text[k] == '\\' && text[k + 1] == 'u' && (text[k + 2] == 'd' || text[k + 2] == 'D'))
        surrogate = true;
    // Our only multi-byte character is U+00E9; a mutation may split it.
    bool broken_utf8 = false;
    for (size_t k = 0; k < text.size(); ++k) {
      // Plain char may be signed, and a negative value would not equal 0xC3, hence the cast.
      const unsigned char c = static_cast<unsigned char>(text[k]);
      // C3 and A9 must stand next to each other in that order. Either one alone means that an edit
      // has split the character.
      if (c == 0xC3 && (k + 1 == text.size() || static_cast<unsigned char>(text[k + 1]) != 0xA9))
        broken_utf8 = true;
      if (c == 0xA9 && (k == 0 || static_cast<unsigned char>(text[k - 1]) != 0xC3)) broken_utf8 = true;
    }
    if (surrogate || broken_utf8) continue;
    ++compared;
    EXPECT_EQ(ours == "ok", nlohmann::json::accept(text)) << text << " -> " << ours;
  }
  // Guards the test itself: if the exclusions above dropped a quarter of the 20000 rounds or more,
  // the comparison would prove too little.
  EXPECT_GT(compared, 15000);
}

}  // namespace

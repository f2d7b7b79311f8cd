#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "control/request_json.h"
#include "control/utf8_line.h"

namespace control {
namespace {

TEST(RequestJsonTest, FaultsNameTheirKind) {
  const std::pair<std::string, const char*> cases[] = {
      {R"({"a":)", "EOF while parsing an object"},
      {"[1,", "EOF while parsing a list"},
      {"", "EOF while parsing a value"},
      {"{} x", "trailing characters"},
      {"[1,]", "trailing comma"},
      {R"({"a":1 , })", "trailing comma"},
      {"{1:2}", "key must be a string"},
      {"[,]", "expected value"},
  };
  for (const auto& [text, prefix] : cases) {
    auto parsed = parse_request_json(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_TRUE(parsed.error().starts_with(prefix)) << text << " → " << parsed.error();
    EXPECT_NE(parsed.error().find(" at line 1 column "), std::string::npos) << parsed.error();
  }
}

TEST(RequestJsonTest, NestingStopsAt127Levels) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(parse_request_json(nested(127)).ok());
  auto deep = parse_request_json(nested(128));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error(), "recursion limit exceeded at line 1 column 128");
  // A million levels is refused without walking them on the stack.
  EXPECT_FALSE(parse_request_json(nested(1000000)).ok());
  // Brackets inside strings are not nesting.
  EXPECT_TRUE(parse_request_json("\"" + std::string(500, '[') + "\"").ok());
}

TEST(RequestJsonTest, LastDuplicateKeyWinsAndKeysSort) {
  auto parsed = parse_request_json(R"( {"b":1,"a":2,"b":3} )");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->dump(), R"({"a":2,"b":3})");
}

TEST(Utf8LineTest, StrictValidationAndUnicodeBlank) {
  EXPECT_TRUE(is_valid_utf8("abc \xC3\xA9 \xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(is_valid_utf8("\xFF"));
  EXPECT_FALSE(is_valid_utf8("\xE2\x82"));  // cut short
  EXPECT_TRUE(is_blank_text(""));
  EXPECT_TRUE(is_blank_text(" \t\r"));
  EXPECT_TRUE(is_blank_text("\xE3\x80\x80\xC2\xA0"));  // ideographic and no-break spaces
  EXPECT_FALSE(is_blank_text(" x "));
}

}  // namespace
}  // namespace control

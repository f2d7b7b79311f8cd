/*
 * Checks the small JSON form used for recovery metadata: one flat object whose values are strings
 * or unsigned 64-bit numbers. The writer's output must read back to the same bytes. The reader
 * refuses other value types but is lenient in a few places, and those are fixed here too.
 */
#include "desktop/recovery_meta.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(RecoveryMetaTest, WritesEscapesAndReadsBack) {
  std::string tricky = "a\"b\\c\td\ne\rf\x1b g/\x7f \xC3\xA9";
  std::string text = write_flat_json_object({{"name", tricky},
                                             {"original", "untitled"},
                                             {"time", uint64_t{0}},
                                             {"appVersion", "1.6.19"},
                                             {"file", "3.xlsx"}});
  EXPECT_EQ(
      text,
      "{\"name\":\"a\\\"b\\\\c\\td\\ne\\rf\\u001b g/\x7f \xC3\xA9\",\"original\":\"untitled\",\"time\":0,"
      "\"appVersion\":\"1.6.19\",\"file\":\"3.xlsx\"}");
  auto back = parse_flat_json_object(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::get<std::string>(back->at("name")), tricky);
  EXPECT_EQ(std::get<uint64_t>(back->at("time")), 0u);
}

// A file name is bytes, and the reader knows no "\b" or "\f": what is
// written must read back to the same bytes.
TEST(RecoveryMetaTest, NamesReadBackByteForByte) {
  // The second and third names are not valid UTF-8, so neither side may replace or reject such
  // bytes.
  const std::string names[] = {"back\bspace\fform", "latin1 caf\xE9.xlsx", "cut \xE2\x82", "\x01\x7f"};
  for (const std::string& name : names) {
    auto back = parse_flat_json_object(write_flat_json_object({{"name", name}}));
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(std::get<std::string>(back->at("name")), name);
  }
}

TEST(RecoveryMetaTest, StrictReading) {
  const char* absent[] = {
      " {}",
      "\xEF\xBB\xBF{}",
      R"({"a":1,})",
      R"({"a":true})",
      R"({"a":false})",
      R"({"a":null})",
      R"({"a":-1})",
      R"({"a":1.5})",
      R"({"a":1e3})",
      R"({"a":{}})",
      R"({"a":[]})",
      R"({"a":18446744073709551616})",
      R"({"a":"\uD800"})",
      R"({"a":"\u-041"})",
      R"({"a":"x)",
      R"({"a" 1})",
      R"({"a":1)",
      "",
      "{",
  };
  for (const char* text : absent) EXPECT_FALSE(parse_flat_json_object(text)) << text;
  auto big = parse_flat_json_object(R"({"a":18446744073709551615})");
  ASSERT_TRUE(big);
  EXPECT_EQ(std::get<uint64_t>(big->at("a")), UINT64_MAX);
  auto loose =
      parse_flat_json_object("{ \"a\" :\t\"\\b\\/\\u+041\" , \"a\":\"last\",\"b\":\"\\u00e9\"}\r\n trailing");
  ASSERT_TRUE(loose);
  EXPECT_EQ(std::get<std::string>(loose->at("a")), "last");
  EXPECT_EQ(std::get<std::string>(loose->at("b")), "\xC3\xA9");
  size_t pos = 0;
  EXPECT_EQ(parse_json_string(R"("\b\/\u+041")", pos), "b/A");
  EXPECT_TRUE(parse_flat_json_object("{}"));
  // These bytes are U+3000, the ideographic space, so blanks beyond ASCII are skipped as well.
  EXPECT_TRUE(parse_flat_json_object("{\xE3\x80\x80}"));
}

}  // namespace
}  // namespace desktop

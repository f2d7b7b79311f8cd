/*
 * Checks that reply text equals the compact dump of a JSON value, except that invalid UTF-8 is
 * replaced where the dump would throw.
 */
#include "core/reply_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace core {
namespace {

TEST(ReplyText, SameTextAsCompactDump) {
  const nlohmann::json values[] = {
      nullptr,
      true,
      -12,
      18446744073709551615ull,
      -1.2345678901234567e-308,
      0.30000000000000004,
      "tab\there \"quoted\" \x01 é",
      nlohmann::json::array(),
      nlohmann::json::object(),
      {{"range", "A1:B2"}, {"values", {{1, nullptr}, {"x", false}}}, {"nested", {{"k\n", {1.5, -0.0}}}}},
  };
  for (const nlohmann::json& value : values) EXPECT_EQ(reply_text(value), value.dump()) << value.dump();
}

TEST(ReplyText, InvalidUtf8IsReplacedNotThrown) {
  const nlohmann::json value = {{"text", std::string("ok\xff\xfe end")}};
  // Proves that the input really is one the plain dump rejects.
  EXPECT_THROW((void)value.dump(), nlohmann::json::type_error);
  std::string text;
  ASSERT_NO_THROW(text = reply_text(value));
  // Each of the two invalid bytes becomes its own U+FFFD, three bytes in UTF-8, and the text
  // around them is kept.
  EXPECT_EQ(text, "{\"text\":\"ok\xEF\xBF\xBD\xEF\xBF\xBD end\"}");
  EXPECT_EQ(nlohmann::json::parse(text)["text"], "ok\uFFFD\uFFFD end");
}

}  // namespace
}  // namespace core

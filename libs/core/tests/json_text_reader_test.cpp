/*
 * Holds the JSON text reader to returning a value or an error and never throwing. Hand-written
 * inputs fix the wording and position of errors and the values that must still parse. A last test
 * replays a directory of stored inputs through the reader and then through the value, array and
 * range readers.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include <gtest/gtest.h>

#include "core/value_json.h"

namespace {

struct BadJsonCase {
  const char* text;
  const char* error;
};

TEST(JsonTextReader, NumbersBeyondDoubleRangeAreParseErrorsWithPosition) {
  const BadJsonCase cases[] = {
      {"8E946", "parse error at line 1, column 5: number overflow parsing '8E946'"},
      {"-1e400", "parse error at line 1, column 6: number overflow parsing '-1e400'"},
      {"{\"x\":-1e400}", "parse error at line 1, column 11: number overflow parsing '-1e400'"},
      {"[1,\n 2,\n 3e309]", "parse error at line 3, column 6: number overflow parsing '3e309'"},
  };
  for (const BadJsonCase& c : cases) {
    auto parsed = core::parse_json_text(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error(), c.error) << c.text;
  }
}

TEST(JsonTextReader, SyntaxErrorsKeepTheirPositionAndNothingElseChanges) {
  auto broken = core::parse_json_text("{\"a\": }");
  ASSERT_FALSE(broken.ok());
  EXPECT_TRUE(broken.error().starts_with("parse error at line 1, column 7: syntax error")) << broken.error();
  EXPECT_FALSE(core::parse_json_text("1 2").ok());
  EXPECT_FALSE(core::parse_json_text("").ok());

  // Only overflow is an error. 1e-400 is too small for a double and becomes 0, and the largest
  // finite double still parses.
  auto tiny = core::parse_json_text("[1e-400, 1.7976931348623157e308, -0]");
  ASSERT_TRUE(tiny.ok()) << tiny.error();
  EXPECT_EQ((*tiny)[0].get<double>(), 0.0);
  EXPECT_EQ((*tiny)[1].get<double>(), 1.7976931348623157e308);
  auto object = core::parse_json_text("{\"a\":[true,null,\"x\"]}");
  ASSERT_TRUE(object.ok());
  EXPECT_EQ(*object, nlohmann::json::parse("{\"a\":[true,null,\"x\"]}"));
}

// Inputs found by fuzzing the reader: each must end in a value or an error,
// never an exception, and a value must survive the value reader the same way.
TEST(JsonTextReader, FuzzReproducersNeverThrow) {
  const std::filesystem::path dir = std::filesystem::path(VARNELL_SOURCE_DIR) / "../shared/fuzz/json-values";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no reproducers at " << dir;
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Binary mode keeps newline translation from altering the stored bytes.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ++files;
    EXPECT_NO_THROW({
      auto parsed = core::parse_json_text(text);
      if (parsed) {
        (void)core::value_deserialize(*parsed);
        (void)core::array_deserialize(*parsed);
        (void)core::range_ref_deserialize(*parsed);
      }
    }) << entry.path();
  }
  // An existing but empty directory would otherwise pass without testing anything.
  EXPECT_GT(files, 0u);
}

}  // namespace

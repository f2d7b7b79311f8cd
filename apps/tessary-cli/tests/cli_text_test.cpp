/*
 * These tests pin the text forms of JSON values, doubles and CSV fields, using exact string
 * comparison except for extreme doubles, which must survive a round trip through `strtod`.
 */
#include "cli_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace cli {
namespace {

TEST(ValueText, ConsoleTextOfEachKind) {
  struct Case {
    nlohmann::json value;
    std::string text;
  };
  // Nested arrays become tab-separated rows, and null is an empty cell, so `[3, null]` ends in a
  // tab; a flat array gives one line per element. Doubles near 1.2e17 lie 16 apart, hence the
  // final 680.
  const Case cases[] = {
      {nullptr, ""},
      {true, "TRUE"},
      {false, "FALSE"},
      {3, "3"},
      {-0.0, "0"},
      {-42.0, "-42"},
      {0.30000000000000004, "0.30000000000000004"},
      {1e15, "1000000000000000"},
      {123456789012345678.0, "123456789012345680"},
      {1.5e-7, "0.00000015"},
      {-2.5, "-2.5"},
      {1e21, "1000000000000000000000"},
      {"text", "text"},
      {{{"error", "#DIV/0!"}}, "#DIV/0!"},
      {{{"other", 1}}, "{\"other\":1}"},
      {{{1, 2}, {3, nullptr}}, "1\t2\n3\t"},
      {{1, "a"}, "1\na"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_text(c.value), c.text) << c.value.dump();
}

TEST(PlainNumberText, ReadsBackWithoutExponent) {
  // The ends of the double range need the longest digit strings. The last literal, 2^53 + 1, is
  // already rounded to 2^53 when compiled.
  for (double x : {5e-324, 1.7976931348623157e308, 123.456, -0.001, 9007199254740993.0}) {
    const std::string text = plain_number_text(x);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), x) << text;
  }
}

TEST(CsvEscape, QuotesOnlyWhenNeeded) {
  struct Case {
    std::string text;
    std::string field;
  };
  const Case cases[] = {
      {"plain", "plain"}, {"", ""},           {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},   {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""}, {"semi;colon", "semi;colon"},
  };
  for (const Case& c : cases) EXPECT_EQ(csv_escape(c.text, ','), c.field) << c.text;
}

}  // namespace
}  // namespace cli

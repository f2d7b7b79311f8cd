/*
 * Checks the scenario reader on single records and on whole lists, using literal JSON with exact
 * expected errors, and checks that written lists read back equal. Both helpers reduce a read to
 * one string, "ok" or the error text, so accepted and refused inputs can share a table. Columns
 * count from 1 within a line, and column 0 means the error lies before the first character.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "docjson/scenario_reader.h"
#include "docjson/scenario_text.h"

namespace {

using docjson::Scenario;
using nlohmann::json;

// "ok" and the scenario read, or the error text with its position.
std::string read_one(std::string_view text, Scenario& out) {
  docjson::TextReader r(text);
  // The finish step runs only after the record was read, so an error from the record itself is the
  // one reported.
  if (docjson::scenario_deserialize(r, out) && r.finish()) return "ok";
  return docjson::read_error_text(text, r.error());
}

std::string list_error(std::string_view text) {
  const auto list = docjson::scenario_list_from_json(text);
  return list ? "ok" : list.error();
}

}  // namespace

TEST(ScenarioReader, RecordFormsDefaultsAndErrors) {
  struct Case {
    std::string text;
    std::string expected;  // "ok" or the error text
    Scenario scenario;     // when read
  };
  // The empty comment is also what a record without that field must read as; the first case leaves
  // it out and expects this value.
  const Scenario plain{"Best", "Sheet1", "B1,B2", {json(1), json("x")}, ""};
  Scenario commented = plain;
  commented.comment = "why";
  // Objects may list fields in any order, and an unknown key such as author is skipped with its
  // nested value. Arrays go by position and may drop only the trailing comment, yet the length
  // error still says 5 elements. A comment may be absent but not null. A missing field is reported
  // at the closing brace, as in column 51, while a duplicate is reported at the end of the second
  // key, before its value is read.
  const std::vector<Case> cases = {
      {R"({"name":"Best","sheet":"Sheet1","changing":"B1,B2","values":[1,"x"]})", "ok", plain},
      {R"({"comment":"why","values":[1,"x"],"changing":"B1,B2","sheet":"Sheet1","name":"Best"})", "ok",
       commented},
      {R"({"name":"Best","author":{"a":[1,{"b":null}]},"sheet":"Sheet1","changing":"B1,B2","values":[1,"x"]})",
       "ok", plain},
      {R"(["Best","Sheet1","B1,B2",[1,"x"]])", "ok", plain},
      {R"(["Best","Sheet1","B1,B2",[1,"x"],"why"])", "ok", commented},
      {R"({"name":"Best","sheet":"Sheet1","changing":"B1,B2"})",
       "missing field `values` at line 1 column 51",
       {}},
      {R"({"values": []})", "missing field `name` at line 1 column 14", {}},
      {R"({"sheet":"S","changing":"A1","values":[],"name":"n","name":"m"})",
       "duplicate field `name` at line 1 column 58",
       {}},
      {R"({"name":"n","sheet":"S","changing":"A1","values":[],"comment":null})",
       "invalid type: null, expected a string at line 1 column 66",
       {}},
      {R"({"name":7,"sheet":"S","changing":"A1","values":[]})",
       "invalid type: integer `7`, expected a string at line 1 column 9",
       {}},
      {R"({"name":"n","sheet":"S","changing":"A1","values":{"a":1}})",
       "invalid type: map, expected a sequence at line 1 column 49",
       {}},
      {R"(["n","S","A1"])",
       "invalid length 3, expected struct Scenario with 5 elements at line 1 column 14",
       {}},
      {R"([])", "invalid length 0, expected struct Scenario with 5 elements at line 1 column 2", {}},
      {R"(["n","S","A1",[],"c","extra"])", "trailing characters at line 1 column 22", {}},
      {R"("Best")", "invalid type: string \"Best\", expected struct Scenario at line 1 column 6", {}},
      {"", "EOF while parsing a value at line 1 column 0", {}},
      {R"({"name":"n","sheet":"S","changing":"A1","values":[1,)",
       "EOF while parsing a value at line 1 column 52",
       {}},
  };
  for (const Case& c : cases) {
    // A new record for each case keeps a comment read earlier from hiding a missing default.
    Scenario read;
    EXPECT_EQ(read_one(c.text, read), c.expected) << c.text;
    if (c.expected == "ok") {
      EXPECT_EQ(read, c.scenario) << c.text;
    }
  }
}

TEST(ScenarioReader, ValuesKeepEveryJsonKind) {
  Scenario read;
  const std::string text =
      R"({"name":"n","sheet":"S","changing":"A1:A6","values":[1, "x", true, null, [2], {"a": 1}, -3, 2.5]})";
  ASSERT_EQ(read_one(text, read), "ok");
  ASSERT_EQ(read.values.size(), 8u);
  EXPECT_EQ(json(read.values), json::parse(R"([1, "x", true, null, [2], {"a": 1}, -3, 2.5])"));
  // Equality in nlohmann::json compares numbers by value, so 1 and 1.0 are equal; the kind of each
  // number has to be checked separately.
  EXPECT_TRUE(read.values[0].is_number_integer());
  EXPECT_TRUE(read.values[6].is_number_integer());
  EXPECT_TRUE(read.values[7].is_number_float());
  EXPECT_TRUE(read.values[5].is_object());
}

TEST(ScenarioReader, ListTextMustBeOneSequence) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"[]", "ok"},
      {" [ ] \n", "ok"},
      {R"({"name":"n","sheet":"S","changing":"A1","values":[]})",
       "invalid type: map, expected a sequence at line 1 column 0"},
      {"[] x", "trailing characters at line 1 column 4"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"[[\"n\",\"S\",\"A1\",[]],\n [\"n\",\"S\"]]",
       "invalid length 2, expected struct Scenario with 5 elements at line 2 column 10"},
      {"[[\"n\",\"S\",\"A1\",[]] [1]]", "expected `,` or `]` at line 1 column 20"},
  };
  for (const Case& c : cases) EXPECT_EQ(list_error(c.text), c.expected) << c.text;
}

TEST(ScenarioReader, WrittenListReadsBackEqual) {
  // The values cover escapes, a non-ASCII letter, nested empty arrays, an integer too large for a
  // signed 64-bit type, and a record with nothing but empty fields.
  const std::vector<Scenario> scenarios = {
      {"Best case", "Sheet1", "B1,B2", {json(1.5), json("high")}, ""},
      {"say \"x\"\\ \u00e9",
       "S\t2",
       "A1:A3",
       {json::parse(R"([1, {"k": null, "deep": [[[]]]}])"), json(true), json(-10), json(nullptr),
        json(18446744073709551615ull), json(0.1)},
       "line\nbreak"},
      {"", "", "", {}, ""},
  };
  std::string text;
  docjson::serialize_scenario_list(text, scenarios);
  const auto read = docjson::scenario_list_from_json(text);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, scenarios);
  // Writing the result again compares the texts too, which can reveal a changed number kind that
  // json equality lets pass.
  std::string again;
  docjson::serialize_scenario_list(again, *read);
  EXPECT_EQ(again, text);
}

TEST(ScenarioReader, NestingBudgetHoldsInsideValues) {
  auto nested = [](int depth) {
    // The list and the record take two brackets of the budget.
    return R"([{"name":"n","sheet":"S","changing":"A1","values":)" + std::string(depth, '[') +
           std::string(depth, ']') + "}]";
  };
  // With the two outer brackets, 125 makes 127 open levels and is accepted, while 126 makes 128
  // and is refused.
  EXPECT_EQ(list_error(nested(125)), "ok");
  // A match at position 0 means the message starts with this text; the column after it is left
  // open.
  EXPECT_EQ(list_error(nested(126)).rfind("recursion limit exceeded at line 1 column ", 0), 0u)
      << list_error(nested(126));
}

/*
 * Fixes the exact text of a written scenario list: no blanks between tokens, a set field order,
 * and a comment field that is written even when empty. The text is then parsed with nlohmann::json
 * to confirm that the escapes decode to the original strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "docjson/scenario_text.h"

namespace {

std::string list_text(const std::vector<docjson::Scenario>& scenarios) {
  std::string out;
  docjson::serialize_scenario_list(out, scenarios);
  return out;
}

bool has_white_space_outside_strings(const std::string& text) {
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // An escape takes two characters, so both are skipped. In the name ending \"x\"\\" the
      // escaped quotes do not end the string, and the last quote, after an escaped backslash,
      // does.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      return true;
    }
  }
  return false;
}

}  // namespace

TEST(ScenarioText, CompactListForms) {
  EXPECT_EQ(list_text({}), "[]");
  docjson::Scenario best{"Best case", "Sheet1", "B1,B2", {nlohmann::json(1.5), nlohmann::json("high")}, ""};
  docjson::Scenario odd{
      "say \"x\"\\",
      "S\t2",
      "A1",
      {nlohmann::json::parse(R"([1, {"k": null}])"), nlohmann::json(true), nlohmann::json(10)},
      "line\nbreak"};
  const std::string text = list_text({best, odd});
  EXPECT_EQ(
      text,
      R"([{"name":"Best case","sheet":"Sheet1","changing":"B1,B2","values":[1.5,"high"],"comment":""},)"
      R"({"name":"say \"x\"\\","sheet":"S\t2","changing":"A1","values":[[1,{"k":null}],true,10],"comment":"line\nbreak"}])");
  EXPECT_FALSE(has_white_space_outside_strings(text));
  const nlohmann::json parsed = nlohmann::json::parse(text);
  EXPECT_EQ(parsed[1]["name"], "say \"x\"\\");
  EXPECT_EQ(parsed[1]["values"][0], nlohmann::json::parse(R"([1, {"k": null}])"));
}

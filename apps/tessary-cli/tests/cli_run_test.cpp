/*
 * Table-driven checks pin how one console line becomes a command id with JSON params. The result
 * has two layers: the outer holds a value or an error text, and the inner is empty when the line
 * asks for nothing. Accepted lines are compared in full, rejected ones only by how the error
 * begins.
 */
#include "cli_run.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(CliParseCommandLine, FormsOfOneCommand) {
  struct Case {
    std::string line;
    std::optional<std::string> id;  // none: no command
    // Left null in rows without an id, where the loop moves on before comparing it; a command
    // given no params yields an empty object instead.
    nlohmann::json params;
  };
  const Case cases[] = {
      {"", std::nullopt, nullptr},
      {"   \t", std::nullopt, nullptr},
      {"# a comment", std::nullopt, nullptr},
      {"  // another", std::nullopt, nullptr},
      {"edit.undo", "edit.undo", nlohmann::json::object()},
      {"edit.undo=", "edit.undo", nlohmann::json::object()},
      {"sheet.rename={\"name\":\"Data\"}", "sheet.rename", {{"name", "Data"}}},
      {"sheet.rename {\"name\":\"Data\"}", "sheet.rename", {{"name", "Data"}}},
      {"sheet.rename\t [1, 2] ", "sheet.rename", {1, 2}},
      {"x=3", "x", 3},
      {"{\"command\":\"a.b\",\"params\":{\"k\":1}}", "a.b", {{"k", 1}}},
      {"{\"id\":\"a.b\"}", "a.b", nlohmann::json::object()},
      {"\u00a0edit.redo\u2003", "edit.redo", nlohmann::json::object()},
  };
  for (const Case& c : cases) {
    auto parsed = cli_parse_command_line(c.line);
    ASSERT_TRUE(parsed) << c.line << ": " << parsed.error();
    if (!c.id) {
      EXPECT_FALSE(*parsed) << c.line;
      continue;
    }
    ASSERT_TRUE(*parsed) << c.line;
    EXPECT_EQ((*parsed)->id, *c.id) << c.line;
    EXPECT_EQ((*parsed)->params, c.params) << c.line;
  }
}

TEST(CliParseCommandLine, Errors) {
  struct Case {
    std::string line;
    std::string prefix;
  };
  // A `command` that is not a string fails even beside a usable `id`, and a space before `=` makes
  // the params unreadable.
  const Case cases[] = {
      {"{\"command\": 3, \"id\": \"a.b\"}", "JSON command needs a `command` field"},
      {"{\"params\": {}}", "JSON command needs a `command` field"},
      {"{not json", "bad JSON: "},
      {"sheet.rename = {\"name\":\"x\"}", "sheet.rename: bad JSON params: "},
      {"cell.set={oops}", "cell.set: bad JSON params: "},
  };
  for (const Case& c : cases) {
    auto parsed = cli_parse_command_line(c.line);
    ASSERT_FALSE(parsed) << c.line;
    EXPECT_TRUE(parsed.error().starts_with(c.prefix)) << c.line << ": " << parsed.error();
  }
}

}  // namespace
}  // namespace cli

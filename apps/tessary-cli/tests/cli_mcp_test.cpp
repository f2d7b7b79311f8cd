#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_process_run.h"

namespace {

using cli_test::run_cli;
using cli_test::shell_quote;
using Json = nlohmann::json;
namespace fs = std::filesystem;

std::string input_file(const std::string& name, const std::string& text) {
  fs::path path = fs::path(::testing::TempDir()) / (name + std::to_string(::getpid()) + ".jsonl");
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

std::vector<Json> reply_lines(const std::string& out) {
  std::vector<Json> replies;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) replies.push_back(Json::parse(line));
  return replies;
}

TEST(CliMcp, ServesASampleUntilTheInputEnds) {
  fs::path saved = fs::path(::testing::TempDir()) / ("mcp_saved_" + std::to_string(::getpid()) + ".xlsx");
  fs::remove(saved);
  std::string input =
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})"
      "\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
      "\n"
      "\xFF\n"
      R"({"id":2,"method":"tools/call","params":{"name":"set_cell","arguments":{"cell":"Z1","input":"=6*7"}}})"
      "\n"
      R"({"id":3,"method":"tools/call","params":{"name":"get_cell","arguments":{"cell":"Z1"}}})"
      "\n"
      R"({"id":4,"method":"tools/call","params":{"name":"save_workbook","arguments":{"path":")" +
      saved.string() +
      R"("}}})"
      "\n"
      R"({"id":5,"method":"tools/call","params":{"name":"get_cell","arguments":{}}})";  // no final line feed
  auto run = run_cli({"mcp", "--sample", "sales"}, " <" + shell_quote(input_file("mcp_in", input)));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "Varnell-cli: MCP server on stdio (headless (in-process engine, no window))\n");
  auto replies = reply_lines(run.out);
  ASSERT_EQ(replies.size(), 6u) << run.out;
  EXPECT_EQ(replies[0]["result"]["protocolVersion"], "2024-11-05");
  EXPECT_EQ(replies[1]["error"]["message"], "message is not valid UTF-8");
  EXPECT_EQ(replies[2]["result"]["isError"], false);
  std::string cell = replies[3]["result"]["content"][0]["text"];
  EXPECT_EQ(Json::parse(cell)["value"], 42);
  EXPECT_EQ(replies[4]["result"]["isError"], false) << replies[4].dump();
  EXPECT_TRUE(fs::exists(saved));
  EXPECT_EQ(replies[5]["error"]["code"], -32602);
  auto info = run_cli({"info", saved.string()});
  EXPECT_EQ(info.status, 0) << info.err;
  fs::remove(saved);
}

TEST(CliMcp, OpensAFileOrStartsBlank) {
  auto blank = run_cli({"mcp"}, " </dev/null");
  EXPECT_EQ(blank.status, 0);
  EXPECT_EQ(blank.out, "");
  auto missing = run_cli({"mcp", "--in", "/nonexistent/book.xlsx", "--sample", "sales"}, " </dev/null");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("book.xlsx"), std::string::npos) << missing.err;
}

TEST(CliMcp, FailureTexts) {
  struct Case {
    std::vector<std::string> args;
    std::string err_start;
  };
  const Case cases[] = {
      {{"mcp", "extra"}, "Varnell-cli: unexpected argument `extra`"},
      {{"mcp", "--sample", "nope"}, "Varnell-cli: invalid parameters for `file.new`"},
      {{"mcp", "--connect", "1"}, "Varnell-cli: no Varnell window is running for this user ("},
      {{"send"}, "Varnell-cli: missing <port>\nusage:"},
      {{"send", "1"}, "Varnell-cli: missing <method>\nusage:"},
      {{"send", "1", "ping", "{x"}, "Varnell-cli: bad JSON params: "},
      {{"send", "1", "ping", "{}", "more"}, "Varnell-cli: unexpected argument `more`"},
      {{"send", "1", "ping"}, "Varnell-cli: no Varnell window is running for this user ("},
      {{"send", "8.8.8.8:53", "ping"},
       "Varnell-cli: cannot connect to the Varnell app at 8.8.8.8:53: the control "
       "channel is local only"},
  };
  for (const Case& c : cases) {
    auto run = run_cli(c.args, " </dev/null");
    EXPECT_EQ(run.status, 1) << c.args.back();
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with(c.err_start)) << run.err;
  }
}

}  // namespace

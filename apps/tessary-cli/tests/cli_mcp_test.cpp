#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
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

// A client over pipes that, like common MCP SDKs, gives up on any line
// longer than 10 MiB and closes the session.
class PipeClient {
 public:
  static constexpr size_t kMaxLineBytes = 10 * 1024 * 1024;

  explicit PipeClient(const std::vector<std::string>& args) {
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_child[0], STDIN_FILENO);
      ::dup2(from_child[1], STDOUT_FILENO);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1], null}) ::close(fd);
      std::vector<char*> argv{const_cast<char*>(TESSARY_CLI_PATH)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(TESSARY_CLI_PATH, argv.data());
      ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    in_ = to_child[1];
    out_ = from_child[0];
  }
  ~PipeClient() {
    close_input();
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // The reply to one request, or none once the session is over: the server
  // closed its output, or it sent a line this client refuses.
  std::optional<Json> call(Json request) {
    request["jsonrpc"] = "2.0";
    request["id"] = ++id_;
    const std::string line = request.dump() + "\n";
    if (::write(in_, line.data(), line.size()) != ssize_t(line.size())) return std::nullopt;
    std::optional<std::string> reply = read_line();
    if (!reply) return std::nullopt;
    longest_line = std::max(longest_line, reply->size());
    return Json::parse(*reply);
  }

  std::optional<Json> tool(std::string_view name, Json arguments) {
    return call(
        Json{{"method", "tools/call"}, {"params", {{"name", name}, {"arguments", std::move(arguments)}}}});
  }

  void close_input() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
  }
  int wait_exit() {
    close_input();
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  size_t longest_line = 0;

 private:
  std::optional<std::string> read_line() {
    for (;;) {
      if (size_t newline = buffer_.find('\n'); newline != std::string::npos) {
        std::string line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return line;
      }
      if (buffer_.size() > kMaxLineBytes) {
        refused = true;
        return std::nullopt;
      }
      char chunk[65536];
      const ssize_t got = ::read(out_, chunk, sizeof chunk);
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, size_t(got));
    }
  }

 public:
  bool refused = false;

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int id_ = 0;
  std::string buffer_;
};

Json tool_answer(const std::optional<Json>& reply) {
  if (!reply || !reply->contains("result")) return Json();
  const Json& result = (*reply)["result"];
  EXPECT_EQ(result["isError"], false) << result.dump().substr(0, 500);
  return Json::parse(result["content"][0]["text"].get<std::string>());
}

// An agent reads a sheet of 1,000,000 cells whole: the answers come in parts
// that any client reads, and the session and its workbook live on.
TEST(CliMcp, ABigReadComesInPartsAndKeepsTheSession) {
  PipeClient client({"mcp"});
  ASSERT_TRUE(client.call(Json{{"method", "initialize"}, {"params", {{"protocolVersion", "2025-06-18"}}}}));
  tool_answer(client.tool(
      "execute_command",
      {{"command", "range.fill"}, {"params", {{"range", "A1:J100000"}, {"input", "=ROW()*10+COLUMN()"}}}}));

  Json arguments = {{"range", "A1:J100000"}};
  size_t rows = 0, parts = 0;
  for (;;) {
    std::optional<Json> reply = client.tool("read_range", arguments);
    ASSERT_TRUE(reply) << "session ended after " << parts << " parts (line refused: " << client.refused
                       << ")";
    const Json answer = tool_answer(reply);
    ASSERT_TRUE(answer.is_object());
    ++parts;
    for (const Json& row : answer["values"]) {
      ++rows;
      ASSERT_EQ(row.size(), 10u);
      ASSERT_EQ(row[0], double(rows * 10 + 1)) << "row " << rows;
      ASSERT_EQ(row[9], double(rows * 10 + 10)) << "row " << rows;
    }
    if (!answer.contains("next")) break;
    arguments = answer["next"];
    ASSERT_LT(parts, 100u);
  }
  EXPECT_EQ(rows, 100'000u);
  EXPECT_GT(parts, 1u);
  EXPECT_LE(client.longest_line, 2'000'000u);

  const Json cell = tool_answer(client.tool("get_cell", {{"cell", "J100000"}}));
  EXPECT_EQ(cell["value"], 1'000'010.0);
  fs::path saved = fs::path(::testing::TempDir()) / ("mcp_big_" + std::to_string(::getpid()) + ".xlsx");
  tool_answer(client.tool("save_workbook", {{"path", saved.string()}}));
  EXPECT_TRUE(fs::exists(saved));
  fs::remove(saved);
  EXPECT_EQ(client.wait_exit(), 0);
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

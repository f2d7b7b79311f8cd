/*
 * Runs the command line tool as a child process and checks its MCP server by the JSON lines that
 * go in and come out. A test either hands run_cli a prepared input file and looks at the finished
 * run, or holds a live session with PipeClient, where a request waits for its reply before the
 * next one goes out. A live session starts with `initialize`; after that tool_answer and
 * tool_error unwrap the replies of calls that should succeed or be refused. Temporary names carry
 * the process id, so test processes running side by side do not share files. The window tests also
 * depend on the discovery file, which links a session to whichever window is running.
 */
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
#include "headless_window.h"
#include "testsupport/testing/scratch_dir.h"

namespace {

using cli_test::run_cli;
using cli_test::shell_quote;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// Binary mode keeps bytes such as \xFF and the line ends as given. The unnamed stream is destroyed
// at the end of its statement, which flushes and closes the file before its path is handed out.
std::string input_file(const std::string& name, const std::string& text) {
  fs::path path = fs::path(::testing::TempDir()) / (name + std::to_string(::getpid()) + ".jsonl");
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// Standard output must hold nothing but JSON: a stray message or an empty line makes Json::parse
// throw, which fails the test. A last line without a line feed still counts.
std::vector<Json> reply_lines(const std::string& out) {
  std::vector<Json> replies;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) replies.push_back(Json::parse(line));
  return replies;
}

// Seven lines go in and six replies come out: the notification gets none, while the line with the
// invalid byte gets an error. So replies[1] belongs to the bad line, and the request with id 2 is
// answered in replies[2].
TEST(CliMcp, ServesASampleUntilTheInputEnds) {
  fs::path saved = fs::path(::testing::TempDir()) / ("mcp_saved_" + std::to_string(::getpid()) + ".xlsx");
  // A file left by an earlier run would let the fs::exists check below pass without a save.
  fs::remove(saved);
  // The line feeds stand in ordinary literals between the raw ones, since a raw literal would keep
  // \n as two characters.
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
  // The whole text is compared, so one additional diagnostic on stderr fails the test.
  EXPECT_EQ(run.err, "tessary-cli: MCP server on stdio (headless (in-process engine, no window))\n");
  auto replies = reply_lines(run.out);
  // Fatal, because the checks below index up to replies[5].
  ASSERT_EQ(replies.size(), 6u) << run.out;
  EXPECT_EQ(replies[0]["result"]["protocolVersion"], "2024-11-05");
  EXPECT_EQ(replies[1]["error"]["message"], "message is not valid UTF-8");
  EXPECT_EQ(replies[2]["result"]["isError"], false);
  // A tool's answer is JSON carried as a string inside the reply, so it has to be parsed a second
  // time.
  std::string cell = replies[3]["result"]["content"][0]["text"];
  EXPECT_EQ(Json::parse(cell)["value"], 42);
  EXPECT_EQ(replies[4]["result"]["isError"], false) << replies[4].dump();
  EXPECT_TRUE(fs::exists(saved));
  // -32602 is JSON-RPC's code for invalid params: the missing `cell` is a protocol error, not a
  // result with `isError`. It also shows that the last line is handled without its line feed.
  EXPECT_EQ(replies[5]["error"]["code"], -32602);
  // A separate process reads the saved file, so nothing held in the server's memory can help.
  auto info = run_cli({"info", saved.string()});
  EXPECT_EQ(info.status, 0) << info.err;
  fs::remove(saved);
}

// A client over pipes that, like common MCP SDKs, gives up on any line
// longer than 10 MiB and closes the session.
class PipeClient {
 public:
  // 10,485,760 bytes. read_line compares it with the bytes gathered so far while no line feed has
  // been found.
  static constexpr size_t kMaxLineBytes = 10 * 1024 * 1024;

  // If a pipe cannot be made, the descriptors stay -1; the write in call() then fails and the test
  // sees a session that is over.
  explicit PipeClient(const std::vector<std::string>& args) {
    // In each pair, index 0 is the end to read from and index 1 the end to write to.
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_child[0], STDIN_FILENO);
      ::dup2(from_child[1], STDOUT_FILENO);
      // The server's messages on stderr are dropped; a test that needs them uses run_cli, which
      // returns them.
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      // After dup2 the originals must go. If the child kept to_child[1], it would hold its own
      // standard input open and would not see the end of input when the parent closes its side.
      for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1], null}) ::close(fd);
      // execv wants a null-terminated array of non-const pointers, with the program's path first.
      // The pointers refer to strings in `args`, which stay alive until the exec replaces the
      // process.
      std::vector<char*> argv{const_cast<char*>(TESSARY_CLI_PATH)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(TESSARY_CLI_PATH, argv.data());
      ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    // With the parent's copy of the child's writing end closed, read() reports the end of output
    // once the server exits instead of blocking.
    in_ = to_child[1];
    out_ = from_child[0];
  }
  // With WNOHANG, waitpid returns 0 while the child still runs; that child is killed and then
  // reaped, so no process outlives its test. A server may be killed here before it has finished by
  // itself, so a test that cares about the exit status calls wait_exit first.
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
    // Ids count up from 1. One request is in flight at a time, so the next line read is taken as
    // its reply.
    request["id"] = ++id_;
    // dump() without indentation escapes line feeds inside strings, so a request stays on one
    // line.
    const std::string line = request.dump() + "\n";
    // A request of 10 MB is far larger than a pipe's buffer, so this write blocks until the server
    // has read most of it. A short or failed write counts as the end of the session.
    if (::write(in_, line.data(), line.size()) != ssize_t(line.size())) return std::nullopt;
    std::optional<std::string> reply = read_line();
    if (!reply) return std::nullopt;
    // The length leaves out the line feed, which read_line has removed.
    longest_line = std::max(longest_line, reply->size());
    return Json::parse(*reply);
  }

  // Failures come back in two shapes: a top-level `error`, or a `result` with `isError` set.
  // tool_error and tool_answer want a `result`; a test that accepts both looks at the reply
  // itself.
  std::optional<Json> tool(std::string_view name, Json arguments) {
    return call(
        Json{{"method", "tools/call"}, {"params", {{"name", name}, {"arguments", std::move(arguments)}}}});
  }

  // Setting -1 makes a second call do nothing, as when the destructor follows wait_exit. Closing
  // the same number twice could hit a descriptor opened in between.
  void close_input() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
  }
  // The input is closed first because its end is what tells the server to finish; waiting with it
  // open would block. A server ended by a signal gives -1, which no exit status can equal.
  int wait_exit() {
    close_input();
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The process is reaped and its id may be reused, so the destructor must not wait for it or
    // kill it.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The longest reply seen by call() over the whole session, in bytes.
  size_t longest_line = 0;

 private:
  // One read may bring part of a line or several lines. What follows the line feed stays in
  // buffer_ for the next call: from "a\nb" this returns "a" and keeps "b".
  std::optional<std::string> read_line() {
    for (;;) {
      if (size_t newline = buffer_.find('\n'); newline != std::string::npos) {
        std::string line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return line;
      }
      // Reached when no line feed is buffered. `refused` tells an overlong line apart from a
      // closed output, which also returns nothing but leaves the flag false.
      if (buffer_.size() > kMaxLineBytes) {
        refused = true;
        return std::nullopt;
      }
      char chunk[65536];
      const ssize_t got = ::read(out_, chunk, sizeof chunk);
      // 0 is the end of output and a negative value an error; the start of an unfinished line is
      // not returned.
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

// For calls that must succeed. A reply with a top-level `error` has no `result` and ends in the
// first branch: the failure is recorded, but the test goes on with a null value. Quoted replies
// are cut to 500 characters to keep the failure message readable.
Json tool_answer(const std::optional<Json>& reply) {
  if (!reply || !reply->contains("result") || !(*reply)["result"].contains("content")) {
    ADD_FAILURE() << "no tool result: " << (reply ? reply->dump().substr(0, 500) : "(session over)");
    return Json();
  }
  const Json& result = (*reply)["result"];
  EXPECT_EQ(result["isError"], false) << result.dump().substr(0, 500);
  return Json::parse(result["content"][0]["text"].get<std::string>());
}

// The text of a failed tool call; a call that succeeded fails the test.
std::string tool_error(const std::optional<Json>& reply) {
  // A missing result is not a failure here. It comes back as text in parentheses, so the caller's
  // search for the expected words fails and prints what arrived instead.
  if (!reply || !reply->contains("result") || !(*reply)["result"].contains("content"))
    return "(no tool result: " + (reply ? reply->dump().substr(0, 500) : std::string("session over")) + ")";
  const Json& result = (*reply)["result"];
  EXPECT_EQ(result["isError"], true) << result.dump().substr(0, 500);
  return result["content"][0]["text"].get<std::string>();
}

// Checks that a reply came, not what it says. It returns the client it was given, whose session is
// now ready for tool calls.
PipeClient& initialized(PipeClient& client) {
  EXPECT_TRUE(client.call(Json{{"method", "initialize"}, {"params", {{"protocolVersion", "2025-06-18"}}}}));
  return client;
}

// Clears whatever file or folder has this name but creates nothing. The same name gives the same
// path within one process, so a second call removes what the first one led to.
fs::path temp_path(const std::string& name) {
  fs::path path = fs::path(::testing::TempDir()) / (std::to_string(::getpid()) + "_" + name);
  fs::remove_all(path);
  return path;
}

// Not fatal: a test goes on and reports its other mismatches too.
void contains(const std::string& text, const std::string& part) {
  EXPECT_NE(text.find(part), std::string::npos) << "`" << part << "` not in: " << text;
}

// The advice of a refused save, "save with overwrite", can be followed with
// the save tool itself.
TEST(CliMcp, SaveWorkbookTakesOverwrite) {
  const fs::path book = temp_path("overwrite.xlsx");
  PipeClient client({"mcp"});
  initialized(client);
  tool_answer(client.tool("set_cell", {{"cell", "A1"}, {"input", "mine"}}));
  tool_answer(client.tool("save_workbook", {{"path", book.string()}}));
  // The file now changes behind the session's back, which is what the next save has to notice.
  std::ofstream(book, std::ios::binary | std::ios::trunc)
      << "another program's bytes, longer than before....";
  // Without a `path`, the save goes to the file of the save before; the check of `path` below
  // confirms it.
  contains(tool_error(client.tool("save_workbook", Json::object())), "save with overwrite");
  const Json saved = tool_answer(client.tool("save_workbook", {{"overwrite", true}}));
  EXPECT_EQ(saved.value("path", ""), book.string());
  // A fresh process reads the file, so "mine" must have replaced the foreign bytes on disk.
  auto info = run_cli({"cat", book.string()});
  EXPECT_EQ(info.status, 0) << info.err;
  contains(info.out, "mine");
  fs::remove(book);
}

TEST(CliMcp, ListFunctionsTakesEitherNameOfACategoryInAnyCase) {
  PipeClient client({"mcp"});
  initialized(client);
  // Each pair holds the name given and the `category` that the listed functions must carry: the
  // display name and the short name lead to the same one.
  const std::pair<const char*, const char*> cases[] = {
      {"Math & Trig", "MathTrig"},      {"math & trig", "MathTrig"}, {"MATHTRIG", "MathTrig"},
      {"Lookup & Reference", "Lookup"}, {"lookup", "Lookup"},        {"Date & Time", "DateTime"},
  };
  for (auto [given, category] : cases) {
    const Json list = tool_answer(client.tool("list_functions", {{"category", given}}));
    ASSERT_TRUE(list.is_array()) << given;
    // An empty list would pass the loop below without checking anything.
    EXPECT_GT(list.size(), 5u) << given;
    for (const Json& entry : list) EXPECT_EQ(entry["category"], category) << given;
  }
  // `Maths` is close to a real name but equals none, so it is refused rather than guessed at, and
  // the refusal lists the names that work.
  const std::string refused = tool_error(client.tool("list_functions", {{"category", "Maths"}}));
  contains(refused, "unknown category `Maths`");
  contains(refused, "Math & Trig (MathTrig)");
  contains(refused, "Lookup & Reference (Lookup)");
}

// Takes the first cell of each row, so the range should be one column wide. The array compares
// directly with a literal such as {"N", 3, 1, 4, 2}.
Json column_values(PipeClient& client, const std::string& range) {
  Json column = Json::array();
  const Json read = tool_answer(client.tool("read_range", {{"range", range}}));
  for (const Json& row : read["values"]) column.push_back(row[0]);
  return column;
}

TEST(CliMcp, SortRangeRefusesKeysItCannotUseAndTakesTheHeaderFromATable) {
  PipeClient client({"mcp"});
  initialized(client);
  tool_answer(client.tool(
      "write_range",
      {{"range", "A1"},
       {"values", Json::array({Json::array({"Name", "N"}), Json::array({"d", 3}), Json::array({"b", 1}),
                               Json::array({"c", 4}), Json::array({"a", 2})})}}));
  // In turn: a column outside the range, a word that is no column, the object form with a column
  // outside the range, an unknown order, and extra text after a valid key.
  for (const Json& keys : {Json{"E"}, Json{"nonsense"}, Json{{{"column", "AA"}, {"order", "desc"}}},
                           Json{"B downward"}, Json{"B desc A"}}) {
    const std::string refused = tool_error(client.tool("sort_range", {{"range", "A2:B5"}, {"keys", keys}}));
    EXPECT_TRUE(refused.find("sort key") != std::string::npos) << keys << ": " << refused;
  }
  contains(tool_error(client.tool("sort_range", {{"range", "A2:B5"}, {"keys", {"E"}}})),
           "lies outside the range A2:B5 (columns A to B)");
  EXPECT_EQ(column_values(client, "B1:B5"), Json({"N", 3, 1, 4, 2})) << "a refused sort changes nothing";

  // From here on row 1 is a table header, which the sorts below must respect without being told.
  tool_answer(client.tool("create_table", {{"range", "A1:B5"}}));
  // The range starts below the table's header row: all four rows are data.
  tool_answer(client.tool("sort_range", {{"range", "A2:B5"}, {"keys", {"B"}}}));
  EXPECT_EQ(column_values(client, "B1:B5"), Json({"N", 1, 2, 3, 4}));
  // From the header row, the header stays on top.
  tool_answer(client.tool("sort_range", {{"range", "A1:B5"}, {"keys", {"A desc"}}}));
  EXPECT_EQ(column_values(client, "A1:A5"), Json({"Name", "d", "c", "b", "a"}));
}

// What the window shows of a filter is what the file holds: criteria the
// filter cannot keep are refused, and the saved filter is the one in force.
TEST(CliMcp, FilterRefusesBadCriteriaAndSavesTheFilterShown) {
  const fs::path book = temp_path("filter.xlsx");
  // Declared outside the block so that it outlives the first session, which ends at the closing
  // brace, before the file is opened again.
  Json shown;
  // Rows 4 and 5 pass the number test; of them, "date" passes the text test
  // and "elder" does not. Written as plain equalities, the text test would
  // keep both.
  const Json text_test = {
      {"op", "beginsWith"}, {"value", "d"}, {"op2", "notContains"}, {"value2", "e"}, {"and", false}};
  {
    PipeClient client({"mcp"});
    initialized(client);
    tool_answer(client.tool(
        "write_range",
        {{"range", "A1"},
         {"values", {{"N", "T"}, {1, "apple"}, {2, "banana"}, {3, "cherry"}, {4, "date"}, {5, "elder"}}}}));
    // Of the values 1 to 5, "> 3" keeps 4 and 5 and hides three rows. The criterion arrives as the
    // string "3" and is still compared as a number.
    Json kept = tool_answer(client.tool(
        "filter", {{"range", "A1:B6"}, {"column", "A"}, {"custom", {{"op", ">"}, {"value", "3"}}}}));
    EXPECT_EQ(kept["hiddenRows"], 3);
    // An unknown first operator, an unknown second one, and two counts below 1. None gives a
    // range, as the filter on A1:B6 is already there.
    const Json bad[] = {
        {{"column", "A"}, {"custom", {{"op", "like"}, {"value", "1"}}}},
        {{"column", "A"}, {"custom", {{"op", ">"}, {"value", "1"}, {"op2", "between"}, {"value2", "4"}}}},
        {{"column", "A"}, {"top", {{"count", -3}}}},
        {{"column", "A"}, {"top", {{"count", 0}}}},
    };
    for (const Json& arguments : bad) {
      const std::string refused = tool_error(client.tool("filter", arguments));
      EXPECT_TRUE(refused.find("unknown operator") != std::string::npos ||
                  refused.find("top count") != std::string::npos)
          << arguments << ": " << refused;
    }
    // The two columns add up: column A hides rows 1 to 3 of the data, and the text test hides
    // "elder" as well, which makes 4. "date" contains an "e" but begins with "d", and `and` false
    // lets one match suffice.
    EXPECT_EQ(tool_answer(client.tool("filter", {{"column", "B"}, {"custom", text_test}}))["hiddenRows"], 4);
    shown = tool_answer(client.tool("inspect_workbook", Json::object()))["sheets"][0]["autofilter"];
    // Reading the range gives the header and all five data rows, hidden ones included.
    const Json rows = tool_answer(client.tool("read_range", {{"range", "A1:B6"}}));
    EXPECT_EQ(rows["values"].size(), 6u);
    tool_answer(client.tool("save_workbook", {{"path", book.string()}}));
  }
  PipeClient reopened({"mcp", "--in", book.string()});
  initialized(reopened);
  // The whole filter description is compared, so a criterion or operator lost in the file shows
  // up.
  EXPECT_EQ(tool_answer(reopened.tool("inspect_workbook", Json::object()))["sheets"][0]["autofilter"], shown);
  // Filtering column A again applies every column's saved criteria.
  EXPECT_EQ(tool_answer(reopened.tool(
                "filter", {{"column", "A"}, {"custom", {{"op", ">"}, {"value", "3"}}}}))["hiddenRows"],
            4);
  fs::remove(book);
}

// Another program (a second session) writes `text` into A1 of the file.
void rewrite_elsewhere(const fs::path& book, const std::string& text) {
  // This session loads the file as it is on disk, so its save needs no `overwrite`. The save's
  // reply is awaited, so the new content is in place when this returns.
  PipeClient other({"mcp", "--in", book.string()});
  initialized(other);
  tool_answer(other.tool("set_cell", {{"cell", "A1"}, {"input", text}}));
  tool_answer(other.tool("save_workbook", {{"path", book.string()}}));
}

TEST(CliMcp, OpenWorkbookOfAnOpenPathSaysWhetherTheFileDiffers) {
  const fs::path book = temp_path("open_twice.xlsx");
  PipeClient client({"mcp"});
  initialized(client);
  tool_answer(client.tool("set_cell", {{"cell", "A1"}, {"input", "first"}}));
  tool_answer(client.tool("save_workbook", {{"path", book.string()}}));
  // The file named another way is the same workbook, not a second copy.
  const fs::path folder = book.parent_path();
  // The two longer spellings go through "." and through ".." back into the same folder. Index 0
  // shows that they lead to the workbook already open.
  for (const fs::path& path :
       {book, folder / "." / book.filename(), folder / ".." / folder.filename() / book.filename()}) {
    const Json same = tool_answer(client.tool("open_workbook", {{"path", path.string()}}));
    // value() with a default turns a missing key into a plain mismatch instead of an exception.
    EXPECT_EQ(same.value("alreadyOpen", false), true) << path << ": " << same;
    EXPECT_EQ(same.value("index", -1), 0) << path;
    contains(same.value("note", ""), "already open");
  }

  // Another program writes the file; the open copy has nothing unsaved, so
  // the file is read again.
  rewrite_elsewhere(book, "from elsewhere");
  const Json reloaded = tool_answer(client.tool("open_workbook", {{"path", book.string()}}));
  EXPECT_EQ(reloaded.value("reloaded", false), true) << reloaded;
  EXPECT_EQ(tool_answer(client.tool("get_cell", {{"cell", "A1"}}))["value"], "from elsewhere");

  // Changed on disk again while the open copy has changes of its own: kept,
  // with how to reload.
  tool_answer(client.tool("set_cell", {{"cell", "B1"}, {"input", "unsaved"}}));
  // Now both sides differ: B1 was edited in the session and A1 on disk. Reloading would lose the
  // edit, so the reply must report the difference and leave B1 alone.
  rewrite_elsewhere(book, "third");
  const Json differs = tool_answer(client.tool("open_workbook", {{"path", book.string()}}));
  EXPECT_EQ(differs.value("changedOnDisk", false), true) << differs;
  contains(differs.value("note", ""), "changed on disk");
  contains(differs.value("note", ""), "file.close");
  EXPECT_EQ(tool_answer(client.tool("get_cell", {{"cell", "B1"}}))["value"], "unsaved");
  fs::remove(book);
}

TEST(CliMcp, ErrorsSayWhatToDoNext) {
  PipeClient client({"mcp"});
  initialized(client);
  // Adds a second sheet; selecting Sheet1 afterwards makes Sheet2!B3 a cell of a sheet that is not
  // the current one.
  tool_answer(client.tool("execute_command", {{"command", "home.insertSheet"}}));
  tool_answer(client.tool("select", {{"range", "Sheet1!A1"}}));
  contains(
      tool_error(client.tool("execute_command",
                             {{"command", "formulas.tracePrecedents"}, {"params", {{"cell", "Sheet2!B3"}}}})),
      "select a cell of that sheet first (selection.set with {\"range\": \"Sheet2!B3\"}), then trace `B3`");

  // temp_path only reserves the name; the folder made here is then offered as if it were a file.
  const fs::path folder = temp_path("save_folder");
  fs::create_directories(folder);
  contains(tool_error(client.tool("save_workbook", {{"path", folder.string()}})),
           folder.string() + " is a folder: give the path of a file in it, such as " + folder.string() + "/");
  fs::remove_all(folder);

  const fs::path encrypted =
      fs::path(VARNELL_CORPUS_DIR) / "msoffcrypto" / "encrypted" / "example_password.xlsx";
  // Where the sample file is absent, this part is skipped and the test can still pass.
  if (fs::exists(encrypted)) {
    const std::string refused = tool_error(client.tool("open_workbook", {{"path", encrypted.string()}}));
    contains(refused, "is password-protected");
    contains(refused, "Call open_workbook again with its `password` argument.");
    const Json opened = tool_answer(
        client.tool("open_workbook", {{"path", encrypted.string()}, {"password", "Password1234_"}}));
    EXPECT_TRUE(opened.contains("title")) << opened;
  }
  // No password opens an encrypted .xls here: asking for one would send the
  // agent round in circles.
  const fs::path encrypted_xls =
      fs::path(VARNELL_CORPUS_DIR) / "phpspreadsheet" / "encrypted" / "pwtest2.xls";
  if (fs::exists(encrypted_xls)) {
    const std::string refused = tool_error(client.tool("open_workbook", {{"path", encrypted_xls.string()}}));
    contains(refused, "remove the password");
    EXPECT_EQ(refused.find("`password` argument"), std::string::npos) << refused;
  }
}

// A session bound to the window through discovery follows the window when
// it is closed and started again, and says so, also when the window gets the
// same port back between two calls and no call fails; while no window runs,
// every call fails with what to do, and the session lives on.
TEST(CliMcp, ConnectAutoFindsAWindowStartedAgain) {
  const fs::path root = temp_path("reconnect");
  fs::create_directories(root);
  // std::in_place builds the window inside the optional, so reset() ends it and emplace() starts
  // another under the same root, where the session looks for it.
  std::optional<cli_test::HeadlessWindow> window(std::in_place, root, std::chrono::milliseconds(0));
  PipeClient client({"mcp", "--connect", "auto"});
  initialized(client);
  tool_answer(client.tool("set_cell", {{"cell", "A1"}, {"input", "1"}}));
  window.reset();
  // The second attempt shows that the first failure did not end the session.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::string gone = tool_error(client.tool("get_cell", {{"cell", "A1"}}));
    contains(gone, "is gone");
    contains(gone, "start it with `tessary --control auto`");
  }
  window.emplace(root, std::chrono::milliseconds(0));
  // The old window held 1 in A1. An empty cell therefore proves that the call reached the new one,
  // and the notice explains the loss.
  Json found = tool_answer(client.tool("get_cell", {{"cell", "A1"}}));
  EXPECT_EQ(found["value"], nullptr) << "the new window's own workbook answers";
  contains(found.value("notice", ""), "was closed; this call went to the window now running, at ");
  // The notice comes once, with the first call after the change.
  const Json next = tool_answer(client.tool("get_cell", {{"cell", "A1"}}));
  EXPECT_FALSE(next.contains("notice"));

  tool_answer(client.tool("set_cell", {{"cell", "A1"}, {"input", "2"}}));
  // The port is noted while the window still exists. No call is made between reset() and
  // emplace(), so the session gets no failed connection as a hint and must recognise the new
  // window otherwise.
  const uint16_t port = window->port();
  window.reset();
  window.emplace(root, std::chrono::milliseconds(0), port);
  found = tool_answer(client.tool("get_cell", {{"cell", "A1"}}));
  EXPECT_EQ(found["value"], nullptr) << "the new window's own workbook answers";
  contains(found.value("notice", ""),
           "was closed; this call went to the window now running, on the same port");
  EXPECT_FALSE(tool_answer(client.tool("get_cell", {{"cell", "A1"}})).contains("notice"));

  // A window that ended without removing its discovery file (killed, its
  // process not yet reaped) leaves nothing listening on the port it names.
  const std::string discovery = window->discovery_path();
  // The content is read while the window still runs and written back after reset(), which imitates
  // a window that ended without cleaning up.
  std::ostringstream left_behind;
  left_behind << std::ifstream(discovery).rdbuf();
  window.reset();
  std::ofstream(discovery) << left_behind.str();
  // The mode is set explicitly to owner read and write, as a newly created file takes its mode
  // from the umask.
  fs::permissions(discovery, fs::perms::owner_read | fs::perms::owner_write);
  const std::string refused = tool_error(client.tool("get_cell", {{"cell", "A1"}}));
  contains(refused, "if the window was closed, start it with `tessary --control auto`");
  fs::remove(discovery);
  window.emplace(root, std::chrono::milliseconds(0));
  contains(tool_answer(client.tool("get_cell", {{"cell", "A1"}})).value("notice", ""), "was closed");
  window.reset();
  fs::remove_all(root);
}

// A host may start its servers before the user opens a window: the session
// starts, answers what needs no window, tells each call how to start one, and
// reaches the window from the first call after it starts. A discovery file
// left by a window that ended is no window either.
TEST(CliMcp, ConnectAutoStartsBeforeAnyWindow) {
  // The first round has no discovery file at all, the second one has a stale file from an ended
  // window.
  for (const bool left_behind : {false, true}) {
    const fs::path root = temp_path("no_window_yet");
    fs::create_directories(root);
    std::string discovery;
    if (left_behind) {
      std::optional<cli_test::HeadlessWindow> ended(std::in_place, root, std::chrono::milliseconds(0));
      discovery = ended->discovery_path();
      std::ostringstream kept;
      kept << std::ifstream(discovery).rdbuf();
      ended.reset();
      std::ofstream(discovery) << kept.str();
      fs::permissions(discovery, fs::perms::owner_read | fs::perms::owner_write);
    }
    ::setenv("APPDATA", root.c_str(), 1);
    // The child inherits the environment as it is at the fork, so APPDATA has to be set before
    // this line.
    PipeClient client({"mcp", "--connect", "auto"});
    // Written out instead of using initialized(), so that a session that ends at once stops the
    // test and names the round.
    std::optional<Json> started =
        client.call(Json{{"method", "initialize"}, {"params", {{"protocolVersion", "2025-06-18"}}}});
    ASSERT_TRUE(started) << "the session ended at once; left behind: " << left_behind;
    EXPECT_EQ((*started)["result"]["serverInfo"]["name"], "tessary") << *started;
    std::optional<Json> listed = client.call(Json{{"method", "tools/list"}});
    ASSERT_TRUE(listed);
    EXPECT_FALSE((*listed)["result"]["tools"].empty()) << *listed;
    for (int attempt = 0; attempt < 2; ++attempt) {
      const std::string waiting = tool_error(client.tool("get_cell", {{"cell", "A1"}}));
      contains(waiting, "start it with `tessary --control auto`");
    }
    // The stale file goes before the real window starts and writes its own.
    if (left_behind) fs::remove(discovery);
    std::optional<cli_test::HeadlessWindow> window(std::in_place, root, std::chrono::milliseconds(0));
    tool_answer(client.tool("set_cell", {{"cell", "A1"}, {"input", "7"}}));
    const Json read = tool_answer(client.tool("get_cell", {{"cell", "A1"}}));
    EXPECT_EQ(read["value"], 7);
    EXPECT_FALSE(read.contains("notice")) << "the first window found is no other window: " << read;
    // Just set_cell and get_cell reached the window; the calls made while waiting left nothing
    // behind to be sent later.
    EXPECT_EQ(window->requests(), 2);
    window.reset();
    fs::remove_all(root);
  }
}

// An argument of 10 MB, in whichever tool and whichever argument, is quoted
// back only in part: the error stays one short line that any client reads,
// and the session and its workbook go on.
TEST(CliMcp, AHugeArgumentGivesAShortErrorAndKeepsTheSession) {
  // One full quote of these 10,000,000 bytes would still fit the client's limit of 10,485,760. The
  // check for under 1024 bytes below therefore catches what `refused` would miss.
  const std::string huge(10'000'000, 'Q');
  PipeClient client({"mcp"});
  initialized(client);
  tool_answer(client.tool("set_cell", {{"cell", "A1"}, {"input", "kept"}}));
  struct Case {
    // A plain pointer: one case points into `huge`, which must outlive the array.
    const char* tool;
    Json arguments;
  };
  const Case cases[] = {
      {"read_range", {{"range", huge}}},
      {"read_range", {{"range", "A1"}, {"sheet", huge}}},
      {"select", {{"range", huge}}},
      {"get_cell", {{"cell", huge}}},
      {"set_cell", {{"cell", huge}, {"input", "x"}}},
      {"write_range", {{"range", huge}, {"values", {{1}}}}},
      {"open_workbook", {{"path", huge}}},
      {"open_workbook", {{"path", "/tmp/" + huge + ".xlsx"}}},
      {"save_workbook", {{"path", "/tmp/" + huge}}},
      {"execute_command", {{"command", huge}}},
      {"execute_command", {{"command", "cell.get"}, {"params", {{"cell", huge}}}}},
      {"execute_command", {{"command", "cell.get"}, {"params", {{huge, 1}}}}},
      {"execute_command", {{"command", "file.new"}, {"params", {{"sample", huge}}}}},
      {"filter", {{"column", huge}, {"values", {"x"}}}},
      {"sort_range", {{"range", "A1:A2"}, {"keys", {huge}}}},
      {"format_range", {{"range", "A1"}, {"horizontalAlign", huge}}},
      {"create_table", {{"range", huge}}},
      {"insert_chart", {{"range", huge}, {"type", "bar"}}},
      {huge.c_str(), Json::object()},
      {"get_cell", {{huge, "A1"}}},
  };
  for (const Case& c : cases) {
    // Cut to 20 characters because one tool name is itself 10 MB long and this text goes into
    // failure messages.
    const std::string tool = std::string(c.tool).substr(0, 20);
    std::optional<Json> reply = client.tool(c.tool, c.arguments);
    ASSERT_TRUE(reply) << tool << ": the session ended (line refused: " << client.refused << ")";
    const std::string line = reply->dump();
    EXPECT_LT(line.size(), 1024u) << tool << " " << c.arguments.dump().substr(0, 80) << ": "
                                  << line.substr(0, 300);
    // Either shape of failure is accepted, since an unknown tool or argument name may be refused
    // before a tool runs.
    EXPECT_TRUE(reply->contains("error") || (*reply)["result"]["isError"] == true)
        << tool << ": " << line.substr(0, 300);
    // Asked after each case, so a lost workbook is pinned to the call that caused it.
    EXPECT_EQ(tool_answer(client.tool("get_cell", {{"cell", "A1"}}))["value"], "kept") << tool;
  }
  // The method name is the one remaining place for a huge string; it is refused outside any tool.
  std::optional<Json> unknown = client.call(Json{{"method", huge}});
  ASSERT_TRUE(unknown);
  EXPECT_LT(unknown->dump().size(), 1024u);
}

// Each refusal names the argument it cannot use, and the true reason.
TEST(CliMcp, FilterSaveAndOpenRefusalsGiveTheirReason) {
  PipeClient client({"mcp"});
  initialized(client);
  tool_answer(
      client.tool("write_range",
                  {{"range", "A1"}, {"values", {{"N", "T"}, {1, "apple"}, {2, "banana"}, {3, "cherry"}}}}));
  struct Case {
    const char* tool;
    Json arguments;
    std::string says;
  };
  // Built from pieces because a std::string made from one literal would stop at the NUL. A file
  // function taking a C string would likewise see just "/tmp/book", a different file from the one
  // named.
  const std::string nul_path = std::string("/tmp/book") + '\0' + "x.xlsx";
  const Case cases[] = {
      {"filter",
       {{"range", "A1:B4"}, {"column", "A"}, {"custom", Json::object()}},
       "`custom` needs a `value`"},
      {"filter",
       {{"range", "A1:B4"}, {"column", "A"}, {"custom", {{"op", ">"}}}},
       "`custom` needs a `value`"},
      {"filter",
       {{"range", "A1:B4"}, {"column", "A"}, {"custom", {{"op", ">"}, {"value", 1}, {"op2", "<"}}}},
       "`custom` with `op2` needs a `value2`"},
      {"filter", {{"range", "A1:B4"}, {"column", "A"}}, "no criterion: give `values`, `custom`, `top`"},
      {"filter",
       {{"range", "A1:B4"}, {"column", "ZZZ"}, {"values", {"1"}}},
       "`column` \"ZZZ\" is not a column"},
      {"save_workbook", {{"path", ""}}, "`path` is empty"},
      {"save_workbook", {{"path", nul_path}}, "`path` holds a NUL character"},
      {"execute_command",
       {{"command", "file.saveAs"}, {"params", {{"path", nul_path}}}},
       "`path` holds a NUL character"},
  };
  // Besides the expected words, three other reasons must be absent, so a refusal cannot pass by
  // mixing the true reason with a wrong one.
  for (const Case& c : cases) {
    const std::string refused = tool_error(client.tool(c.tool, c.arguments));
    contains(refused, c.says);
    EXPECT_EQ(refused.find("another save replaced"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("unknown file format"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("missing `column`"), std::string::npos) << refused;
  }
  // Clearing another column applies what criteria are kept: none hides a row.
  EXPECT_EQ(tool_answer(client.tool("filter", {{"column", "B"}, {"clear", true}}))["hiddenRows"], 0)
      << "a refused filter filters nothing";

  // A workbook open with unsaved changes is not said to match its file.
  const fs::path book = temp_path("open_unsaved.xlsx");
  tool_answer(client.tool("save_workbook", {{"path", book.string()}}));
  // Nothing changed since the save, so this is the matching case; the edit of C1 below turns the
  // same call into the unsaved one.
  const Json clean = tool_answer(client.tool("open_workbook", {{"path", book.string()}}));
  contains(clean.value("note", ""), "which matches the file");
  tool_answer(client.tool("set_cell", {{"cell", "C1"}, {"input", "unsaved"}}));
  const Json dirty = tool_answer(client.tool("open_workbook", {{"path", book.string()}}));
  contains(dirty.value("note", ""), "has unsaved changes");
  EXPECT_EQ(dirty.value("note", "").find("matches the file"), std::string::npos) << dirty;
  EXPECT_EQ(tool_answer(client.tool("get_cell", {{"cell", "C1"}}))["value"], "unsaved");
  fs::remove(book);
}

// An agent reads a sheet of 1,000,000 cells whole: the answers come in parts
// that any client reads, and the session and its workbook live on.
TEST(CliMcp, ABigReadComesInPartsAndKeepsTheSession) {
  PipeClient client({"mcp"});
  ASSERT_TRUE(client.call(Json{{"method", "initialize"}, {"params", {{"protocolVersion", "2025-06-18"}}}}));
  // One command fills 100,000 rows of 10 columns. Each value tells its own position: row 7, column
  // 3 holds 73, so a misplaced row is noticed.
  tool_answer(client.tool(
      "execute_command",
      {{"command", "range.fill"}, {"params", {{"range", "A1:J100000"}, {"input", "=ROW()*10+COLUMN()"}}}}));

  Json arguments = {{"range", "A1:J100000"}};
  size_t rows = 0, parts = 0;
  // An answer that is not the last carries `next`, the complete arguments of the following read;
  // they are sent back unchanged until an answer has none.
  for (;;) {
    std::optional<Json> reply = client.tool("read_range", arguments);
    ASSERT_TRUE(reply) << "session ended after " << parts << " parts (line refused: " << client.refused
                       << ")";
    const Json answer = tool_answer(reply);
    ASSERT_TRUE(answer.is_object());
    ++parts;
    for (const Json& row : answer["values"]) {
      // The count runs on across the parts, so a row skipped or repeated at a boundary shifts the
      // expected values. Row 1 must start with 11 and end with 20.
      ++rows;
      ASSERT_EQ(row.size(), 10u);
      ASSERT_EQ(row[0], double(rows * 10 + 1)) << "row " << rows;
      ASSERT_EQ(row[9], double(rows * 10 + 10)) << "row " << rows;
    }
    if (!answer.contains("next")) break;
    arguments = answer["next"];
    // Ends the loop if `next` does not run out: a hundredth part that still names another one
    // fails.
    ASSERT_LT(parts, 100u);
  }
  EXPECT_EQ(rows, 100'000u);
  EXPECT_GT(parts, 1u);
  // Far below the 10 MiB at which this client gives up, and it covers the replies of the whole
  // session so far.
  EXPECT_LE(client.longest_line, 2'000'000u);

  // Row 100,000, column 10: 100,000 * 10 + 10 = 1,000,010.
  const Json cell = tool_answer(client.tool("get_cell", {{"cell", "J100000"}}));
  EXPECT_EQ(cell["value"], 1'000'010.0);
  fs::path saved = fs::path(::testing::TempDir()) / ("mcp_big_" + std::to_string(::getpid()) + ".xlsx");
  tool_answer(client.tool("save_workbook", {{"path", saved.string()}}));
  EXPECT_TRUE(fs::exists(saved));
  fs::remove(saved);
  // Closing the input after the large read and the save must still give a normal exit with status
  // 0.
  EXPECT_EQ(client.wait_exit(), 0);
}

TEST(CliMcp, OpensAFileOrStartsBlank) {
  // Input that ends at once is no error: no request means no output and status 0.
  auto blank = run_cli({"mcp"}, " </dev/null");
  EXPECT_EQ(blank.status, 0);
  EXPECT_EQ(blank.out, "");
  // With both options given, the missing file is reported and the sample does not take its place.
  auto missing = run_cli({"mcp", "--in", "/nonexistent/book.xlsx", "--sample", "sales"}, " </dev/null");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("book.xlsx"), std::string::npos) << missing.err;
}

TEST(CliMcp, FailureTexts) {
  struct Case {
    std::vector<std::string> args;
    // Compared as a prefix, since what follows, such as a folder, the parser's words or the usage
    // text, is not fixed here.
    std::string err_start;
  };
  const Case cases[] = {
      {{"mcp", "extra"}, "tessary-cli: unexpected argument `extra`"},
      {{"mcp", "--sample", "nope"}, "tessary-cli: invalid parameters for `file.new`"},
      {{"mcp", "--connect", "1"}, "tessary-cli: no Varnell window is running for this user ("},
      {{"send"}, "tessary-cli: missing <port>\nusage:"},
      {{"send", "1"}, "tessary-cli: missing <method>\nusage:"},
      {{"send", "1", "ping", "{x"}, "tessary-cli: bad JSON params: "},
      {{"send", "1", "ping", "{}", "more"}, "tessary-cli: unexpected argument `more`"},
      {{"send", "1", "ping"}, "tessary-cli: no Varnell window is running for this user ("},
      {{"send", "8.8.8.8:53", "ping"},
       "tessary-cli: cannot connect to the Varnell app at 8.8.8.8:53: the control "
       "channel is local only"},
  };
  // A window the developer has open must not change what these report.
  const fs::path folder = testsupport::fresh_scratch_dir("cli_mcp_failures");
  ::setenv("APPDATA", folder.c_str(), 1);
  // With empty input, a server that started by mistake would end at once with status 0 and fail
  // the check instead of hanging.
  for (const Case& c : cases) {
    auto run = run_cli(c.args, " </dev/null");
    EXPECT_EQ(run.status, 1) << c.args.back();
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with(c.err_start)) << run.err;
  }
  ::unsetenv("APPDATA");
  fs::remove_all(folder);
}

}  // namespace

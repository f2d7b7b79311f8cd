/*
 * Sends raw JSON-RPC text through the server and compares what comes back, often as exact text.
 * The tests of single messages hand one line to handle_line, with a backend that records requests
 * and plays back queued answers, so both the reply and what reached the backend can be checked. An
 * answer has to be queued before the line is sent, since an empty queue yields an empty object.
 * The last two tests run serve_stdio over a real pipe instead, where line splitting, bad bytes and
 * oversized lines come into play.
 */
#include "mcp/server.h"
#include "mcp/tool_answers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "fake_backend.h"

namespace mcp {
namespace {

using Json = nlohmann::json;
using testing::RecordingBackend;

struct LineCase {
  const char* name;
  std::string line;
  std::optional<std::string> reply;  // exact reply text; nothing: no output
};

class ServerTest : public ::testing::Test {
 protected:
  // Declared before server, which is built from it. The tests keep the concrete type to queue
  // replies and read what was sent, while the server sees only a Backend. Each test gets a new
  // pair.
  std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
  McpServer server{backend};
};

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(ServerTest, LineEdgeCases) {
  // The quotes count: 16,777,215 letters plus 2 make 16,777,217 bytes, one too many, while
  // 16,777,214 plus 2 land on the limit. The second text is parsed and then refused as a
  // non-object, which proves that it got past the size check.
  const std::string too_big = "\"" + std::string(kMaxMessageBytes - 1, 'a') + "\"";  // one byte over
  const std::string at_limit = "\"" + std::string(kMaxMessageBytes - 2, 'a') + "\"";
  // Keys come in alphabetical order because nlohmann::json sorts object keys by default. A message
  // with a text `method` and no `id` is a notification and gets no output even if its params are
  // wrong, and a batch of only notifications gives nothing rather than []. An error echoes the
  // message's id when that is a string or number, otherwise null. Batches are one level deep, so
  // an array inside one is refused as an element.
  const LineCase cases[] = {
      {"empty", "", std::nullopt},
      {"blanks", " \t \r\n", std::nullopt},
      {"unicode blanks around ping", "\xC2\xA0{\"id\":1,\"method\":\"ping\"}\xE3\x80\x80\r\n",
       R"({"id":1,"jsonrpc":"2.0","result":{}})"},
      {"empty batch", "[]", R"({"error":{"code":-32600,"message":"empty batch"},"id":null,"jsonrpc":"2.0"})"},
      {"notification batch", R"([{"method":"notifications/initialized"},{"method":"x"}])", std::nullopt},
      {"two requests around a notification",
       R"([{"id":1,"method":"ping"},{"method":"notifications/progress"},{"id":"b","method":"ping"}])",
       R"([{"id":1,"jsonrpc":"2.0","result":{}},{"id":"b","jsonrpc":"2.0","result":{}}])"},
      {"number in batch", R"([5])",
       R"([{"error":{"code":-32600,"message":"message must be an object"},"id":null,"jsonrpc":"2.0"}])"},
      {"nested batch", R"([[{"id":1,"method":"ping"}]])",
       R"([{"error":{"code":-32600,"message":"message must be an object"},"id":null,"jsonrpc":"2.0"}])"},
      {"null id", R"({"id":null,"method":"ping"})",
       R"({"error":{"code":-32600,"message":"`id` must be a string or number"},"id":null,"jsonrpc":"2.0"})"},
      {"params array", R"({"id":7,"method":"ping","params":[1]})",
       R"({"error":{"code":-32602,"message":"`params` must be an object"},"id":7,"jsonrpc":"2.0"})"},
      {"params array notification", R"({"method":"ping","params":[1]})", std::nullopt},
      {"initialized with id", R"({"id":2,"method":"notifications/initialized"})",
       R"({"error":{"code":-32601,"message":"method not found: notifications/initialized"},"id":2,"jsonrpc":"2.0"})"},
      {"initialize as notification", R"({"method":"initialize"})", std::nullopt},
      {"client reply", R"({"id":3,"result":{}})", std::nullopt},
      {"only id", R"({"id":3})",
       R"({"error":{"code":-32600,"message":"missing `method`"},"id":3,"jsonrpc":"2.0"})"},
      {"method not a text", R"({"method":4})",
       R"({"error":{"code":-32600,"message":"missing `method`"},"id":null,"jsonrpc":"2.0"})"},
      {"fraction id echoed", R"({"id":1.5,"method":"ping"})", R"({"id":1.5,"jsonrpc":"2.0","result":{}})"},
      {"unknown method", R"({"id":1,"method":"Tools/List "})",
       R"({"error":{"code":-32601,"message":"method not found: Tools/List "},"id":1,"jsonrpc":"2.0"})"},
      {"not an object", "42",
       R"({"error":{"code":-32600,"message":"message must be an object"},"id":null,"jsonrpc":"2.0"})"},
      {"one byte over the limit", too_big,
       R"j({"error":{"code":-32600,"message":"message too large (16 MB max)"},"id":null,"jsonrpc":"2.0"})j"},
      {"exactly at the limit", at_limit,
       R"({"error":{"code":-32600,"message":"message must be an object"},"id":null,"jsonrpc":"2.0"})"},
      {"127 levels parse", nested(127),
       R"([{"error":{"code":-32600,"message":"message must be an object"},"id":null,"jsonrpc":"2.0"}])"},
      {"prompts/get", R"({"id":1,"method":"prompts/get"})",
       R"({"error":{"code":-32602,"message":"no prompts are defined"},"id":1,"jsonrpc":"2.0"})"},
      {"completion", R"({"id":1,"method":"completion/complete"})",
       R"({"id":1,"jsonrpc":"2.0","result":{"completion":{"hasMore":false,"values":[]}}})"},
      {"templates", R"({"id":1,"method":"resources/templates/list"})",
       R"({"id":1,"jsonrpc":"2.0","result":{"resourceTemplates":[]}})"},
      {"resource letter case", R"({"id":1,"method":"resources/read","params":{"uri":"tessary://Workbook"}})",
       R"({"error":{"code":-32002,"message":"resource not found: tessary://Workbook"},"id":1,"jsonrpc":"2.0"})"},
      {"resource without uri", R"({"id":1,"method":"resources/read","params":{}})",
       R"({"error":{"code":-32602,"message":"missing `uri`"},"id":1,"jsonrpc":"2.0"})"},
      {"tools/call without name", R"({"id":1,"method":"tools/call","params":{}})",
       R"({"error":{"code":-32602,"message":"missing tool `name`"},"id":1,"jsonrpc":"2.0"})"},
      {"tools/call arguments list",
       R"({"id":1,"method":"tools/call","params":{"name":"undo","arguments":[]}})",
       R"({"error":{"code":-32602,"message":"tool `arguments` must be an object"},"id":1,"jsonrpc":"2.0"})"},
      {"tools/call unknown tool with an arguments list",
       R"({"id":1,"method":"tools/call","params":{"name":"nope","arguments":[1]}})",
       R"({"error":{"code":-32602,"message":"unknown tool `nope`"},"id":1,"jsonrpc":"2.0"})"},
      {"tools/call bad argument",
       R"({"id":1,"method":"tools/call","params":{"name":"undo","arguments":{"steps":1.5}}})",
       R"({"error":{"code":-32602,"message":"undo: argument `steps` must be of type \"integer\""},"id":1,"jsonrpc":"2.0"})"},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(handle_line(server, c.line), c.reply) << c.name;
  }
}

TEST_F(ServerTest, ParseErrorsIncludingDepthPastTheLimit) {
  // A text cut short, one level more than the 127 that still parse, and a stray character after a
  // complete object. The id is null even for the first, where id 1 can be seen, since nothing is
  // taken from a text that fails to parse.
  for (const std::string& line : {std::string("{\"id\":1,"), nested(128), std::string("{\"a\":1}x")}) {
    auto reply = handle_line(server, line);
    ASSERT_TRUE(reply) << line;
    Json parsed = Json::parse(*reply);
    EXPECT_EQ(parsed["error"]["code"], -32700) << line;
    EXPECT_TRUE(parsed["id"].is_null());
    EXPECT_TRUE(parsed["error"]["message"].get<std::string>().starts_with("parse error: ")) << *reply;
  }
}

TEST_F(ServerTest, InitializeNegotiatesTheVersion) {
  auto version_for = [&](const std::string& params) {
    std::string line =
        R"({"id":1,"method":"initialize")" + (params.empty() ? "" : ",\"params\":" + params) + "}";
    return Json::parse(*handle_line(server, line))["result"]["protocolVersion"].get<std::string>();
  };
  // Two known versions are echoed. An unknown later one, a number in place of text and no params
  // at all get 2025-06-18, so the handshake succeeds in each case instead of failing.
  EXPECT_EQ(version_for(R"({"protocolVersion":"2024-11-05"})"), "2024-11-05");
  EXPECT_EQ(version_for(R"({"protocolVersion":"2025-03-26"})"), "2025-03-26");
  EXPECT_EQ(version_for(R"({"protocolVersion":"2099-01-01"})"), "2025-06-18");
  EXPECT_EQ(version_for(R"({"protocolVersion":20241105})"), "2025-06-18");
  EXPECT_EQ(version_for(""), "2025-06-18");

  Json result = Json::parse(*handle_line(server, R"({"id":1,"method":"initialize"})"))["result"];
  EXPECT_EQ(result["capabilities"], Json::parse(R"({"prompts":{"listChanged":false},
      "resources":{"listChanged":false,"subscribe":false},"tools":{"listChanged":false}})"));
  EXPECT_EQ(result["serverInfo"], Json::parse(R"({"name":"tessary","title":"Varnell","version":"1.6.19"})"));
  std::string instructions = result["instructions"];
  EXPECT_TRUE(
      instructions.starts_with("Varnell is a spreadsheet app. Cells use A1 notation (\"B2\", \"A1:D10\", "
                               "\"Sheet2!A1:B3\"). Every action"));
  EXPECT_TRUE(instructions.ends_with("list_functions lists the worksheet functions. Backend: fake."));
}

TEST_F(ServerTest, ResourcesAskTheBackendAndWrapItsAnswer) {
  Json listed =
      Json::parse(*handle_line(server, R"({"id":1,"method":"resources/list"})"))["result"]["resources"];
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0]["uri"], "tessary://workbook");
  EXPECT_EQ(listed[2]["mimeType"], "application/json");

  // The answer comes back as text inside the result, indented by two spaces and with `a` before
  // `b`, whatever order they were put in.
  backend->replies.push_back(Json{{"b", 1}, {"a", Json::array()}});
  Json read = Json::parse(
      *handle_line(server, R"({"id":1,"method":"resources/read","params":{"uri":"tessary://functions"}})"));
  EXPECT_EQ(read["result"]["contents"][0]["text"], "{\n  \"a\": [],\n  \"b\": 1\n}");
  // Just one entry: resources/list above was answered without asking the backend.
  ASSERT_EQ(backend->sent.size(), 1u);
  EXPECT_EQ(backend->sent[0].method, "engine.execute");
  EXPECT_EQ(backend->sent[0].params, Json::parse(R"({"command":"formulas.functions","params":{}})"));

  // A backend failure becomes a -32603 error with the backend's text unchanged.
  backend->replies.push_back(core::fail("no workbook open"));
  EXPECT_EQ(
      *handle_line(server, R"({"id":2,"method":"resources/read","params":{"uri":"tessary://workbook"}})"),
      R"({"error":{"code":-32603,"message":"no workbook open"},"id":2,"jsonrpc":"2.0"})");
  EXPECT_EQ(backend->sent[1].method, "document.inspect");
}

TEST_F(ServerTest, TheWorkbookResourceListsTheNamesThatFit) {
  Json names = Json::array();
  // Each name takes over 50 bytes as JSON, so all 30,000 come to more than 1.5 MB.
  for (int i = 0; i < 30'000; ++i)
    names.push_back(
        Json{{"name", "Name" + std::to_string(i)}, {"refersTo", "=Sheet1!$A$1"}, {"scope", nullptr}});
  backend->replies.push_back(Json{{"names", names}, {"sheets", Json::array()}});
  const std::string line =
      *handle_line(server, R"({"id":1,"method":"resources/read","params":{"uri":"tessary://workbook"}})");
  // The workbook text travels as a string inside the reply, where each quote and line feed takes
  // two bytes, so the line may be longer than the text but is held to twice the bound.
  EXPECT_LE(line.size(), 2 * kMaxToolAnswerBytes);
  const std::string text = Json::parse(line)["result"]["contents"][0]["text"];
  EXPECT_LE(text.size(), kMaxToolAnswerBytes);
  const Json workbook = Json::parse(text);
  EXPECT_GT(workbook["names"].size(), 1'000u);
  // Names left out are counted, not dropped silently: if 12,000 fit, namesLeftOut is 18,000.
  EXPECT_EQ(workbook["namesLeftOut"], 30'000 - workbook["names"].size());
}

// Feeds bytes through a pipe and collects what the loop writes.
std::string serve_bytes(McpServer& server, const std::string& input) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::string collected;
  std::FILE* out = ::tmpfile();
  // Writes from a second thread because a pipe holds only a limited amount: 16 MB written from
  // this one would block before serve_stdio began to read. Closing the write end is what gives the
  // loop its end of input.
  std::thread writer([&] {
    size_t done = 0;
    while (done < input.size()) {
      ssize_t n = ::write(fds[1], input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fds[1]);
  });
  EXPECT_TRUE(serve_stdio(server, fds[0], out));
  writer.join();
  ::close(fds[0]);
  std::rewind(out);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) collected.append(buf, n);
  std::fclose(out);
  return collected;
}

TEST_F(ServerTest, LoopAnswersBadBytesAndGoesOn) {
  // Three lines: the bytes that are not UTF-8 get an error with a null id, the blank line gets
  // nothing, and the ping is answered though the input ends without a line feed.
  std::string out = serve_bytes(server, "\xFF\xFE\n\n{\"id\":1,\"method\":\"ping\"}");
  EXPECT_EQ(out,
            "{\"error\":{\"code\":-32700,\"message\":\"message is not valid "
            "UTF-8\"},\"id\":null,\"jsonrpc\":\"2.0\"}\n"
            "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

TEST_F(ServerTest, LoopDiscardsTheTailOfAnOversizedLine) {
  // The tail of a long line is never taken for a message of its own, and
  // trailing blanks past the limit do not count against it.
  std::string huge = "{\"id\":1,\"method\":\"ping\",\"x\":\"" + std::string(kMaxMessageBytes, 'a') +
                     "\"}{\"id\":9,\"method\":\"ping\"}\n";
  // 16,777,216 bytes of message plus 100,000 blanks: the raw line is over the limit, but it is
  // measured without the blanks and so reaches the parser.
  std::string at_limit =
      "\"" + std::string(kMaxMessageBytes - 2, 'b') + "\"" + std::string(100000, ' ') + "\n";
  // Three lines in, three replies out, in order. The long line is answered with a null id although
  // it begins with id 1, and id 9 from its tail never appears.
  std::string out = serve_bytes(server, huge + at_limit + "{\"id\":2,\"method\":\"ping\"}\n");
  EXPECT_EQ(out,
            "{\"error\":{\"code\":-32600,\"message\":\"message too large (16 MB "
            "max)\"},\"id\":null,\"jsonrpc\":\"2.0\"}\n"
            "{\"error\":{\"code\":-32600,\"message\":\"message must be an "
            "object\"},\"id\":null,\"jsonrpc\":\"2.0\"}\n"
            "{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

}  // namespace
}  // namespace mcp

/*
 * Checks how call_tool turns a tool's arguments into backend requests and how it turns replies or
 * failures into a ToolResult. A test queues `replies` on a RecordingBackend, makes the call, then
 * compares the result and the requests noted in `sent`. Replies are used up in queue order, so
 * they must be queued in the order the tool sends its requests. The ToolAnswers tests cover
 * answers near or past the size bound, and their limits are worked out to the byte, so a change to
 * the frame size or the wording of an answer shows up here.
 */
#include "mcp/tool_calls.h"

#include <gtest/gtest.h>

#include "fake_backend.h"
#include "mcp/headless_backend.h"
#include "mcp/tool_answers.h"

namespace mcp {
namespace {

using Json = nlohmann::json;
using testing::RecordingBackend;

// Builds the params of one "engine.execute" request. `params` is JSON text and must be valid,
// because Json::parse throws on a malformed text and the test would end there.
Json engine_request(std::string_view command, const char* params) {
  return Json{{"command", command}, {"params", Json::parse(params)}};
}

// One tool call and the complete list of requests it must cause, in sending order. An extra
// request fails the case just as a missing one does.
struct MappingCase {
  const char* tool;
  const char* arguments;
  std::vector<std::pair<const char*, Json>> requests;  // method, params
};

// The rows also pin what is rewritten on the way. A formula without `=` gains one, a null `sheet`
// is dropped, "  b   Descending " becomes column `b` with order `desc`, and a sort key without an
// order gets `asc`. format_range sends its steps in an order of its own: `borders` sorts before
// `fontSize` among the arguments but is sent last, and the outer range A1:B2 replaces the Z9 given
// inside `borders`.
TEST(ToolCalls, MapsEachToolOntoBackendRequests) {
  const MappingCase cases[] = {
      {"set_cell",
       R"j({"cell":"B2","input":"=SUM(A1:A9)"})j",
       {{"engine.execute", engine_request("cell.set", R"j({"cell":"B2","input":"=SUM(A1:A9)"})j")}}},
      // The first cell names the sheet whose used range the read would cover;
      // an answer without one reads as asked.
      {"read_range",
       "{}",
       {{"sheet.read", Json::parse(R"j({"range":"A1"})j")}, {"sheet.read", Json::object()}}},
      {"read_range",
       R"j({"range":"A1:B2","formulas":true,"sheet":null})j",
       {{"sheet.read", Json::parse(R"j({"range":"A1:B2","formulas":true})j")}}},
      {"list_commands",
       R"j({"search":"Sort"})j",
       {{"engine.commands", Json::parse(R"j({"search":"Sort"})j")}}},
      {"inspect_workbook", "{}", {{"document.inspect", Json::object()}}},
      {"evaluate_formula",
       R"j({"formula":"SUM(B2:B10)/COUNT(B2:B10)","cell":"C1"})j",
       {{"engine.execute",
         engine_request("formulas.evaluate", R"j({"cell":"C1","formula":"=SUM(B2:B10)/COUNT(B2:B10)"})j")}}},
      {"evaluate_formula",
       R"j({"formula":"=NO_SUCH_NAME"})j",
       {{"engine.execute", engine_request("formulas.evaluate", R"j({"formula":"=NO_SUCH_NAME"})j")}}},
      {"execute_command",
       R"j({"command":"sheet.insert"})j",
       {{"engine.execute", engine_request("sheet.insert", "{}")}}},
      {"format_range",
       R"j({"range":"A1","bold":false})j",
       {{"engine.execute", engine_request("home.bold", R"j({"range":"A1","on":false})j")}}},
      {"format_range",
       R"j({"range":"A1:B2","fontSize":11,"bold":true,"horizontalAlign":"justify","borders":{"preset":"all","range":"Z9"}})j",
       {{"engine.execute", engine_request("home.bold", R"j({"range":"A1:B2","on":true})j")},
        {"engine.execute", engine_request("home.fontSize", R"j({"range":"A1:B2","size":11.0})j")},
        {"engine.execute", engine_request("home.justify", R"j({"range":"A1:B2"})j")},
        {"engine.execute", engine_request("home.borders", R"j({"preset":"all","range":"A1:B2"})j")}}},
      {"sort_range",
       R"j({"keys":["  b   Descending ","C"],"header":true})j",
       {{"engine.execute",
         engine_request(
             "data.sort",
             R"j({"header":true,"keys":[{"column":"b","order":"desc"},{"column":"C","order":"asc"}]})j")}}},
      {"sort_range",
       R"j({"keys":[{"column":"A"}]})j",
       {{"engine.execute", engine_request("data.sort", R"j({"keys":[{"column":"A","order":"asc"}]})j")}}},
      {"filter",
       R"j({"column":"C","range":"A1:D9","values":["x"]})j",
       {{"engine.execute", engine_request("selection.set", R"j({"range":"A1:D9"})j")},
        {"engine.execute", engine_request("data.filterBy", R"j({"column":"C","values":["x"]})j")}}},
      {"save_workbook",
       R"j({"path":"/tmp/a.xlsx"})j",
       {{"engine.execute", engine_request("file.save", R"j({"path":"/tmp/a.xlsx"})j")}}},
      {"undo", R"j({"steps":2})j", {{"engine.execute", engine_request("edit.undo", R"j({"steps":2})j")}}},
      {"new_workbook",
       R"j({"sample":"sales"})j",
       {{"engine.execute", engine_request("file.new", R"j({"sample":"sales"})j")}}},
      {"list_functions",
       R"j({"category":"Math & Trig"})j",
       {{"engine.execute", engine_request("formulas.functions", R"j({"category":"Math & Trig"})j")}}},
  };
  for (const MappingCase& c : cases) {
    // A new backend for each case keeps `sent` to the requests of this one call. No reply is
    // queued, and the calls must succeed all the same.
    RecordingBackend backend;
    ToolResult result = call_tool(backend, c.tool, Json::parse(c.arguments));
    EXPECT_FALSE(result.is_error) << c.tool << ": " << result.text;
    // This must be an ASSERT: the loop below indexes `sent` by the expected count and would run
    // past its end if requests were missing.
    ASSERT_EQ(backend.sent.size(), c.requests.size()) << c.tool << " " << c.arguments;
    for (size_t i = 0; i < c.requests.size(); ++i) {
      EXPECT_EQ(backend.sent[i].method, c.requests[i].first) << c.tool;
      // Comparing the dumped texts is stricter than comparing the Json values, for which 11 and
      // 11.0 are equal. The font size row depends on it: the argument 11 has to be sent as 11.0.
      EXPECT_EQ(backend.sent[i].params.dump(), c.requests[i].second.dump()) << c.tool << " " << c.arguments;
    }
  }
}

// One backend serves the whole test, so `sent` grows across the calls and its size near the end
// shows which of them got through.
TEST(ToolCalls, ResultTextsAndFailures) {
  RecordingBackend backend;
  // The keys are given as b, a and come back as a, b, because a nlohmann object keeps its keys
  // sorted. The reply travels as text inside the outer JSON, hence the escaped quotes in the
  // expected string.
  backend.replies.push_back(Json{{"b", Json::object()}, {"a", "x"}});
  ToolResult ok = call_tool(backend, "get_cell", Json{{"cell", "A1"}});
  EXPECT_EQ(call_tool_result_json(ok).dump(),
            R"j({"content":[{"text":"{\"a\":\"x\",\"b\":{}}","type":"text"}],"isError":false})j");

  // A backend failure comes back as an error result whose text is the tool's name, a colon and the
  // backend's message.
  backend.replies.push_back(core::fail("E"));
  ToolResult failed = call_tool(backend, "get_cell", Json{{"cell", "A1"}});
  EXPECT_TRUE(failed.is_error);
  EXPECT_EQ(failed.text, "get_cell: E");

  // Arguments that are no object are refused before the tool's name comes into it, so this text
  // has no `undo: ` prefix, unlike the ones that follow.
  EXPECT_EQ(call_tool(backend, "undo", Json::array()).text, "tool arguments must be a JSON object");
  EXPECT_EQ(call_tool(backend, "bogus", Json::object()).text, "bogus: unknown tool `bogus`");
  EXPECT_EQ(call_tool(backend, "evaluate_formula", Json::object()).text,
            "evaluate_formula: missing string argument `formula`");
  // A syntax error is a failed call with the parser's message, never a #NAME? result.
  for (const char* formula : {"SUM(1,", "=1+", "=(A1", ""}) {
    // The empty formula counts as a syntax error too. All four are refused without a request,
    // which the count of sent requests below confirms.
    ToolResult syntax = call_tool(backend, "evaluate_formula", Json{{"formula", formula}});
    EXPECT_TRUE(syntax.is_error) << formula;
    EXPECT_TRUE(syntax.text.starts_with("evaluate_formula: ")) << syntax.text;
    EXPECT_EQ(syntax.text.find("#NAME?"), std::string::npos) << syntax.text;
  }
  EXPECT_EQ(call_tool(backend, "evaluate_formula", Json{{"formula", "SUM(1,"}}).text,
            "evaluate_formula: unexpected end of formula");
  EXPECT_EQ(call_tool(backend, "execute_command", Json{{"command", "x"}, {"params", 3}}).text,
            "execute_command: `params` must be an object");
  // An empty list and a list holding a number both pass as arrays, so call_tool has to look at the
  // content of `keys` itself.
  EXPECT_EQ(call_tool(backend, "sort_range", Json{{"keys", Json::array()}}).text,
            "sort_range: `keys` needs at least one sort level");
  EXPECT_EQ(call_tool(backend, "sort_range", Json{{"keys", Json::array({1})}}).text,
            "sort_range: each sort key is a column letter or {column, order}");
  EXPECT_EQ(call_tool(backend, "format_range", Json{{"range", "A1"}, {"horizontalAlign", "middle"}}).text,
            "format_range: horizontalAlign `middle` must be left, center, right or justify");
  EXPECT_EQ(call_tool(backend, "format_range", Json{{"range", "A1"}, {"borders", 3}}).text,
            "format_range: `borders` must be a preset name or {preset, style?, color?}");
  // A range alone gives format_range no step to send. That is an error, so that a caller does not
  // take a call without effect for a success.
  EXPECT_TRUE(call_tool(backend, "format_range", Json{{"range", "A1"}})
                  .text.starts_with("format_range: nothing to apply"));
  // With `ui` unset the screenshot is refused with kNoUiText and nothing is sent. The same call
  // further down goes through once `ui` is set.
  EXPECT_EQ(call_tool(backend, "screenshot", Json{{"path", "/tmp/x.png"}}).text,
            "screenshot: " + std::string(kNoUiText));
  EXPECT_EQ(backend.sent.size(), 2u);  // only the two get_cell calls reached the backend

  backend.ui = true;
  // The result is not looked at here; only the method of the last request matters.
  call_tool(backend, "screenshot", Json{{"path", "/tmp/x.png"}});
  EXPECT_EQ(backend.sent.back().method, "ui.screenshot");
}

// The steps run one after another with no rollback: bold is applied, fillColor fails, and wrapText
// is not sent, which leaves two requests. The error lists the commands already applied, so the
// caller knows what has changed in the workbook.
TEST(ToolCalls, FormatStopsAtTheFirstFailingStep) {
  RecordingBackend backend;
  // The first reply answers the bold step and the second the fillColor step. Changing the order of
  // the steps in format_range would mean changing this order too.
  backend.replies = {Json::object(), core::fail("bad color")};
  ToolResult r = call_tool(backend, "format_range",
                           Json{{"range", "A1"}, {"bold", true}, {"fillColor", "#zz"}, {"wrapText", true}});
  EXPECT_TRUE(r.is_error);
  EXPECT_EQ(r.text, "format_range: `fillColor`: bad color (applied before the failure: [\"home.bold\"])");
  EXPECT_EQ(backend.sent.size(), 2u);
}

// A step's refusal names the tool's own argument, never the command key the
// caller never wrote.
TEST(ToolCalls, AFormatStepsRefusalNamesTheToolsArgument) {
  // `reply` is the backend's failure message and `text` the complete message the tool must make of
  // it.
  struct Case {
    Json arguments;
    std::string reply;
    std::string text;
  };
  const Case cases[] = {
      {{{"range", "A1"}, {"fontColor", "blurple"}},
       "invalid parameters for `home.fontColor`: `color` must be a color: a hex text such as \"FF0000\"",
       "format_range: `fontColor` must be a color: a hex text such as \"FF0000\" (applied before the "
       "failure: [])"},
      {{{"range", "A1"}, {"borders", "thick"}},
       "invalid parameters for `home.borders`: unknown `preset`: thick (one of bottom, top)",
       "format_range: unknown `borders`: thick (one of bottom, top) (applied before the failure: [])"},
      {{{"range", "A1"}, {"fontSize", 500}},
       "The number must be between 1 and 409.",
       "format_range: `fontSize`: The number must be between 1 and 409. (applied before the failure: [])"},
      {{{"range", "A1"}, {"numberFormat", "0.0q"}},
       "invalid parameters for `home.numberFormat`: no such format",
       "format_range: `numberFormat`: no such format (applied before the failure: [])"},
  };
  // Two rewrites are at work. The lead-in "invalid parameters for ..." is cut off, and a command
  // key named in the message is swapped for the tool's argument, so `color` becomes `fontColor`
  // and `preset` becomes `borders`. A message that names no key, such as the one about 1 and 409,
  // gets the argument's name put in front. Each case fails at its first step, so the list of
  // applied commands is empty.
  for (const Case& c : cases) {
    RecordingBackend backend;
    backend.replies = {core::fail(c.reply)};
    EXPECT_EQ(call_tool(backend, "format_range", c.arguments).text, c.text) << c.arguments;
  }
}

// The filter command takes no range, so the tool first selects A1:C5 and then filters. When
// filtering fails the selection stays moved: a count of two means that no request to put it back
// follows.
TEST(ToolCalls, FilterMovesTheSelectionEvenWhenFilteringFails) {
  RecordingBackend backend;
  backend.replies = {Json::object(), core::fail("no data")};
  ToolResult r = call_tool(backend, "filter", Json{{"column", "C"}, {"range", "A1:C5"}});
  EXPECT_EQ(r.text, "filter: no data");
  ASSERT_EQ(backend.sent.size(), 2u);
  EXPECT_EQ(backend.sent[0].params["command"], "selection.set");
}

// Without `path` the tool first asks the backend where the workbook is saved, then decides whether
// to save. With a `path`, as in the mapping table, the single file.save request is enough.
TEST(ToolCalls, SaveWithoutPath) {
  RecordingBackend saved_before;
  // The first reply answers the question about the path and the second the save itself. The save
  // is sent with empty params, so the known path is not repeated in it.
  saved_before.replies = {Json{{"path", "/tmp/book.xlsx"}}, Json::object()};
  EXPECT_FALSE(call_tool(saved_before, "save_workbook", Json::object()).is_error);
  ASSERT_EQ(saved_before.sent.size(), 2u);
  EXPECT_EQ(saved_before.sent[1].params.dump(), R"j({"command":"file.save","params":{}})j");

  RecordingBackend never_saved;
  // A null path means there is no file to save to. The tool must stop after that one request and
  // tell the caller to pass `path`.
  never_saved.replies = {Json{{"path", nullptr}}};
  ToolResult r = call_tool(never_saved, "save_workbook", Json::object());
  EXPECT_EQ(r.text,
            "save_workbook: this workbook has never been saved: pass `path` (e.g. \"/tmp/book.xlsx\")");
  EXPECT_EQ(never_saved.sent.size(), 1u);
}

// A "sheet.read" result of `rows` rows of B..D starting at row 3, each row's
// cells `width` characters of text.
Json read_result(size_t rows, size_t width) {
  Json values = Json::array();
  // A row is a text, a number and a null, so at width 100 it takes 102 + 1 + 4 bytes, two commas
  // and two brackets, 111 in all, and 112 with the comma after it.
  for (size_t r = 0; r < rows; ++r) values.push_back(Json::array({std::string(width, 'x'), 1, nullptr}));
  // Ten rows from row 3 end at row 2 + 10 = 12, giving B3:D12. The range must cover as many rows
  // as `values` holds, or fit_read_answer hands the read back untouched.
  return Json{{"range", "B3:D" + std::to_string(2 + rows)}, {"sheet", "Data"}, {"values", std::move(values)}};
}

// The first two cases sit on either side of the bound: at 1,032 + 1,120 bytes all ten rows fit,
// and with one byte less the last row moves into `next`. In the third, 50 spare bytes are not
// enough for a fourth row.
TEST(ToolAnswers, AReadThatPassesTheBoundAnswersWhatFitsAndTheRest) {
  struct Case {
    size_t rows, width, limit;
    const char* range;  // of the answer
    const char* next;   // null: complete
  };
  // A row of width 100 takes 112 bytes with its comma; the frame is 1,032.
  const Case cases[] = {
      {10, 100, 1'032 + 112 * 10, "B3:D12", nullptr},
      {10, 100, 1'032 + 112 * 10 - 1, "B3:D11", "B12:D12"},
      {10, 100, 1'032 + 112 * 3 + 50, "B3:D5", "B6:D12"},
      {1, 100, 1'032 + 112, "B3:D3", nullptr},
  };
  for (const Case& c : cases) {
    // The asked range is deliberately not a range. `next` must take its range from the read itself
    // and copy just the flags from the arguments, here `formatted`.
    auto fitted = fit_read_answer(read_result(c.rows, c.width),
                                  Json{{"range", "ignored"}, {"formatted", true}}, c.limit);
    ASSERT_TRUE(fitted) << fitted.error();
    EXPECT_EQ((*fitted)["range"], c.range);
    // Holds for the cut answers too, so `next` and `note` must fit into the room set aside for the
    // frame.
    EXPECT_LE(answer_text(*fitted).size(), c.limit) << c.range;
    if (!c.next) {
      EXPECT_FALSE(fitted->contains("next")) << c.range;
      continue;
    }
    EXPECT_EQ((*fitted)["next"], (Json{{"formatted", true}, {"range", c.next}, {"sheet", "Data"}}))
        << c.range;
    EXPECT_TRUE((*fitted)["note"].get<std::string>().ends_with(
        "call read_range with `next` as its arguments for the rest"));
  }
  // A row too big for one answer: fewer columns help unless one cell alone
  // is too big, whose text a formula reads in parts.
  const std::pair<Json, const char*> too_big[] = {
      {Json{{"range", "B3:D3"}, {"values", {{std::string(1500, 'x'), std::string(1500, 'y'), 1}}}},
       "row 3 of B3:D3 alone holds 3010 bytes, more than one answer may hold (3000); read fewer columns at "
       "a time, such as B3"},
      {read_result(4, 5000),
       "cell B3 alone holds 5002 bytes, more than one answer may hold (3000); no narrower read_range can "
       "answer it: read its text a part at a time with evaluate_formula, such as =MID(Data!B3,1,328)"},
      {Json{{"range", "B3:C3"}, {"sheet", "My data"}, {"values", {{1, std::string(5000, 'x')}}}},
       "cell C3 alone holds 5002 bytes, more than one answer may hold (3000); no narrower read_range can "
       "answer it: read its text a part at a time with evaluate_formula, such as =MID('My data'!C3,1,327)"},
  };
  // In the first case each text takes 1502 bytes and fits the 1976 left beside the frame, so fewer
  // columns help. In the other two a single cell of 5002 bytes does not fit. The last argument of
  // MID is that room divided by six, 1968 / 6 = 328 for `Data` and 1962 / 6 = 327 for the longer
  // `My data`.
  for (const auto& [read, advice] : too_big) {
    auto refused = fit_read_answer(read, Json::object(), 3000);
    ASSERT_FALSE(refused) << read.dump().substr(0, 100);
    EXPECT_EQ(refused.error(), advice);
  }
  // Answers of another shape pass unchanged.
  EXPECT_EQ(*fit_read_answer(Json{{"range", nullptr}, {"values", Json::array()}}, Json::object(), 10),
            (Json{{"range", nullptr}, {"values", Json::array()}}));
}

// Names are cut from the end and the sheets stay whole. At 3,000 bytes, 1,058 are taken by the
// other members and the frame, and names of 43 or 44 bytes fill the rest, so 44 are kept and 56
// left out.
TEST(ToolAnswers, AnInspectionListsTheNamesThatFit) {
  Json names = Json::array();
  for (int i = 0; i < 100; ++i)
    names.push_back(Json{{"name", "N" + std::to_string(i)}, {"refersTo", "=1"}, {"scope", nullptr}});
  Json inspected{{"names", names}, {"sheets", Json::array({Json{{"name", "S"}}})}};
  EXPECT_EQ(fit_inspect_answer(inspected, 100'000), inspected);
  Json cut = fit_inspect_answer(inspected, 3'000);
  EXPECT_LE(answer_text(cut).size(), 3'000u);
  ASSERT_GT(cut["names"].size(), 10u);
  EXPECT_EQ(cut["names"][0], names[0]);
  EXPECT_EQ(cut["namesLeftOut"], 100 - cut["names"].size());
  EXPECT_EQ(cut["sheets"], inspected["sheets"]);
}

// These answers are not cut to fit. The call becomes an error that gives both sizes and a hint
// chosen by tool.
TEST(ToolAnswers, AnyOtherAnswerPastTheBoundIsAFailureThatSaysWhatToAskFor) {
  // The two quotes and two brackets around the text add four bytes to kMaxToolAnswerBytes, which
  // gives the 1000004 in the expected message.
  const Json big = Json::array({std::string(kMaxToolAnswerBytes, 'x')});
  const std::pair<const char*, const char*> cases[] = {
      {"list_functions", "narrow it with `search` or `category`"},
      {"list_commands", "narrow it with `search`"},
      {"execute_command",
       "the command ran; give it a smaller `range` or search, or read cells with read_range, which answers "
       "in parts"},
      // One cell is the least it can ask for: a formula reads its text in parts.
      {"get_cell",
       "read its text a part at a time with evaluate_formula, such as =MID('My data'!B7,1,166496)"},
  };
  for (const auto& [tool, hint] : cases) {
    RecordingBackend backend;
    backend.replies.push_back(big);
    Json arguments =
        std::string_view(tool) == "execute_command" ? Json{{"command", "edit.find"}} : Json::object();
    // The reference goes into the suggested formula as the caller wrote it, quotes and sheet name
    // included. The part length is (1000000 - 1024) / 6 = 166496.
    if (std::string_view(tool) == "get_cell") arguments = Json{{"cell", "'My data'!B7"}};
    ToolResult r = call_tool(backend, tool, arguments);
    EXPECT_TRUE(r.is_error) << tool;
    EXPECT_EQ(r.text, std::string(tool) +
                          ": the answer holds 1000004 bytes, more than one answer may hold (1000000); " +
                          hint);
  }
}

}  // namespace
}  // namespace mcp

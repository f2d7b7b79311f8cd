/*
 * Runs requests and tool calls against a HeadlessBackend that owns a real engine with a blank
 * workbook, and compares answers and error texts. Requests go straight to the backend by method
 * name; call_tool works one layer higher, turning a tool's arguments into such requests and the
 * outcome into a text or an error. Each test builds its own backend, so edits, undo steps and the
 * journal do not carry over. The paging tests feed `next` from one answer back in as the arguments
 * of the following call until an answer has none.
 */
#include "mcp/headless_backend.h"

#include <gtest/gtest.h>

#include "core/cell_ref.h"
#include "engine/cmd/format/format_commands.h"
#include "engine/command_lookup.h"
#include "mcp/server.h"
#include "mcp/tool_answers.h"
#include "mcp/tool_calls.h"

namespace mcp {
namespace {

using Json = nlohmann::json;

engine::Engine blank() {
  engine::Engine e = engine::engine_new();
  engine::create_blank_document(e);
  return e;
}

TEST(HeadlessBackend, FixedMethodsAndRefusals) {
  HeadlessBackend backend(blank());
  EXPECT_EQ(*backend.request("ping", Json()), Json("pong"));
  EXPECT_EQ(*backend.request("engine.journal", Json()), Json::array());
  EXPECT_FALSE(backend.has_ui());

  struct Case {
    const char* method;
    Json params;
    std::string error;
  };
  // The refusals name the method asked for. An array as params is treated like an object without
  // `command`, while a wrong inner `params` is reported with the inner command's name, here
  // cell.get.
  const Case cases[] = {
      {"ui.screenshot", Json::object(), "ui.screenshot: " + std::string(kNoUiText)},
      {"ui.inspect", Json::object(), "ui.inspect: " + std::string(kNoUiText)},
      {"app.screenshotWindow", Json::object(), "app.screenshotWindow: " + std::string(kNoUiText)},
      {"app.open", Json::object(), "unknown method `app.open`"},
      {"engine.execute", Json{{"command", 5}}, "engine.execute: missing `command`"},
      {"engine.execute", Json::array(), "engine.execute: missing `command`"},
      {"engine.execute", Json{{"command", "cell.get"}, {"params", "A1"}},
       "engine.execute: `params` of `cell.get` must be an object"},
  };
  for (const Case& c : cases) {
    auto r = backend.request(c.method, c.params);
    ASSERT_FALSE(r) << c.method;
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(HeadlessBackend, CommandsListWithSearch) {
  HeadlessBackend backend(blank());
  Json all = *backend.request("engine.commands", Json());
  EXPECT_EQ(all.size(), engine::list_command_infos(backend.engine()).size());
  Json lower = *backend.request("engine.commands", Json{{"search", "sort"}});
  // Equal lists prove that the search ignores letter case; the size checks below rule out two
  // empty lists and a search that filters nothing.
  Json upper = *backend.request("engine.commands", Json{{"search", "SORT"}});
  EXPECT_EQ(lower, upper);
  EXPECT_LT(lower.size(), all.size());
  EXPECT_FALSE(lower.empty());
  for (const Json& entry : all)
    if (entry["enabled"] == true) {
      EXPECT_FALSE(entry.contains("disabled_reason")) << entry["id"];
    }
}

TEST(HeadlessBackend, CommandsCarryStateAndJournal) {
  HeadlessBackend backend(blank());
  ASSERT_TRUE(backend.request("engine.execute",
                              Json{{"command", "cell.set"}, {"params", {{"cell", "A1"}, {"input", "2"}}}}));
  // A command name also works as the method itself, without the engine.execute wrapper, and both
  // forms act on the same document: this formula reads the A1 set above.
  ASSERT_TRUE(backend.request("cell.set", Json{{"cell", "A2"}, {"input", "=A1*21"}}));
  Json direct = *backend.request("document.inspect", Json::object());
  Json executed =
      *backend.request("engine.execute", Json{{"command", "document.inspect"}, {"params", nullptr}});
  EXPECT_EQ(direct, executed);
  Json journal = *backend.request("engine.journal", Json());
  // Entries run oldest first, so the A1 edit is at index 0. The size is a lower bound, which
  // leaves open whether the reads in between are journaled too.
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[0]["command"], "cell.set");
  EXPECT_EQ(journal[0]["params"]["cell"], "A1");

  ToolResult got = call_tool(backend, "get_cell", Json{{"cell", "A2"}});
  EXPECT_FALSE(got.is_error) << got.text;
  EXPECT_NE(got.text.find("42"), std::string::npos) << got.text;
  ToolResult bad = call_tool(backend, "execute_command", Json{{"command", "no.such"}});
  EXPECT_TRUE(bad.is_error);
  EXPECT_TRUE(bad.text.starts_with("execute_command: ")) << bad.text;
}

TEST(HeadlessBackend, ToolsOnARealEngine) {
  HeadlessBackend backend(blank());
  // Records a tool error as a test failure and then returns null, because an error text need not
  // be JSON and parsing it would throw.
  auto ok = [&](const char* tool, Json args) {
    ToolResult r = call_tool(backend, tool, args);
    EXPECT_FALSE(r.is_error) << tool << ": " << r.text;
    return r.is_error ? Json() : Json::parse(r.text);
  };
  ok("write_range", Json{{"range", "A1"}, {"values", Json::parse(R"([["x",1],["y",2]])")}});
  Json rows = ok("read_range", Json{{"range", "A1:B2"}});
  EXPECT_NE(rows.dump().find("\"y\""), std::string::npos) << rows.dump();
  Json evaluated = ok("evaluate_formula", Json{{"formula", "SUM(B1:B2)"}});
  EXPECT_EQ(evaluated["formula"], "=SUM(B1:B2)");
  EXPECT_NE(evaluated["result"].dump().find('3'), std::string::npos) << evaluated.dump();
  Json formatted = ok("format_range", Json{{"range", "A1:B1"}, {"bold", true}, {"fontSize", 14}});
  EXPECT_EQ(formatted["applied"], Json::parse(R"(["home.bold","home.fontSize"])"));
  ok("undo", Json::object());
  ToolResult never_saved = call_tool(backend, "save_workbook", Json::object());
  EXPECT_TRUE(never_saved.is_error);
  EXPECT_TRUE(never_saved.text.ends_with("pass `path` (e.g. \"/tmp/book.xlsx\")")) << never_saved.text;
}

// Mistakes an agent makes are refused with what to do, and nothing changes.
TEST(HeadlessBackend, WritesAndFormatsThatCannotBeDoneChangeNothing) {
  HeadlessBackend backend(blank());
  // The 3 by 3 block starts one column and one row before the last cell. Column XFE overshoots in
  // the first two rows (2 values) and the whole third row lies below the sheet (3 values), which
  // gives the 5 in the message. The four values that would fit are not written either.
  ToolResult past_edge =
      call_tool(backend, "write_range",
                Json{{"range", "XFC1048575"}, {"values", Json::parse("[[1,2,3],[4,5,6],[7,8,9]]")}});
  EXPECT_TRUE(past_edge.is_error);
  EXPECT_EQ(past_edge.text,
            "write_range: invalid parameters for `range.setValues`: 5 values lie past the sheet's last cell "
            "XFD1048576, at XFE1048575:XFE1048576 and XFC1048577:XFE1048577; nothing was written");
  // The bold setting is valid on its own. The empty applied list shows that the bad number format
  // is found before any command runs, so no half of the call takes effect.
  ToolResult unreadable =
      call_tool(backend, "format_range", Json{{"range", "A1"}, {"bold", true}, {"numberFormat", "curr"}});
  EXPECT_TRUE(unreadable.is_error);
  EXPECT_TRUE(unreadable.text.starts_with(
      "format_range: `numberFormat`: number format `curr` is neither a format name"))
      << unreadable.text;
  EXPECT_NE(unreadable.text.find("(applied before the failure: [])"), std::string::npos) << unreadable.text;
  // A color the engine cannot read is named by the tool's own argument, with
  // the forms a color takes.
  ToolResult blurple = call_tool(backend, "format_range", Json{{"range", "A1"}, {"fontColor", "blurple"}});
  EXPECT_TRUE(blurple.is_error);
  EXPECT_EQ(blurple.text,
            "format_range: `fontColor` must be a color: a hex text such as \"FF0000\", \"auto\" or \"none\", "
            "or a theme color {theme: 0..11, tint: -1..1} (applied before the failure: [])");
  Json inspected = *backend.request("document.inspect", Json::object());
  EXPECT_EQ(inspected["undo"], Json::array()) << inspected.dump();

  ToolResult named = call_tool(backend, "format_range", Json{{"range", "A1"}, {"numberFormat", "currency"}});
  EXPECT_FALSE(named.is_error) << named.text;
  Json cell = *backend.request("cell.get", Json{{"cell", "A1"}});
  EXPECT_EQ(cell["style"]["num_fmt"], engine::preset_format_code("Currency")) << cell.dump();
}

// A big answer comes in parts that name the rest; every part fits the bound.
TEST(HeadlessBackend, BigReadsComeInPartsWithinTheBound) {
  HeadlessBackend backend(blank());
  ASSERT_TRUE(backend.request("range.fill", Json{{"range", "A1:E60000"}, {"input", "12345.5"}}));
  Json arguments = {{"range", "A1:E60000"}, {"formulas", true}};
  size_t rows = 0, parts = 0;
  while (parts < 50) {
    ToolResult part = call_tool(backend, "read_range", arguments);
    ASSERT_FALSE(part.is_error) << part.text.substr(0, 300);
    EXPECT_LE(part.text.size(), kMaxToolAnswerBytes);
    EXPECT_EQ(part.text.find('\n'), std::string::npos);  // compact
    Json answer = Json::parse(part.text);
    ++parts;
    rows += answer["values"].size();
    if (!answer.contains("next")) break;
    // `next` is a full set of arguments: it repeats `formulas` and names the sheet, though the
    // first call gave none, so it can be sent as it stands.
    EXPECT_EQ(answer["next"]["formulas"], true);
    EXPECT_EQ(answer["next"]["sheet"], "Sheet1");
    arguments = answer["next"];
  }
  EXPECT_EQ(rows, 60000u);
  EXPECT_GT(parts, 1u);
}

// Counts the cells each sheet.read hands back, to see what a page costs.
class CountingBackend : public Backend {
 public:
  explicit CountingBackend(HeadlessBackend& inner) : inner_(inner) {}
  core::Result<Json> request(std::string_view method, const Json& params) override {
    auto answer = inner_.request(method, params);
    // Only successful sheet.read answers with values are counted, and the answer passes through
    // unchanged. `answer` is tested before it is read, since a failed one holds no value.
    if (method == "sheet.read" && answer && answer->contains("values"))
      for (const Json& row : (*answer)["values"]) cells_read += row.size();
    return answer;
  }
  bool has_ui() const override { return false; }
  std::string description() const override { return "counting"; }
  size_t cells_read = 0;

 private:
  // Not owned: the wrapped backend must outlive this one. The paging test makes a fresh counter
  // per case over one shared workbook.
  HeadlessBackend& inner_;
};

// Whole columns, whole rows and no range at all come in pages that together
// are the whole read, each following the last, and each page reads about its
// own rows rather than the whole used range.
TEST(HeadlessBackend, PagesOfWholeLineAndNoRangeReadsCostTheirOwnSize) {
  HeadlessBackend backend(blank());
  // Rows 3 to 100002 hold formulas and B1 a heading, so row 2 is empty inside the used range
  // B1:D100002. The pages must keep that gap.
  ASSERT_TRUE(backend.request("range.fill", Json{{"range", "B3:D100002"}, {"input", "=ROW()*3"}}));
  ASSERT_TRUE(backend.request("range.fill", Json{{"range", "B1"}, {"input", "Heading"}}));
  const Json whole = *backend.request("sheet.read", Json{{"formulas", true}});
  ASSERT_EQ(whole["range"], "B1:D100002");
  const size_t columns = 3;

  // All of these reduce to the same used range: column A, the columns after D and the rows after
  // 100002 hold nothing.
  const Json cases[] = {
      Json{{"formulas", true}},
      Json{{"formulas", true}, {"sheet", "sheet1"}},
      Json{{"formulas", true}, {"range", "A:E"}},
      Json{{"formulas", true}, {"range", "Sheet1!B:XFD"}},
      Json{{"formulas", true}, {"range", "1:1048576"}},
  };
  for (const Json& first : cases) {
    CountingBackend counting(backend);
    Json arguments = first;
    Json values = Json::array();
    std::string expected_start = "B1";
    size_t parts = 0;
    while (parts < 20) {
      const size_t before = counting.cells_read;
      ToolResult part = call_tool(counting, "read_range", arguments);
      ASSERT_FALSE(part.is_error) << first.dump() << part.text.substr(0, 300);
      Json answer = Json::parse(part.text);
      ++parts;
      const std::string range = answer["range"];
      EXPECT_TRUE(range.starts_with(expected_start + ":")) << first.dump() << " " << range;
      const size_t rows = answer["values"].size();
      // Lets a page read about twice the rows it returns plus 128 spare ones. A page of 1000 rows
      // may cost (2000 + 128) * 3 = 6384 cells, against 300,006 for the whole used range.
      EXPECT_LE(counting.cells_read - before, (2 * rows + 2 * 64) * columns) << first.dump() << " " << range;
      for (Json& row : answer["values"]) values.push_back(std::move(row));
      if (!answer.contains("next")) {
        EXPECT_EQ(range.substr(range.find(':')), ":D100002") << first.dump();
        break;
      }
      // Row numbers in a parsed reference start at 0. A page ending at D500 has end.row 499, so
      // the next one must start at row 499 + 2 = 501.
      const uint32_t last_row = core::parse_range_ref(range)->end.row;
      expected_start = "B" + std::to_string(last_row + 2);
      // The sheet name returns in its own spelling, even when the call said sheet1 or put the name
      // in `range`; the range itself now carries no sheet prefix.
      EXPECT_EQ(answer["next"],
                (Json{{"formulas", true}, {"range", expected_start + ":D100002"}, {"sheet", "Sheet1"}}))
          << first.dump();
      arguments = answer["next"];
    }
    EXPECT_GT(parts, 2u) << first.dump();
    EXPECT_TRUE(values == whole["values"]) << first.dump();
  }
}

// Tools whose commands this build does not carry yet say so in their result.
TEST(HeadlessBackend, ToolsOfCommandsNotBuiltYet) {
  HeadlessBackend backend(blank());
  for (auto [tool, command, args] :
       {std::tuple{"sort_range", "data.sort", Json{{"keys", Json::array({"A"})}}},
        std::tuple{"filter", "data.filterBy", Json{{"column", "A"}}}}) {
    const engine::CommandSpec* spec = engine::find_command(command);
    // A missing spec and a spec without a handler are treated alike: only then does the tool owe
    // the not-available text.
    if (spec && spec->handler) continue;  // built since
    ToolResult r = call_tool(backend, tool, args);
    EXPECT_TRUE(r.is_error) << tool;
    EXPECT_NE(r.text.find("not available in this build"), std::string::npos) << r.text;
  }
}

}  // namespace
}  // namespace mcp

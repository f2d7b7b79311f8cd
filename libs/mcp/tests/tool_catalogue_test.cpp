/*
 * Checks the list of tools offered to an agent: its exact content, the hints on each tool, the
 * commands its descriptions mention, and the validation of arguments against its schemas. Most
 * tests read the catalogue or call the validator without a backend. The one about descriptions
 * runs the example calls on a real engine, so that a text which no longer matches the commands
 * fails. Validation covers form alone, and several rows of its table pass values that the tool or
 * the engine may still refuse later.
 */
#include "mcp/tool_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/command_lookup.h"
#include "mcp/headless_backend.h"
#include "mcp/tool_calls.h"

namespace mcp {
namespace {

using Json = nlohmann::json;

// The comparison is between parsed values, so layout and key order in the golden file do not
// matter, while the order of the tools does. A deliberate change to the catalogue needs the golden
// file changed with it.
TEST(ToolCatalogue, MatchesTheGoldenList) {
  std::ifstream file(std::string(VARNELL_SOURCE_DIR) + "/libs/mcp/tests/tools_list.golden.json");
  // Stops here when the file cannot be opened; otherwise parsing an empty text would throw and
  // hide the reason.
  ASSERT_TRUE(file) << "golden file missing";
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(tool_catalogue(), Json::parse(text.str()));
}

// The order is part of what is checked, and the lines after the loop rely on it by picking tools
// by index.
TEST(ToolCatalogue, OrderMembersAndHints) {
  const char* names[] = {"execute_command",
                         "list_commands",
                         "inspect_workbook",
                         "read_range",
                         "write_range",
                         "set_cell",
                         "get_cell",
                         "evaluate_formula",
                         "select",
                         "format_range",
                         "insert_chart",
                         "create_table",
                         "sort_range",
                         "filter",
                         "open_workbook",
                         "save_workbook",
                         "new_workbook",
                         "undo",
                         "redo",
                         "screenshot",
                         "list_functions"};
  // No tool is in both sets. The five in neither, select, insert_chart, create_table,
  // open_workbook and new_workbook, must carry both hints as false.
  const std::set<std::string> read_only = {"list_commands", "inspect_workbook", "read_range",
                                           "get_cell",      "evaluate_formula", "list_functions"};
  const std::set<std::string> destructive = {"execute_command", "write_range", "set_cell", "format_range",
                                             "sort_range",      "filter",      "undo",     "redo",
                                             "save_workbook",   "screenshot"};
  const Json& tools = tool_catalogue();
  // Must stop the test on a mismatch, since the loop indexes the catalogue and `names` up to 21.
  ASSERT_EQ(tools.size(), 21u);
  for (size_t i = 0; i < 21; ++i) {
    const Json& t = tools[i];
    EXPECT_EQ(t["name"], names[i]);
    // An exact count, so a sixth member added to a tool fails here even if the golden file was
    // updated.
    EXPECT_EQ(t.size(), 5u) << names[i];
    const Json& a = t["annotations"];
    EXPECT_EQ(a["title"], t["title"]);
    EXPECT_EQ(a["readOnlyHint"], read_only.count(names[i]) == 1) << names[i];
    EXPECT_EQ(a["destructiveHint"], destructive.count(names[i]) == 1) << names[i];
    EXPECT_EQ(a["openWorldHint"], false);
    // Ties in with the validator, which refuses an argument the schema does not list.
    EXPECT_EQ(t["inputSchema"]["additionalProperties"], false);
  }
  // Index 2 is inspect_workbook, which takes no arguments: its properties must be an empty object
  // rather than absent, and `required` must be absent rather than empty. Index 4 is write_range
  // and index 10 insert_chart.
  EXPECT_EQ(tools[2]["inputSchema"]["properties"], Json::object());
  EXPECT_FALSE(tools[2]["inputSchema"].contains("required"));
  EXPECT_EQ(tools[4]["inputSchema"]["required"], Json::parse(R"(["range","values"])"));
  EXPECT_EQ(tools[10]["inputSchema"]["required"], Json::parse(R"(["range","type"])"));
  // The keys are written in sorted order, so the text of a tool opens with its annotations. The 15
  // characters are the brace, the quoted key and the colon.
  EXPECT_EQ(tools[0].dump().substr(0, 15), R"({"annotations":)");
}

// Every "description" text of a tool object, its schemas included.
void collect_descriptions(const Json& node, std::vector<std::string>& out) {
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      // The check for a string matters because a schema may have a property called "description",
      // whose value is an object. That object is not taken as a text but is still searched by the
      // call below.
      if (key == "description" && value.is_string()) out.push_back(value.get<std::string>());
      collect_descriptions(value, out);
    }
  } else if (node.is_array()) {
    for (const Json& element : node) collect_descriptions(element, out);
  }
}

// An agent follows the catalogue's texts literally: a command id it names
// must exist, and an example call must run.
TEST(ToolCatalogue, EveryCommandADescriptionNamesRuns) {
  std::vector<std::string> texts;
  collect_descriptions(tool_catalogue(), texts);
  // Matches ids such as `home.fontSize`: a lower-case word, a dot, then at least two letters of
  // which the first is lower-case. "e.g." does not match, but a file name such as book.xlsx would
  // and would then be looked up as a command, so descriptions have to do without such names.
  const std::regex command_id(R"(\b[a-z]+\.[a-z][A-Za-z]+\b)");
  std::set<std::string> ids;
  std::vector<Json> examples;
  for (const std::string& text : texts) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), command_id); it != std::sregex_iterator();
         ++it)
      ids.insert(it->str());
    // An example starts at the literal text {"command": and runs to its matching brace, so
    // descriptions must write it exactly so, with `command` first and no space before the colon.
    for (size_t at = text.find("{\"command\":"); at != std::string::npos;
         at = text.find("{\"command\":", at + 1)) {
      // For {"command":"x","params":{}} the depth goes 1, 2, 1, 0 and the scan stops at the last
      // brace. Braces inside quoted texts are counted as well, so they must be balanced. An
      // example that is never closed runs to the end of the text and Json::parse throws.
      size_t depth = 0, end = at;
      for (; end < text.size(); ++end) {
        if (text[end] == '{') ++depth;
        if (text[end] == '}' && --depth == 0) break;
      }
      examples.push_back(Json::parse(text.substr(at, end + 1 - at)));
    }
  }
  // The minimum counts here and below keep the test from passing with nothing checked, should the
  // pattern or the search text stop matching the descriptions.
  EXPECT_GE(ids.size(), 5u);
  for (const std::string& id : ids) EXPECT_TRUE(engine::find_command(id)) << "no command `" << id << "`";
  ASSERT_GE(examples.size(), 4u);
  for (const Json& example : examples) {
    // Each example gets an engine of its own, so no example depends on what an earlier one
    // changed. The sales sample is loaded before the engine is moved into the backend, which gives
    // the commands cells to work on.
    engine::Engine engine = engine::engine_new();
    ASSERT_TRUE(headless_run_command(engine, "file.new", Json{{"sample", "sales"}}));
    HeadlessBackend backend(std::move(engine));
    ToolResult result = call_tool(backend, "execute_command", example);
    EXPECT_FALSE(result.is_error) << example.dump() << ": " << result.text;
  }
}

struct ValidationCase {
  const char* tool;
  const char* arguments;
  const char* error;  // null: passes
};

// The rows pin the order of the checks as well: the tool's name comes before the shape of the
// arguments, and a wrong type is reported before an unknown argument, as with `zzz` next to a bad
// `formulas`. Some rows pass although call_tool refuses them, such as an empty `keys`, because the
// validator does not look at list lengths or number ranges. Null is refused for `range` but
// accepted for `borders.style`.
TEST(ToolCatalogue, ValidationTable) {
  const ValidationCase cases[] = {
      {"nope", "[1]", "unknown tool `nope`"},
      {"undo", "[1]", "tool arguments must be an object"},
      {"set_cell", R"({"cell":"A1","input":null})", "set_cell: missing required argument `input`"},
      {"set_cell", R"({"cell":"A1","input":[1]})",
       R"(set_cell: argument `input` must be of type ["string","number","boolean"])"},
      {"read_range", R"({"range":null})", R"(read_range: argument `range` must be of type "string")"},
      {"read_range", R"({"zzz":1,"formulas":"yes"})",
       R"(read_range: argument `formulas` must be of type "boolean")"},
      {"read_range", R"({"zzz":1})",
       "read_range: unknown argument `zzz`; expected one of: formatted, formulas, range, sheet"},
      {"inspect_workbook", R"({"a":1})", "inspect_workbook: unknown argument `a`; it takes none"},
      // JSON has one number type: 1.0 and 1e2 are whole numbers.
      {"undo", R"({"steps":1.0})", nullptr},
      {"undo", R"({"steps":1e2})", nullptr},
      {"undo", R"({"steps":1.5})", R"(undo: argument `steps` must be of type "integer")"},
      {"undo", R"({"steps":-1})", nullptr},
      {"undo", R"({"steps":18446744073709551615})", nullptr},
      {"format_range", R"({"range":"A1","fontSize":500})", nullptr},
      {"format_range", R"({"range":"A1","horizontalAlign":"middle"})",
       R"(format_range: `horizontalAlign` must be one of ["left","center","right","justify"])"},
      // A fault inside an argument is named by its path, with the words allowed.
      {"format_range", R"({"range":"A1","borders":"thick"})",
       R"(format_range: `borders` must be one of ["bottom","top","left","right","none","all","outside",)"
       R"("thickOutside","thickBottom","doubleBottom","topBottom","topThickBottom","topDoubleBottom",)"
       R"("insideHorizontal","insideVertical","inside","diagonalDown","diagonalUp"])"},
      {"format_range", R"({"range":"A1","borders":{"preset":"all","width":2}})",
       "format_range: unknown argument `borders.width`; expected one of: color, preset, style"},
      {"format_range", R"({"range":"A1","borders":{"preset":"al"}})",
       R"(format_range: `borders.preset` must be one of ["bottom","top","left","right","none","all",)"
       R"("outside","thickOutside","thickBottom","doubleBottom","topBottom","topThickBottom",)"
       R"("topDoubleBottom","insideHorizontal","insideVertical","inside","diagonalDown","diagonalUp"])"},
      {"format_range", R"({"range":"A1","borders":{"style":"thin"}})",
       "format_range: missing required argument `borders.preset`"},
      {"format_range", R"({"range":"A1","borders":7})",
       R"(format_range: argument `borders` must be of type ["string","object"])"},
      {"format_range", R"({"range":"A1","borders":{"preset":"all","style":null}})", nullptr},
      {"format_range", R"({"range":"A1","borders":"all"})", nullptr},
      {"sort_range", R"({"keys":[]})", nullptr},
      {"sort_range", R"({"keys":["B",{"column":"C","order":"desc"}]})", nullptr},
      {"sort_range", R"({"keys":[{"column":"B","order":"down"}]})",
       R"(sort_range: `keys[0].order` must be one of ["asc","desc"])"},
      {"sort_range", R"({"keys":["A",{"column":"B","ordre":"desc"}]})",
       "sort_range: unknown argument `keys[1].ordre`; expected one of: column, order"},
      {"sort_range", R"({"keys":[{"order":"desc"}]})",
       "sort_range: missing required argument `keys[0].column`"},
      {"sort_range", R"({})", "sort_range: missing required argument `keys`"},
      {"write_range", R"({"range":"A1","values":[[{"x":1}]]})",
       R"(write_range: argument `values[0][0]` must be of type ["string","number","boolean","null"])"},
      {"write_range", R"({"range":"A1","values":"x"})",
       R"(write_range: argument `values` must be of type "array")"},
      {"filter", R"({"column":"C","values":["a",1,true]})", nullptr},
      {"new_workbook", R"({"sample":"Sales"})",
       R"(new_workbook: `sample` must be one of ["budget","sales","grades"])"},
      {"insert_chart", R"({"range":"A1:B3"})", "insert_chart: missing required argument `type`"},
  };
  for (const ValidationCase& c : cases) {
    // The result holds a message when there is a fault and is empty when the arguments pass.
    auto fault = validate_tool_arguments(c.tool, Json::parse(c.arguments));
    if (c.error)
      EXPECT_EQ(fault.value_or("(passed)"), c.error) << c.tool << " " << c.arguments;
    else
      EXPECT_FALSE(fault) << c.tool << " " << c.arguments << ": " << *fault;
  }
}

// An integer is judged by value, not by how it is written: 3.0 counts and 3.5 does not. A type
// name the function does not know, like "whatever", refuses nothing.
TEST(ToolCatalogue, TypeMatches) {
  EXPECT_TRUE(type_matches("integer", Json::parse("-3")));
  EXPECT_TRUE(type_matches("integer", Json::parse("3.0")));
  EXPECT_FALSE(type_matches("integer", Json::parse("3.5")));
  EXPECT_TRUE(type_matches("number", Json::parse("3.5")));
  EXPECT_TRUE(type_matches("whatever", Json()));
  EXPECT_FALSE(type_matches("null", Json::object()));
}

}  // namespace
}  // namespace mcp

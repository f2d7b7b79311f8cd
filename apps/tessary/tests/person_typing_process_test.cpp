// A person types into a cell of the real window with real X keys while the
// control channel and an agent (the MCP server over the window) look and
// write: they see the mode the status bar shows, their write to that cell is
// refused, and the person's entry is what the cell holds afterwards.

#include <sstream>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class PersonTypingProcessTest : public RealInputTest {
 protected:
  // The MCP server over the window answers `calls` (tools/call requests,
  // given as tool name and arguments) in order.
  std::vector<Json> agent_calls(const std::vector<std::pair<std::string, Json>>& calls) {
    std::string input =
        R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})"
        "\n";
    int id = 1;
    for (const auto& [name, arguments] : calls)
      input += Json{{"jsonrpc", "2.0"},
                    {"id", id++},
                    {"method", "tools/call"},
                    {"params", {{"name", name}, {"arguments", arguments}}}}
                   .dump() +
               "\n";
    int status = -1;
    const std::string served = cli_output_in_home(home_, display(), "mcp --connect auto", input, status);
    EXPECT_EQ(status, 0) << served;
    std::vector<Json> results;
    std::istringstream lines(served);
    for (std::string line; std::getline(lines, line);) {
      Json reply = Json::parse(line, nullptr, false);
      if (reply.value("id", 0) > 0) results.push_back(reply["result"]);
    }
    EXPECT_EQ(results.size(), calls.size()) << served;
    return results;
  }
};

std::string answer_text(const Json& result) {
  return result["content"].is_array() && !result["content"].empty()
             ? result["content"][0].value("text", std::string())
             : std::string();
}

TEST_F(PersonTypingProcessTest, OthersSeeTheModeAndCannotWriteTheCellBeingTyped) {
  if (!start({}, {{"TESSARY_NO_PREFS", "1"}})) return;
  ASSERT_EQ(app().call("cell.set", {{"cell", "B2"}, {"input", "41"}})["ok"], true);
  const WindowPoint b2 = cell_point("B2");
  ASSERT_TRUE(x().click(b2));
  ASSERT_TRUE(x().type("typed by hand"));
  Json ui = wait_ui([](const Json& a) {
    return a["result"]["editor"].is_object() && a["result"]["editor"].value("text", "") == "typed by hand";
  });
  ASSERT_EQ(ui["result"]["editor"]["text"], "typed by hand") << ui.dump();
  EXPECT_EQ(ui["result"]["mode"], "Enter");
  EXPECT_EQ(inspect_document()["mode"], "Enter");

  Json refused = app().call("cell.set", {{"cell", "B2"}, {"input", "from the channel"}});
  EXPECT_EQ(refused["ok"], false) << refused.dump();
  EXPECT_NE(refused.value("error", "").find("B2 is being edited by a person in the window"),
            std::string::npos)
      << refused.dump();
  // Another cell stays open to others meanwhile.
  EXPECT_EQ(app().call("cell.set", {{"cell", "D4"}, {"input", "7"}})["ok"], true);

  const std::vector<Json> answers = agent_calls({{"inspect_workbook", Json::object()},
                                                 {"set_cell", {{"cell", "B2"}, {"input", "from the agent"}}},
                                                 {"get_cell", {{"cell", "B2"}}}});
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0]["isError"], false);
  EXPECT_EQ(Json::parse(answer_text(answers[0]), nullptr, false)["mode"], "Enter") << answer_text(answers[0]);
  EXPECT_EQ(answers[1]["isError"], true);
  EXPECT_NE(answer_text(answers[1]).find("being edited by a person"), std::string::npos)
      << answer_text(answers[1]);
  EXPECT_NE(answer_text(answers[1]).find("Ready"), std::string::npos) << answer_text(answers[1]);
  EXPECT_EQ(Json::parse(answer_text(answers[2]), nullptr, false)["value"], 41) << answer_text(answers[2]);

  // Neither refusal touched what the person typed.
  EXPECT_EQ(inspect_ui()["editor"]["text"], "typed by hand");
  ASSERT_TRUE(x().key("Return"));
  Json stored = wait_cell("B2", [](const Json& c) { return c["value"] == "typed by hand"; });
  EXPECT_EQ(stored["value"], "typed by hand") << stored.dump();
  EXPECT_EQ(wait_document([](const Json& d) { return d["mode"] == "Ready"; })["mode"], "Ready");
  EXPECT_EQ(cell("D4")["value"], 7);

  // F2 edits the cell's content in place: Edit, and the same protection.
  ASSERT_TRUE(x().key("Up"));
  wait_document([](const Json& d) { return d["activeCell"] == "B2"; });
  ASSERT_TRUE(x().key("F2"));
  EXPECT_EQ(wait_document([](const Json& d) { return d["mode"] == "Edit"; })["mode"], "Edit");
  ASSERT_TRUE(x().type(" again"));
  wait_ui([](const Json& a) {
    return a["result"]["editor"].is_object() &&
           a["result"]["editor"].value("text", "") == "typed by hand again";
  });
  EXPECT_EQ(inspect_ui()["mode"], "Edit");
  const std::vector<Json> editing =
      agent_calls({{"inspect_workbook", Json::object()},
                   {"write_range", {{"range", "A1"}, {"values", {{1, 2}, {3, 4}}}}}});
  ASSERT_EQ(editing.size(), 2u);
  EXPECT_EQ(Json::parse(answer_text(editing[0]), nullptr, false)["mode"], "Edit");
  EXPECT_EQ(editing[1]["isError"], true);
  EXPECT_NE(answer_text(editing[1]).find("B2 is being edited by a person"), std::string::npos)
      << answer_text(editing[1]);
  EXPECT_EQ(cell("A1")["value"], nullptr) << "a refused write changes no cell";
  ASSERT_TRUE(x().key("Escape"));
  EXPECT_EQ(wait_document([](const Json& d) { return d["mode"] == "Ready"; })["mode"], "Ready");
  EXPECT_EQ(cell("B2")["value"], "typed by hand");

  // Once the person is done, the agent's write goes through.
  const std::vector<Json> after = agent_calls({{"set_cell", {{"cell", "B2"}, {"input", "agent"}}}});
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0]["isError"], false) << answer_text(after[0]);
  EXPECT_EQ(cell("B2")["value"], "agent");
}

}  // namespace
}  // namespace tessary::testing

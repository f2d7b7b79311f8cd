// A person types into a cell of the real window with real X keys while the
// control channel and an agent (the MCP server over the window) look and
// write: they see the mode the status bar shows, their write to that cell is
// refused, and the person's entry is what the cell holds afterwards.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class PersonTypingProcessTest : public RealInputTest {};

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

// While a person types into A3 of one workbook, an agent that would show
// another workbook or sheet is refused the same way as a write to the cell:
// the person's view, keys and entry stay theirs, their Return stores the
// entry in the workbook they typed into, and no other workbook changes.
TEST_F(PersonTypingProcessTest, AnAgentCannotTakeTheEditedWorkbookOrSheetAway) {
  if (!start({}, {{"TESSARY_NO_PREFS", "1"}})) return;
  const std::string other_file = (home_.root() / "other.xlsx").string();
  const std::string third_file = (home_.root() / "third.xlsx").string();
  // Book1 with a second sheet, and beside it a workbook whose A3 is precious.
  ASSERT_EQ(app().call("command", {{"command", "home.insertSheet"}})["ok"], true);
  ASSERT_EQ(app().call("command", {{"command", "sheet.activate"}, {"params", {{"sheet", 0}}}})["ok"], true);
  ASSERT_EQ(app().call("command", {{"command", "file.new"}})["ok"], true);
  ASSERT_EQ(app().call("cell.set", {{"cell", "A3"}, {"input", "PRECIOUS"}})["ok"], true);
  ASSERT_EQ(app().call("command", {{"command", "file.save"}, {"params", {{"path", third_file}}}})["ok"],
            true);
  ASSERT_EQ(app().call("command", {{"command", "file.save"}, {"params", {{"path", other_file}}}})["ok"],
            true);
  ASSERT_EQ(app().call("command", {{"command", "window.activate"}, {"params", {{"index", 0}}}})["ok"], true);
  ASSERT_EQ(inspect_document().value("title", ""), "Book1");

  ASSERT_TRUE(x().click(cell_point("A3")));
  ASSERT_TRUE(x().type("by hand"));
  wait_ui([](const Json& a) {
    return a["result"]["editor"].is_object() && a["result"]["editor"].value("text", "") == "by hand";
  });
  ASSERT_EQ(inspect_ui()["editor"]["text"], "by hand");

  const std::vector<std::pair<std::string, Json>> switches = {
      {"new_workbook", Json::object()},
      {"open_workbook", {{"path", third_file}}},
      {"execute_command", {{"command", "window.activate"}, {"params", {{"index", 1}}}}},
      {"execute_command", {{"command", "file.close"}, {"params", {{"force", true}}}}},
      {"select", {{"range", "Sheet2!A1"}}},
      {"execute_command", {{"command", "sheet.activate"}, {"params", {{"sheet", 1}}}}},
  };
  const std::vector<Json> answers = agent_calls(switches);
  ASSERT_EQ(answers.size(), switches.size());
  for (size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i]["isError"], true)
        << switches[i].first << " " << switches[i].second << ": " << answer_text(answers[i]);
    EXPECT_NE(answer_text(answers[i]).find("Sheet1!A3 is being edited by a person in the window"),
              std::string::npos)
        << switches[i].first << ": " << answer_text(answers[i]);
    EXPECT_NE(answer_text(answers[i]).find("Wait until the mode is Ready"), std::string::npos);
  }
  const Json refused = app().call("command", {{"command", "window.activate"}, {"params", {{"index", 1}}}});
  EXPECT_EQ(refused["ok"], false) << refused.dump();

  // Nothing moved: the same workbook and sheet, the same two workbooks, and
  // the person's keys still reach their entry.
  const Json shown = inspect_document();
  EXPECT_EQ(shown.value("title", ""), "Book1") << shown.dump().substr(0, 300);
  EXPECT_EQ(shown["activeSheet"], 0) << shown.dump().substr(0, 300);
  EXPECT_EQ(shown["mode"], "Enter");
  ASSERT_TRUE(x().type(" still"));
  wait_ui([](const Json& a) {
    return a["result"]["editor"].is_object() && a["result"]["editor"].value("text", "") == "by hand still";
  });
  EXPECT_EQ(inspect_ui()["editor"]["text"], "by hand still");
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("A3", [](const Json& c) { return c["value"] == "by hand still"; })["value"],
            "by hand still");
  EXPECT_EQ(wait_document([](const Json& d) { return d["mode"] == "Ready"; })["mode"], "Ready");
  EXPECT_EQ(wait_painted("by hand still", [](const Json& run) { return !run.is_null(); }).is_null(), false)
      << "the grid paints the entry";

  const Json windows = app().call("command", {{"command", "view.switchWindows"}});
  ASSERT_EQ(windows["ok"], true) << windows.dump();
  EXPECT_EQ(windows["result"].size(), 2u) << windows.dump();
  ASSERT_EQ(app().call("command", {{"command", "window.activate"}, {"params", {{"index", 1}}}})["ok"], true);
  EXPECT_EQ(cell("A3")["value"], "PRECIOUS") << "the other workbook is untouched";
  const Json other = inspect_document();
  EXPECT_EQ(other.value("dirty", true), false) << other.dump().substr(0, 300);
}

// The File screen and the window's close end a person's entry as surely as
// another workbook does: while they type, the channel's ways to open the
// File screen and a quit that asks about unsaved work are refused alike,
// the window stays and their Return stores the entry.
TEST_F(PersonTypingProcessTest, TheChannelCannotOpenTheFileScreenOrQuitOverAnEntry) {
  if (!start({}, {{"TESSARY_NO_PREFS", "1"}})) return;
  ASSERT_TRUE(x().click(cell_point("B4")));
  ASSERT_TRUE(x().type("kept"));
  wait_ui([](const Json& a) {
    return a["result"]["editor"].is_object() && a["result"]["editor"].value("text", "") == "kept";
  });
  ASSERT_EQ(inspect_ui()["editor"]["text"], "kept");
  const std::pair<const char*, Json> asks[] = {
      {"ui.backstage", {{"page", "info"}}},
      {"ui.backstage", Json::object()},
      {"command", {{"command", "ui.backstage"}, {"params", {{"page", "print"}}}}},
      {"ui.dialog", {{"name", "options"}}},
      {"ui.dialog", {{"name", "backstage"}, {"page", "open"}}},
      {"app.quit", Json::object()},
  };
  for (const auto& [method, params] : asks) {
    SCOPED_TRACE(std::string(method) + " " + params.dump());
    const Json answer = app().call(method, params);
    EXPECT_EQ(answer["ok"], false) << answer.dump();
    EXPECT_NE(answer.value("error", "").find("Sheet1!B4 is being edited by a person in the window"),
              std::string::npos)
        << answer.dump();
    const Json ui = inspect_ui();
    EXPECT_TRUE(ui["backstage"].is_null()) << ui["backstage"].dump();
    EXPECT_EQ(ui["mode"], "Enter");
  }
  wait_frame();
  ASSERT_TRUE(app().running()) << "the quit closed the window over the entry";
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("B4", [](const Json& c) { return c["value"] == "kept"; })["value"], "kept");
  // Once the entry is stored the same asks go through.
  const Json opened = app().call("ui.backstage", {{"page", "info"}});
  EXPECT_EQ(opened["ok"], true) << opened.dump();
  EXPECT_EQ(inspect_ui()["backstage"], "info");
}

// Rows an agent inserts above a person's entry would carry the entry's cell
// away from the data beside it, and rows inserted above a cell the entry's
// formula names would leave it pointing at a new empty cell: both are
// refused, and the entry lands where the person began it.
TEST_F(PersonTypingProcessTest, AnAgentCannotMoveTheEditedCellOrWhatItPointsAt) {
  if (!start({}, {{"TESSARY_NO_PREFS", "1"}})) return;
  ASSERT_EQ(app().call("cell.set", {{"cell", "A40"}, {"input", "row40"}})["ok"], true);
  ASSERT_EQ(app().call("cell.set", {{"cell", "D5"}, {"input", "5"}})["ok"], true);
  auto insert_rows = [&](const char* rows) {
    return app().call("command", {{"command", "home.insertRows"}, {"params", {{"rows", rows}}}});
  };
  // Learned before any entry, with the sheet's top in view: in a formula a
  // click adds a reference.
  const WindowPoint d5 = cell_point("D5");
  struct Case {
    const char* cell;
    const char* typed;
    bool click_d5;  // after the typed text: points at D5
    const char* text;
    const char* refused_rows;
    const char* allowed_rows;  // null: none
  } cases[] = {{"B2", "=", true, "=D5", "5:6", "50:51"},
               {"B40", "note for row40", false, "note for row40", "5:6", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(app().call("command", {{"command", "selection.set"}, {"params", {{"cell", c.cell}}}})["ok"],
              true);
    wait_document([&](const Json& d) { return d["activeCell"] == c.cell; });
    ASSERT_TRUE(x().type(c.typed));
    if (c.click_d5) {
      wait_ui([&](const Json& a) { return a["result"]["editor"].is_object(); });
      ASSERT_TRUE(x().click(d5));
    }
    wait_ui([&](const Json& a) {
      return a["result"]["editor"].is_object() && a["result"]["editor"].value("text", "") == c.text;
    });
    ASSERT_EQ(inspect_ui()["editor"].value("text", ""), c.text);
    const Json refused = insert_rows(c.refused_rows);
    EXPECT_EQ(refused["ok"], false) << refused.dump();
    EXPECT_NE(refused.value("error", "")
                  .find(std::string("Sheet1!") + c.cell + " is being edited by a person in the window"),
              std::string::npos)
        << refused.dump();
    if (c.allowed_rows) {
      EXPECT_EQ(insert_rows(c.allowed_rows)["ok"], true);
    }
    ASSERT_TRUE(x().key("Return"));
    wait_document([](const Json& d) { return d["mode"] == "Ready"; });
  }
  EXPECT_EQ(cell("A40")["value"], "row40");
  EXPECT_EQ(cell("B40")["value"], "note for row40");
  const Json formula = cell("B2");
  EXPECT_EQ(formula["formula"], "=D5") << formula.dump();
  EXPECT_EQ(formula["value"], 5) << formula.dump();
}

// The person's cursor is theirs while they type: an agent's select, through
// the control channel or the MCP server, is refused, and the person's Enter
// stores the entry in their own cell and moves below it, where their next
// entry goes.
TEST_F(PersonTypingProcessTest, AnAgentCannotMoveThePersonsCursorDuringAnEntry) {
  if (!start({}, {{"TESSARY_NO_PREFS", "1"}})) return;
  ASSERT_TRUE(x().click(cell_point("B3")));
  wait_document([](const Json& d) { return d["activeCell"] == "B3"; });
  ASSERT_TRUE(x().type("mine"));
  wait_ui([](const Json& a) {
    return a["result"]["editor"].is_object() && a["result"]["editor"].value("text", "") == "mine";
  });
  const Json refused = app().call("command", {{"command", "selection.set"}, {"params", {{"range", "E10"}}}});
  EXPECT_EQ(refused["ok"], false) << refused.dump();
  EXPECT_NE(refused.value("error", "").find("Sheet1!B3 is being edited by a person in the window"),
            std::string::npos)
      << refused.dump();
  const std::vector<Json> answers = agent_calls({{"select", {{"range", "F12"}}}});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0]["isError"], true) << answer_text(answers[0]);
  EXPECT_NE(answer_text(answers[0]).find("Sheet1!B3 is being edited by a person"), std::string::npos)
      << answer_text(answers[0]);
  EXPECT_EQ(inspect_document()["activeCell"], "B3");
  ASSERT_TRUE(x().key("Return"));
  wait_document([](const Json& d) { return d["mode"] == "Ready"; });
  ASSERT_TRUE(x().type("next"));
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("B4", [](const Json& c) { return c["value"] == "next"; })["value"], "next");
  EXPECT_EQ(cell("B3")["value"], "mine");
  EXPECT_TRUE(cell("E10")["value"].is_null());
  EXPECT_TRUE(cell("F12")["value"].is_null());
}

// The person types a note into empty B5 beside A5: an agent's shift of the
// cells of column A down or up, or of row 1 to the right across column B,
// through MCP, would put the note beside other data, and is refused; the
// note lands beside row5, and a shift below the entry's row goes ahead.
TEST_F(PersonTypingProcessTest, AnAgentCannotShiftTheCellsBesideAnEntry) {
  if (!start({}, {{"TESSARY_NO_PREFS", "1"}})) return;
  Json rows = Json::array();
  for (int r = 1; r <= 8; ++r) rows.push_back(Json::array({"row" + std::to_string(r)}));
  run_command(app(), "range.setValues", {{"range", "A1"}, {"values", rows}});
  ASSERT_TRUE(x().click(cell_point("B5")));
  wait_document([](const Json& d) { return d["activeCell"] == "B5"; });
  ASSERT_TRUE(x().type("note for row5"));
  wait_ui([](const Json& a) {
    return a["result"]["editor"].is_object() && a["result"]["editor"].value("text", "") == "note for row5";
  });
  const std::vector<Json> answers =
      agent_calls({{"execute_command",
                    {{"command", "home.insertCells"}, {"params", {{"range", "A1"}, {"shift", "down"}}}}},
                   {"execute_command",
                    {{"command", "home.deleteCells"}, {"params", {{"range", "A2:A3"}, {"shift", "up"}}}}},
                   {"execute_command",
                    {{"command", "home.insertCells"}, {"params", {{"range", "A1"}, {"shift", "right"}}}}},
                   {"execute_command",
                    {{"command", "home.insertCells"}, {"params", {{"range", "A7"}, {"shift", "down"}}}}}});
  ASSERT_EQ(answers.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(answers[i]["isError"], true) << answer_text(answers[i]);
    EXPECT_NE(answer_text(answers[i]).find("Sheet1!B5 is being edited by a person"), std::string::npos)
        << answer_text(answers[i]);
  }
  // A shift below the entry's row leaves its line alone.
  EXPECT_EQ(answers[3]["isError"], false) << answer_text(answers[3]);
  ASSERT_TRUE(x().key("Return"));
  wait_document([](const Json& d) { return d["mode"] == "Ready"; });
  EXPECT_EQ(cell("B5")["value"], "note for row5");
  EXPECT_EQ(cell("A5")["value"], "row5") << "the note stands beside another row";
  EXPECT_TRUE(cell("A7")["value"].is_null()) << "the shift below the entry did not go ahead";
  EXPECT_EQ(cell("A8")["value"], "row7");
}

// The MCP server over the window runs in the agent's folder: a relative path
// it is given names a file there, whatever folder the window runs in, and
// the answer names the file by its whole path.
TEST_F(PersonTypingProcessTest, ABridgedAgentsRelativePathsAreInItsOwnFolder) {
  if (!start({}, {{"TESSARY_NO_PREFS", "1"}})) return;
  const std::filesystem::path folder = home_.root() / "agent folder";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "rel.csv") << "from,the agent\n1,2\n";
  ASSERT_EQ(app().call("cell.set", {{"cell", "A1"}, {"input", "saved by the agent"}})["ok"], true);
  const std::vector<Json> answers = agent_calls(
      {{"save_workbook", {{"path", "relsaved.csv"}}}, {"open_workbook", {{"path", "rel.csv"}}}}, folder);
  ASSERT_EQ(answers.size(), 2u);
  const std::string saved = (folder / "relsaved.csv").string();
  EXPECT_EQ(answers[0]["isError"], false) << answer_text(answers[0]);
  EXPECT_NE(answer_text(answers[0]).find(saved), std::string::npos) << answer_text(answers[0]);
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "relsaved.csv"))
      << "saved in the window's folder";
  EXPECT_EQ(answers[1]["isError"], false) << answer_text(answers[1]);
  EXPECT_EQ(cell("A1")["value"], "from") << "the agent's file is open";
  EXPECT_EQ(inspect_document().value("path", ""), (folder / "rel.csv").string());
}

// Format Cells opened by the person's Ctrl+1, and then the cell menu of a
// right click, is what the channel and an agent see open, and while it is
// open neither may switch the workbook or move the cursor its OK or item
// acts on; once it is closed, they may.
TEST_F(PersonTypingProcessTest, OthersSeeTheDialogThePersonHasOpenAndCannotMoveUnderIt) {
  if (!start({}, {{"TESSARY_NO_PREFS", "1"}})) return;
  ASSERT_EQ(app().call("command", {{"command", "file.new"}})["ok"], true);
  ASSERT_EQ(app().call("command", {{"command", "window.activate"}, {"params", {{"index", 0}}}})["ok"], true);
  ASSERT_TRUE(x().click(cell_point("B2")));
  wait_document([](const Json& d) { return d["activeCell"] == "B2"; });
  ASSERT_TRUE(x().key("ctrl+1"));
  const Json shown = wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); })["result"];
  ASSERT_EQ(shown["dialog"].value("title", ""), "Format Cells") << shown["dialog"].dump();

  const Json inspected = inspect_document();
  EXPECT_EQ(inspected["mode"], "Ready");
  EXPECT_EQ(inspected["open"],
            (Json{{"kind", "dialog"}, {"name", shown["dialog"]["name"]}, {"title", "Format Cells"}}));
  const std::vector<Json> answers =
      agent_calls({{"inspect_workbook", Json::object()},
                   {"select", {{"range", "E5"}}},
                   {"execute_command", {{"command", "window.activate"}, {"params", {{"index", 1}}}}}});
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(Json::parse(answer_text(answers[0]), nullptr, false)["open"]["title"], "Format Cells")
      << answer_text(answers[0]);
  for (size_t i = 1; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i]["isError"], true) << answer_text(answers[i]);
    EXPECT_NE(answer_text(answers[i]).find("Format Cells is open in the window"), std::string::npos)
        << answer_text(answers[i]);
  }
  const Json still = inspect_document();
  EXPECT_EQ(still["activeCell"], "B2");
  EXPECT_EQ(still.value("title", ""), "Book1");

  ASSERT_TRUE(x().key("Escape"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
  EXPECT_TRUE(inspect_document()["open"].is_null());

  // The cell menu of a right click holds the view the same way.
  ASSERT_TRUE(x().click(cell_point("C3"), 3));
  const Json menu = wait_document([](const Json& d) { return d["open"].is_object(); });
  EXPECT_EQ(menu["open"], (Json{{"kind", "menu"}, {"name", "contextMenu"}, {"title", ""}})) << menu["open"];
  const Json refused = app().call("command", {{"command", "selection.set"}, {"params", {{"range", "E5"}}}});
  EXPECT_NE(refused.value("error", "").find("A menu is open in the window"), std::string::npos)
      << refused.dump();
  ASSERT_TRUE(x().key("Escape"));
  wait_document([](const Json& d) { return d["open"].is_null(); });
  EXPECT_EQ(app().call("command", {{"command", "selection.set"}, {"params", {{"range", "E5"}}}})["ok"], true);
  EXPECT_EQ(inspect_document()["activeCell"], "E5");
}

}  // namespace
}  // namespace tessary::testing

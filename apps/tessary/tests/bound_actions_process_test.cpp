// What a person starts acts on what it was started on: an agent on the
// control channel tries to switch, close or rearrange workbooks while a
// dialog, a menu, a tab rename, the Save As picker or a filter drop-down is
// open; it waits, or the person's OK, entry or Apply lands in their own
// workbook or nowhere, with a word saying why.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kNotActive = "is no longer the active workbook";
// An outside caller's switch or close waits while the person has something open.
constexpr const char* kHeldOpen = "is open in the window; nothing was changed";

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class BoundActionsProcessTest : public RealInputTest {
 protected:
  Json agent(const std::string& id, const Json& params = Json::object()) {
    return app().call("command", {{"command", id}, {"params", params}});
  }
  // The agent's switch or close, refused while the person's dialog or menu
  // is open, so what the person started cannot move under it.
  void agent_held_off(const std::string& id, const Json& params) {
    const Json answer = agent(id, params);
    EXPECT_EQ(answer["ok"], false) << id << ": " << answer.dump();
    EXPECT_NE(answer.value("error", "").find(kHeldOpen), std::string::npos) << id << ": " << answer.dump();
  }
  static const Json& dialog_in(const Json& answer) {
    static const Json none;
    return answer.contains("result") && answer["result"].contains("dialog") ? answer["result"]["dialog"]
                                                                            : none;
  }
  void wait_dialog(const std::string& name) {
    const auto named = [&](const Json& a) {
      const Json& d = dialog_in(a);
      return d.is_object() && d.value("name", "") == name;
    };
    EXPECT_TRUE(named(wait_ui(named))) << "no dialog " << name;
  }
  // The message box's text once it shows, empty when none does; then it is
  // put away (over a dialog, Enter would be the dialog's).
  std::string message_read_and_closed() {
    const Json shown = wait_ui([](const Json& a) { return a["result"]["message"].is_object(); })["result"];
    if (!shown["message"].is_object()) return {};
    EXPECT_EQ(agent("ui.message.dismiss")["ok"], true);
    return shown["message"].value("text", "");
  }
  // The painted run reading `text` nearest to `near` vertically, among
  // those within 400 pixels of it; null when none is painted there.
  Json run_near(const std::string& text, WindowPoint near) {
    Json found;
    result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
      double best = 400;
      for (const Json& run : result["texts"]) {
        if (run["text"] != text) continue;
        const double y = (run["rect"][1].get<double>() + run["rect"][3].get<double>()) / 2;
        if (std::abs(y - near.y) < best) {
          best = std::abs(y - near.y);
          found = run;
        }
      }
      return !found.is_null();
    });
    return found;
  }
  Json cell_in(size_t window, const std::string& ref) {
    EXPECT_EQ(agent("window.activate", {{"index", window}})["ok"], true);
    return cell(ref);
  }
  // The painted run reading `text` farthest to the left, once the layout
  // settled; null when none is painted.
  Json leftmost_run(const std::string& text) {
    if (wait_settled(text).is_null()) return Json();
    Json found;
    for (const Json& run : painted_texts())
      if (run["text"] == text && (found.is_null() || run["rect"][0] < found["rect"][0])) found = run;
    return found;
  }
  static std::string ascii_lower_text(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  // In the open Format Cells: Percentage, then Enter, till the dialog is gone.
  void format_as_percentage() {
    const Json percentage = wait_settled("Percentage");
    ASSERT_FALSE(percentage.is_null()) << inspect_ui().dump() << painted_texts().dump();
    ASSERT_TRUE(x().click(centre_of(percentage)));
    wait_ui([](const Json& a) {
      const Json& d = dialog_in(a);
      return d.is_object() && has_text(d.value("values", Json()).value("style", Json()), "%");
    });
    ASSERT_TRUE(x().key("Return"));
    wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
  }
  Json sheet_names() {
    const Json document = inspect_document();
    Json names = Json::array();
    for (const Json& sheet : document["sheets"]) names.push_back(sheet["name"]);
    return names;
  }
};

// While Replace File, Find and Replace, Format Cells or the Save As file
// chooser is open the agent's switch, close or new workbook waits, and the
// person's OK or chosen file acts on the workbook it was opened on.
TEST_F(BoundActionsProcessTest, DialogsAndThePickerActOnTheirOwnWorkbook) {
  const fs::path file = home_.root() / "disk.xlsx";
  const fs::path bin = home_.root() / "bin";
  const fs::path picked = home_.root() / "picked.txt";
  const fs::path asked = home_.root() / "picker.asked";
  fs::create_directories(bin);
  // A picker that says it was asked, then answers with the path the test
  // writes into `picked`.
  std::ofstream(bin / "zenity") << "#!/bin/sh\n"
                                << "touch '" << asked.string() << "'\n"
                                << "while [ ! -f '" << picked.string() << "' ]; do sleep 0.05; done\n"
                                << "cat '" << picked.string() << "'\n";
  fs::permissions(bin / "zenity", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  ASSERT_TRUE(start({}, {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}}));

  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "mine"}});
  run_command(app(), "file.save", {{"path", file.string()}});
  run_command(app(), "file.new", Json::object());
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "mine too"}});
  run_command(app(), "window.activate", {{"index", 0}});
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "saved by another program";
  const std::string other_program = file_bytes(file);

  // Ctrl+S asks before replacing the changed file; the agent switches to
  // Book2 before the person's Enter says Replace.
  ASSERT_TRUE(x().click(cell_point("C3")));
  ASSERT_TRUE(x().key("ctrl+s"));
  wait_dialog("replaceChangedFile");
  agent_held_off("window.activate", {{"index", 1}});
  ASSERT_TRUE(x().key("Return"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
  EXPECT_TRUE(inspect_ui()["message"].is_null()) << inspect_ui()["message"].dump();
  EXPECT_EQ(file_bytes(file).rfind("PK", 0), 0u) << "Replace did not save the workbook that asked";
  EXPECT_EQ(inspect_ui()["documents"][1]["dirty"], true) << "Book2 was saved";

  // Find and Replace on Book1: the agent switches to Book2 before the
  // person's Replace All.
  ASSERT_EQ(agent("window.activate", {{"index", 0}})["ok"], true);
  ASSERT_TRUE(x().key("ctrl+h"));
  wait_dialog("find");
  for (const auto& [label, typed] : {std::pair{"Find what:", "mine"}, std::pair{"Replace with:", "yours"}}) {
    const Json run = wait_settled(label);
    ASSERT_FALSE(run.is_null()) << "no field " << label;
    ASSERT_TRUE(x().click({int(run["rect"][2].get<double>()) + 40, centre_of(run).y}));
    ASSERT_TRUE(x().type(typed));
  }
  const Json typed = wait_ui([](const Json& a) { return has_text(dialog_in(a), "yours"); });
  ASSERT_EQ(dialog_in(typed)["values"]["what"], "mine") << typed.dump();
  ASSERT_EQ(dialog_in(typed)["values"]["with"], "yours") << typed.dump();
  agent_held_off("window.activate", {{"index", 1}});
  ASSERT_TRUE(x().click(centre_of(wait_settled("Replace All"))));
  wait_ui([](const Json& a) { return a["result"]["message"].is_object(); });
  (void)message_read_and_closed();  // the count of replacements
  ASSERT_TRUE(x().key("Escape"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
  EXPECT_EQ(cell("A1")["value"], "yours") << "Replace All did not replace in the workbook it was opened on";
  EXPECT_EQ(cell_in(1, "A1")["value"], "mine too") << "Replace All replaced in Book2";

  // Format Cells opened on Book1, then the agent switches to Book2 or
  // closes Book1: the person's Percentage formats neither.
  struct Case {
    const char* agent_command;
    Json params;
    const char* told;
  };
  const Case cases[] = {{"window.activate", {{"index", 1}}, "A1"}, {"file.close", {{"force", true}}, "A2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.agent_command);
    ASSERT_EQ(agent("window.activate", {{"index", 0}})["ok"], true);
    ASSERT_TRUE(x().click(cell_point(c.told)));
    ASSERT_TRUE(x().key("ctrl+1"));
    wait_dialog("formatCells");
    agent_held_off(c.agent_command, c.params);
    ASSERT_NO_FATAL_FAILURE(format_as_percentage());
    EXPECT_EQ(inspect_ui()["documents"].size(), 2u) << "a workbook was closed under the dialog";
    EXPECT_NE(cell_in(0, c.told)["style"]["num_fmt"], "General") << "OK did not format its own workbook";
    EXPECT_EQ(cell_in(1, c.told)["style"]["num_fmt"], "General") << "Book2 was formatted";
  }

  // Save As: the agent opens another workbook while the picker is open.
  ASSERT_EQ(agent("window.activate", {{"index", 1}})["ok"], true);
  ASSERT_EQ(agent("file.close", {{"force", true}})["ok"], true);
  const Json books = inspect_ui()["documents"];
  ASSERT_EQ(books.size(), 1u) << books.dump();
  ASSERT_TRUE(x().key("F12"));
  for (int i = 0; i < 250 && !fs::exists(asked); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(asked)) << "F12 started no picker";
  EXPECT_EQ(inspect_document()["open"],
            (Json{{"kind", "dialog"}, {"name", "filePicker"}, {"title", "File chooser"}}));
  agent_held_off("file.new", Json::object());
  const fs::path save_as = home_.root() / "chosen.xlsx";
  std::ofstream(picked) << save_as.string() << "\n";
  wait_document([&](const Json& d) { return d.value("path", "") == save_as.string(); });
  EXPECT_TRUE(inspect_ui()["message"].is_null()) << inspect_ui()["message"].dump();
  EXPECT_EQ(inspect_ui()["documents"].size(), 1u) << "a workbook came in under the chooser";
  EXPECT_EQ(inspect_document().value("path", ""), save_as.string()) << "Save As did not save the workbook";
}

// Two workbooks each with a sheet "Data2": while the tab menu, the ribbon's
// Delete menu or the cell menu is open on Book1 the agent's switch to Book2
// waits; a rename in place started on Book1 stays with Book1 when the agent
// switches to Book2.
TEST_F(BoundActionsProcessTest, MenusAndARenameStayWithTheirWorkbook) {
  ASSERT_TRUE(start());
  for (int book = 0; book < 2; ++book) {
    if (book == 1) run_command(app(), "file.new", Json::object());
    run_command(app(), "home.insertSheet", Json::object());
    run_command(app(), "sheet.rename", {{"sheet", 1}, {"name", "Data2"}});
    for (const char* ref : {"Sheet1!A1", "Data2!A1"})
      run_command(app(), "cell.set", {{"cell", ref}, {"input", book == 0 ? "first" : "second"}});
    run_command(app(), "sheet.activate", {{"sheet", 0}});
  }
  const Json both = Json::array({"Sheet1", "Data2"});
  auto unchanged = [&](const std::string& step) {
    for (size_t window : {size_t(0), size_t(1)}) {
      for (const char* ref : {"Sheet1!A1", "Data2!A1"})
        EXPECT_EQ(cell_in(window, ref)["value"], std::string(window == 0 ? "first" : "second"))
            << step << " at " << ref;
      EXPECT_EQ(sheet_names(), both) << step << " changed Book" << window + 1;
    }
  };

  // Each menu opens on Book1 by the pointer, where its item is then looked for.
  struct Menu {
    const char* name;
    std::function<WindowPoint()> open;
    const char* item;
  };
  const Menu menus[] = {
      {"the tab menu",
       [&] {
         const WindowPoint tab = centre_of(wait_settled("Data2"));
         EXPECT_TRUE(x().click(tab, 3));
         return tab;
       },
       "Delete"},
      {"the ribbon's Delete menu",
       [&] {
         const WindowPoint button = centre_of(wait_settled("Delete"));
         EXPECT_TRUE(x().click(button));
         return button;
       },
       "Delete Sheet"},
      {"the cell menu",
       [&] {
         const WindowPoint a1 = cell_point("A1");
         EXPECT_TRUE(x().click(a1, 3));
         return a1;
       },
       "Clear Contents"},
  };
  for (const Menu& menu : menus) {
    SCOPED_TRACE(menu.name);
    ASSERT_EQ(agent("window.activate", {{"index", 0}})["ok"], true);
    const Json item = run_near(menu.item, menu.open());
    ASSERT_FALSE(item.is_null()) << "no " << menu.item << " in " << menu.name;
    agent_held_off("window.activate", {{"index", 1}});
    ASSERT_TRUE(x().key("Escape"));
    wait_document([](const Json& d) { return d["open"].is_null(); });
    unchanged(menu.name);
  }

  ASSERT_EQ(agent("window.activate", {{"index", 0}})["ok"], true);
  ASSERT_TRUE(x().click(centre_of(wait_settled("Data2")), 1, 2));
  ASSERT_TRUE(x().type("Budget"));
  ASSERT_FALSE(wait_settled("Budget").is_null()) << "no rename box";
  ASSERT_EQ(agent("window.activate", {{"index", 1}})["ok"], true);
  EXPECT_NE(message_read_and_closed().find(kNotActive), std::string::npos);
  ASSERT_TRUE(x().key("Return"));
  unchanged("the rename");
}

// An agent inserts a column before the filtered list while the person's
// drop-down of its first column is open: Enter filters that column where it
// now stands.
TEST_F(BoundActionsProcessTest, AFilterDropDownFollowsItsListAcrossAnInsertedColumn) {
  ASSERT_TRUE(start());
  run_command(app(), "range.setValues",
              {{"range", "A1"},
               {"values", Json::array({Json::array({"Item", "Cost"}), Json::array({"Taxi", 12}),
                                       Json::array({"Lunch", 9}), Json::array({"Hotel", 80})})}});
  run_command(app(), "data.filter", {{"range", "A1:B4"}});
  ASSERT_TRUE(x().click(cell_point("A1")));
  ASSERT_TRUE(x().key("alt+Down"));
  ASSERT_TRUE(x().type("unc"));
  ASSERT_FALSE(wait_settled("unc").is_null()) << "no search typed into the drop-down";
  run_command(app(), "home.insertColumns", {{"cols", "A:A"}});
  ASSERT_TRUE(x().key("Return"));
  result_until(app(), "ui.drawnTexts", Json::object(),
               [](const Json& result) { return !has_text(result, "Sort Ascending"); });
  // Enter filtered in the frame that closed the drop-down.
  Json sheet = saved_sheet();
  auto hidden = [&](int row) {
    const Json& line = sheet["rows"][std::to_string(row)];
    return line.is_object() && line.value("hidden", false);
  };
  EXPECT_EQ(inspect_document()["sheets"][0]["autofilter"], "B1:C4");
  EXPECT_TRUE(hidden(1)) << "Taxi shows: " << sheet["rows"].dump();
  EXPECT_FALSE(hidden(2)) << "Lunch is hidden: " << sheet["rows"].dump();
  EXPECT_TRUE(hidden(3)) << "Hotel shows: " << sheet["rows"].dump();
  EXPECT_TRUE(inspect_ui()["message"].is_null()) << inspect_ui()["message"].dump();
}

// The person unticks Lunch in the open drop-down of column A; an agent,
// through MCP, writes Train over Hotel. The list shows Train (ticked) in
// Hotel's place, and Apply hides Lunch alone: the agent's new value, which
// the list did not offer when it opened, stays shown.
TEST_F(BoundActionsProcessTest, AnOpenFilterDropDownShowsWhatAnAgentWritesIntoItsColumn) {
  ASSERT_TRUE(start());
  run_command(app(), "range.setValues",
              {{"range", "A1"},
               {"values", Json::array({Json::array({"Item"}), Json::array({"Taxi"}), Json::array({"Lunch"}),
                                       Json::array({"Hotel"})})}});
  run_command(app(), "data.filter", {{"range", "A1:A4"}});
  ASSERT_TRUE(x().click(cell_point("A1")));
  ASSERT_TRUE(x().key("alt+Down"));
  const Json select_all = wait_settled("(Select All)");
  ASSERT_FALSE(select_all.is_null()) << "no drop-down";
  // The list's Lunch, below (Select All); the cell A3 reads Lunch too.
  Json lunch;
  for (const Json& run : settled_texts())
    if (run["text"] == "Lunch" && run["rect"][1] > select_all["rect"][1] &&
        run["rect"][0] >= select_all["rect"][0])
      lunch = run;
  ASSERT_FALSE(lunch.is_null()) << "no Lunch in the drop-down";
  // The tick box stands left of its label.
  ASSERT_TRUE(x().click({int(lunch["rect"][0].get<double>()) - 10, centre_of(lunch).y}));
  wait_frame();

  const std::vector<Json> answers = agent_calls({{"set_cell", {{"cell", "A4"}, {"input", "Train"}}}});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0]["isError"], false) << answer_text(answers[0]);
  // Train is painted twice once the list shows it: in A4 and in the list.
  const Json shown = wait_painted("Train", [](const Json&) { return true; });
  ASSERT_FALSE(shown.is_null());
  Json list_texts;
  for (int i = 0; i < 50; ++i) {
    list_texts = settled_texts();
    size_t trains = 0;
    for (const Json& run : list_texts) trains += run["text"] == "Train";
    if (trains >= 2) break;
  }
  size_t trains = 0, hotels = 0;
  for (const Json& run : list_texts) {
    trains += run["text"] == "Train";
    hotels += run["text"] == "Hotel";
  }
  EXPECT_EQ(trains, 2u) << "the list does not show the agent's value";
  EXPECT_EQ(hotels, 0u) << "the list still offers a value no cell holds";
  ASSERT_TRUE(x().click(centre_of(wait_settled("Apply"))));
  result_until(app(), "ui.drawnTexts", Json::object(),
               [](const Json& result) { return !has_text(result, "Sort Ascending"); });
  const Json sheet = saved_sheet();
  auto hidden = [&](int row) {
    const Json line = sheet.value("rows", Json::object()).value(std::to_string(row), Json());
    return line.is_object() && line.value("hidden", false);
  };
  EXPECT_FALSE(hidden(1)) << "Taxi is hidden: " << sheet["rows"].dump();
  EXPECT_TRUE(hidden(2)) << "Lunch shows: " << sheet["rows"].dump();
  EXPECT_FALSE(hidden(3)) << "the agent's Train is hidden: " << sheet["rows"].dump();
  EXPECT_TRUE(inspect_ui()["message"].is_null()) << inspect_ui()["message"].dump();
}

// While Format Cells or the cell menu is open on B3, the agent's inserted
// rows or columns and its sort wait, as its switch does: they would move
// the cells the dialog acts on, or the list around them. A cell edit goes
// ahead. OK then formats the cell the person chose.
TEST_F(BoundActionsProcessTest, CellsUnderAnOpenDialogStayWhereThePersonChoseThem) {
  ASSERT_TRUE(start());
  run_command(app(), "range.setValues",
              {{"range", "A1"},
               {"values", Json::array({Json::array({"Item", "Share"}), Json::array({"Taxi", 0.2}),
                                       Json::array({"Lunch", 0.5}), Json::array({"Hotel", 0.3})})}});
  const Json moves_cells[] = {
      {{"command", "home.insertRows"}, {"params", {{"rows", "1:2"}}}},
      {{"command", "home.insertRows"}, {"params", {{"rows", "4:4"}}}},
      {{"command", "home.insertColumns"}, {"params", {{"cols", "A:A"}}}},
      {{"command", "data.sort"},
       {"params",
        {{"range", "A1:B4"},
         {"header", true},
         {"keys", Json::array({{{"column", "B"}, {"order", "desc"}}})}}}},
  };
  auto agent_cannot_move_b3 = [&] {
    for (const Json& move : moves_cells) agent_held_off(move["command"], move["params"]);
  };

  // The cell menu: the agent's moves wait while it is open.
  const WindowPoint b3 = cell_point("B3");
  ASSERT_TRUE(x().click(b3, 3));
  ASSERT_FALSE(run_near("Clear Contents", b3).is_null()) << "no cell menu";
  agent_cannot_move_b3();
  ASSERT_TRUE(x().key("Escape"));
  wait_document([](const Json& d) { return d["open"].is_null(); });

  ASSERT_TRUE(x().click(b3));
  ASSERT_TRUE(x().key("ctrl+1"));
  wait_dialog("formatCells");
  agent_cannot_move_b3();
  EXPECT_EQ(agent("cell.set", {{"cell", "B3"}, {"input", "0.6"}})["ok"], true) << "a cell edit was refused";
  ASSERT_NO_FATAL_FAILURE(format_as_percentage());
  const Json lunch = cell("B3");
  EXPECT_EQ(cell("A3")["value"], "Lunch") << "the agent moved the cells under the dialog";
  EXPECT_EQ(lunch["value"], 0.6);
  EXPECT_NE(lunch["style"]["num_fmt"], "General") << lunch.dump();
  for (const char* other : {"B1", "B2", "B4", "B5", "C3"})
    EXPECT_EQ(cell(other)["style"]["num_fmt"], "General") << other << " was formatted";
}

// The File screen opened over Book1 is reported open and holds the view as
// a dialog does: on its home, Export, Info and Print pages the agent's switch
// to Book2 and its close of Book1 wait, and Save and Close act on Book1.
TEST_F(BoundActionsProcessTest, TheFileScreenHoldsTheWorkbookItWasOpenedOver) {
  ASSERT_TRUE(start());
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "first book"}});
  run_command(app(), "file.new", Json::object());
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "second book"}});
  const Json file_screen = {{"kind", "panel"}, {"name", "backstage"}, {"title", "File screen"}};
  for (const char* page : {"", "Export", "Info", "Print"}) {
    SCOPED_TRACE(*page ? page : "home");
    ASSERT_EQ(agent("window.activate", {{"index", 0}})["ok"], true);
    ASSERT_TRUE(x().click(centre_of(wait_settled("File"))));
    wait_ui([](const Json& a) { return a["result"]["backstage"].is_string(); });
    if (*page) {
      ASSERT_TRUE(x().click(centre_of(leftmost_run(page))));
      wait_ui([&](const Json& a) { return a["result"]["backstage"] == ascii_lower_text(page); });
    }
    EXPECT_EQ(inspect_document()["open"], file_screen);
    agent_held_off("window.activate", {{"index", 1}});
    agent_held_off("file.close", {{"force", true}});
    const Json books = inspect_ui()["documents"];
    EXPECT_EQ(books.size(), 2u) << books.dump();
    EXPECT_EQ(inspect_document()["title"], "Book1");
    EXPECT_FALSE(painted_containing(painted_texts(), "no longer the active workbook"));
    ASSERT_TRUE(x().key("Escape"));
    wait_ui([](const Json& a) { return a["result"]["backstage"].is_null(); });
    EXPECT_TRUE(inspect_document()["open"].is_null());
  }
  // Close on the File screen closes Book1, the workbook it was opened over.
  ASSERT_EQ(agent("window.activate", {{"index", 0}})["ok"], true);
  run_command(app(), "file.save", {{"path", (home_.root() / "first.xlsx").string()}});
  ASSERT_TRUE(x().click(centre_of(wait_settled("File"))));
  wait_ui([](const Json& a) { return a["result"]["backstage"].is_string(); });
  ASSERT_TRUE(x().click(centre_of(leftmost_run("Close"))));
  wait_ui([](const Json& a) { return a["result"]["documents"].size() == 1; });
  EXPECT_EQ(inspect_document()["title"], "Book2");
  EXPECT_EQ(cell("A1")["value"], "second book");
}

// The sheet list opened from the tab strip keeps the sheets it showed: the
// person's pick after the agent hid or deleted sheets goes to the sheet
// they read, or says it is gone.
TEST_F(BoundActionsProcessTest, TheSheetListGoesToTheSheetThePersonRead) {
  ASSERT_TRUE(start());
  for (const char* name : {"Alpha", "Beta", "Gamma"})
    run_command(app(), "home.insertSheet", {{"name", name}});
  run_command(app(), "sheet.activate", {{"sheet", 0}});
  ASSERT_EQ(sheet_names(), Json::array({"Sheet1", "Alpha", "Beta", "Gamma"}));
  // The agent hides or deletes a sheet before the one picked, so that a
  // list drawn afresh would show another sheet in the row clicked. A sheet
  // move or insertion makes its sheet active, which waits while the list is
  // open.
  struct Case {
    const char* picked;
    const char* agent_command;
    Json agent_params;
    const char* active_after;
  };
  const Case cases[] = {{"Beta", "sheet.hide", {{"sheet", 1}}, "Beta"},
                        {"Beta", "home.deleteSheet", {{"sheet", 2}}, "Sheet1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.agent_command);
    run_command(app(), "sheet.activate", {{"sheet", 0}});
    const WindowPoint tab = centre_of(wait_settled("Sheet1"));
    // The list button is the third of the navigator's 24-pixel buttons.
    ASSERT_TRUE(x().click({8 + 48 + 12, tab.y}));
    Json item;
    result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
      for (const Json& run : result["texts"])
        if (run["text"] == c.picked && centre_of(run).y < tab.y - 12) item = run;
      return !item.is_null();
    });
    ASSERT_FALSE(item.is_null()) << "no sheet list";
    const bool deletes = c.agent_command == std::string("home.deleteSheet");
    const Json moved = agent(c.agent_command, c.agent_params);
    ASSERT_EQ(moved["ok"], true) << moved.dump();
    (void)painted_texts();  // a frame drawn since
    ASSERT_TRUE(x().click(centre_of(item)));
    if (deletes) {
      EXPECT_NE(message_read_and_closed().find("renamed or deleted"), std::string::npos);
    }
    const Json shown = wait_document(
        [&](const Json& d) { return d["sheets"][d["activeSheet"].get<size_t>()]["name"] == c.active_after; });
    EXPECT_EQ(shown["sheets"][shown["activeSheet"].get<size_t>()]["name"], std::string(c.active_after));
    if (!deletes) {
      EXPECT_TRUE(inspect_ui()["message"].is_null()) << inspect_ui()["message"].dump();
    }
  }
}

// While Format Cells is open on Sheet1!B2, an agent's move of another sheet
// into Sheet1's place, or of Sheet1 elsewhere, through MCP or the channel,
// waits as a switch does: the window would show the other sheet behind the
// dialog and OK would format it. OK then formats the cell the person chose.
TEST_F(BoundActionsProcessTest, ASheetMoveUnderAnOpenDialogWaitsAsASwitchDoes) {
  ASSERT_TRUE(start());
  for (const char* name : {"Other", "Third"}) run_command(app(), "home.insertSheet", {{"name", name}});
  run_command(app(), "sheet.activate", {{"sheet", 0}});
  const Json order = Json::array({"Sheet1", "Other", "Third"});
  ASSERT_EQ(sheet_names(), order);
  ASSERT_TRUE(x().click(cell_point("B2")));
  ASSERT_TRUE(x().key("ctrl+1"));
  wait_dialog("formatCells");

  const std::vector<Json> answers = agent_calls(
      {{"execute_command", {{"command", "sheet.move"}, {"params", {{"sheet", "Other"}, {"to", 0}}}}},
       {"execute_command",
        {{"command", "sheet.move"}, {"params", {{"sheet", "Other"}, {"to", 0}, {"copy", true}}}}},
       {"execute_command", {{"command", "home.insertSheet"}, {"params", {{"before", 0}}}}}});
  ASSERT_EQ(answers.size(), 3u);
  for (const Json& answer : answers) {
    EXPECT_EQ(answer["isError"], true) << answer_text(answer);
    EXPECT_NE(answer_text(answer).find("Format Cells is open in the window"), std::string::npos)
        << answer_text(answer);
  }
  agent_held_off("sheet.move", {{"sheet", 0}, {"to", 2}});
  agent_held_off("home.deleteSheet", {{"sheet", 0}});
  EXPECT_EQ(sheet_names(), order);
  EXPECT_EQ(inspect_document()["activeSheet"], 0);

  ASSERT_NO_FATAL_FAILURE(format_as_percentage());
  EXPECT_NE(cell("Sheet1!B2")["style"]["num_fmt"], "General")
      << "OK did not format the cell the person chose";
  EXPECT_EQ(cell("Other!B2")["style"]["num_fmt"], "General") << "OK formatted the sheet moved into view";
  // Once the dialog is closed the agent's move goes ahead.
  EXPECT_EQ(agent("sheet.move", {{"sheet", "Other"}, {"to", 0}})["ok"], true);
  EXPECT_EQ(sheet_names(), Json::array({"Other", "Sheet1", "Third"}));
}

// The PivotTable field pane the person brought up by clicking the report,
// and the File screen, are what an agent sees open through MCP, and hold
// the view as a dialog does: its select and its sort of the sheet wait. A
// pane the agent's own command brought up does not hold it.
TEST_F(BoundActionsProcessTest, ThePivotFieldPaneAndTheFileScreenAreReportedOpenAndHold) {
  ASSERT_TRUE(start());
  run_command(app(), "range.setValues",
              {{"range", "A1"},
               {"values", Json::array({Json::array({"Region", "Q1"}), Json::array({"North", 10}),
                                       Json::array({"South", 30}), Json::array({"East", 20})})}});
  run_command(app(), "insert.pivotTable",
              {{"source", "A1:B4"}, {"destination", "Sheet1!E1"}, {"rows", {"Region"}}, {"values", {"Q1"}}});
  // The agent itself puts the cell on the report, and moves it away again.
  run_command(app(), "selection.set", {{"cell", "E2"}});
  EXPECT_TRUE(inspect_document()["open"].is_null()) << inspect_document()["open"];
  run_command(app(), "selection.set", {{"cell", "A8"}});

  const Json sort_a = {{"range", "A1:B4"}, {"keys", Json::array({"B"})}};
  auto agent_sees_and_waits = [&](const std::string& title) {
    const std::vector<Json> answers = agent_calls(
        {{"inspect_workbook", Json::object()}, {"select", {{"range", "C9"}}}, {"sort_range", sort_a}});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(Json::parse(answer_text(answers[0]), nullptr, false)["open"]["title"], title)
        << answer_text(answers[0]);
    for (size_t i = 1; i < answers.size(); ++i) {
      EXPECT_EQ(answers[i]["isError"], true) << answer_text(answers[i]);
      EXPECT_NE(answer_text(answers[i]).find(title + " is open in the window"), std::string::npos)
          << answer_text(answers[i]);
    }
    EXPECT_EQ(cell("A2")["value"], "North") << "the list was sorted under " << title;
  };

  ASSERT_TRUE(x().click(cell_point("E2")));
  ASSERT_FALSE(wait_settled("PivotTable Fields").is_null()) << "no field pane";
  EXPECT_EQ(inspect_document()["open"],
            (Json{{"kind", "panel"}, {"name", "pivotFields"}, {"title", "PivotTable Fields"}}));
  agent_sees_and_waits("PivotTable Fields");
  EXPECT_FALSE(wait_settled("PivotTable Fields").is_null()) << "the field pane went away";
  ASSERT_TRUE(x().click(cell_point("A8")));
  wait_document([](const Json& d) { return d["open"].is_null(); });

  ASSERT_TRUE(x().click(centre_of(wait_settled("File"))));
  wait_ui([](const Json& a) { return a["result"]["backstage"].is_string(); });
  agent_sees_and_waits("File screen");
  EXPECT_TRUE(inspect_ui()["backstage"].is_string()) << "the File screen closed";
  ASSERT_TRUE(x().key("Escape"));
  wait_document([](const Json& d) { return d["open"].is_null(); });
  EXPECT_EQ(agent("selection.set", {{"range", "C9"}})["ok"], true);
}

// The New Name form the person opened on Sheet1!A1 refers to =Sheet1!$A$1:
// an agent's rename or deletion of Sheet1 meanwhile, through MCP, would
// leave the name the person saves pointing at a sheet that is gone, and is
// refused; a sheet the form does not name may be renamed. The person's name
// then reads Sheet1!A1.
TEST_F(BoundActionsProcessTest, ASheetTheOpenFormNamesIsNotRenamedUnderIt) {
  ASSERT_TRUE(start());
  run_command(app(), "home.insertSheet", {{"name", "Other"}});
  run_command(app(), "sheet.activate", {{"sheet", 0}});
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "42"}});
  ASSERT_TRUE(x().click(cell_point("A1")));
  ASSERT_TRUE(x().click(centre_of(wait_settled("Formulas"))));
  const Json define = wait_settled("Define Name");
  ASSERT_FALSE(define.is_null()) << "no Define Name button";
  ASSERT_TRUE(x().click(centre_of(define)));
  wait_dialog("defineName");
  const Json label = wait_settled("Name:");
  ASSERT_FALSE(label.is_null());
  // The field stands beside its label.
  ASSERT_TRUE(x().click({int(label["rect"][2].get<double>()) + 60, centre_of(label).y}));
  ASSERT_TRUE(x().type("Total"));
  const Json typed =
      wait_ui([](const Json& a) { return dialog_in(a)["values"].value("name", "") == "Total"; });
  ASSERT_EQ(dialog_in(typed)["values"].value("refersTo", ""), "=Sheet1!$A$1") << typed.dump();

  const std::vector<Json> answers =
      agent_calls({{"execute_command",
                    {{"command", "sheet.rename"}, {"params", {{"sheet", "Sheet1"}, {"name", "Renamed"}}}}},
                   {"execute_command", {{"command", "home.deleteSheet"}, {"params", {{"sheet", "Sheet1"}}}}},
                   {"execute_command",
                    {{"command", "sheet.rename"}, {"params", {{"sheet", "Other"}, {"name", "Elsewhere"}}}}}});
  ASSERT_EQ(answers.size(), 3u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(answers[i]["isError"], true) << answer_text(answers[i]);
    EXPECT_NE(answer_text(answers[i]).find("New Name is open in the window"), std::string::npos)
        << answer_text(answers[i]);
  }
  EXPECT_EQ(answers[2]["isError"], false) << answer_text(answers[2]);
  EXPECT_EQ(sheet_names(), Json::array({"Sheet1", "Elsewhere"}));

  ASSERT_TRUE(x().key("Return"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
  EXPECT_TRUE(inspect_ui()["message"].is_null()) << inspect_ui()["message"].dump();
  const std::vector<Json> read = agent_calls({{"evaluate_formula", {{"formula", "=Total"}}}});
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(Json::parse(answer_text(read[0]), nullptr, false)["result"], 42) << answer_text(read[0]);
}

}  // namespace
}  // namespace tessary::testing

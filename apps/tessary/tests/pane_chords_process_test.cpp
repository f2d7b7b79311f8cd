// A task pane holds the keys it edits with, but the workbook's own chords
// (undo, redo, save, save as, print, find, the next window) reach the
// workbook from every pane, with real X keys, as they do from the grid.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class PaneChordsProcessTest : public RealInputTest {
 protected:
  // A zenity on the program's PATH that notes it was asked and cancels.
  std::map<std::string, std::string> cancelling_picker() {
    const fs::path bin = home_.root() / "bin";
    fs::create_directories(bin);
    const fs::path program = bin / "zenity";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << asked_file().string()
                           << ".part'\nmv '" << asked_file().string() << ".part' '" << asked_file().string()
                           << "'\nexit 1\n";
    ::chmod(program.c_str(), 0755);
    const char* path = std::getenv("PATH");
    return {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}, {"TESSARY_NO_PREFS", "1"}};
  }
  fs::path asked_file() const { return home_.root() / "zenity.args"; }
  bool pane_shown(bool shown) {
    const Json a = wait_ui([&](const Json& r) { return r["result"]["taskPane"].is_null() != shown; });
    return a["result"]["taskPane"].is_null() != shown;
  }
  // A click on the pane's empty part, under its controls: the pane then
  // holds the keys.
  bool click_pane() {
    const std::array<int, 4> g = grid_rect();
    return x().click({g[0] + g[2] + 100, g[1] + g[3] - 40});
  }
  bool dirty() {
    const Json a = inspect_ui();
    return a["documents"][a["activeDocument"].get<size_t>()]["dirty"].get<bool>();
  }
};

struct PaneRow {
  const char* kind;
  // Shows the pane and waits until it is painted; false when it is not.
  std::function<bool()> show;
};

TEST_F(PaneChordsProcessTest, EveryTaskPaneLeavesTheWorkbookChordsToTheWorkbook) {
  ASSERT_TRUE(start({"--sample", "sales"}, cancelling_picker()));
  const fs::path saved = home_.root() / "book.xlsx";
  run_command(app(), "file.saveAs", {{"path", saved.string()}});
  // A PivotTable at N30, whose fields pane shows while N30 is active, and a
  // rectangle at F10, whose Format Shape pane a double click opens.
  run_command(app(), "range.setValues",
              {{"range", "K30"},
               {"values", Json::array({Json::array({"Region", "Q1"}), Json::array({"North", 10}),
                                       Json::array({"South", 30})})}});
  run_command(
      app(), "insert.pivotTable",
      {{"source", "K30:L32"}, {"destination", "Sales!N30"}, {"rows", {"Region"}}, {"values", {"Q1"}}});
  run_command(app(), "insert.shape", {{"kind", "rectangle"}, {"at", "F10"}});
  run_command(app(), "selection.set", {{"cell", "D7"}});
  // A second workbook for Ctrl+Tab to go to.
  run_command(app(), "file.new", Json::object());
  run_command(app(), "window.activate", {{"index", 0}});
  run_command(app(), "file.save", Json::object());
  ASSERT_FALSE(dirty());
  const WindowPoint f10 = cell_point("F10");
  run_command(app(), "selection.set", {{"cell", "D7"}});
  const double full_width = inspect_ui()["grid"][2].get<double>();

  auto dialog = [this](const char* name) {
    return [this, name] {
      return app().call("ui.dialog", {{"name", name}}).value("ok", false) && pane_shown(true);
    };
  };
  const std::vector<PaneRow> rows = {
      {"Watch Window", dialog("watch")},
      {"Selection", dialog("selectionPane")},
      {"Format Chart Area", dialog("formatChart")},
      {"Comments",
       [&] {
         return app().call("ui.dialog", {{"name", "comments"}}).value("ok", false) && pane_shown(true);
       }},
      {"Format Shape", [&] { return x().click(f10, 1, 2) && pane_shown(true); }},
      {"PivotTable Fields",
       [&] {
         run_command(app(), "selection.set", {{"cell", "N30"}});
         const Json a = wait_ui([&](const Json& r) {
           return r["result"]["grid"].is_array() && r["result"]["grid"][2].get<double>() < full_width - 100;
         });
         return a["result"]["grid"][2].get<double>() < full_width - 100;
       }},
  };
  for (const PaneRow& row : rows) {
    SCOPED_TRACE(row.kind);
    ASSERT_TRUE(row.show()) << "the pane did not show";
    ASSERT_FALSE(wait_settled(row.kind).is_null()) << "the pane's title was not painted";
    ASSERT_TRUE(click_pane());
    wait_frame();
    const Json pane_before = inspect_ui()["taskPane"];

    // Ctrl+Z takes back the last change, Ctrl+Y puts it back.
    const Json was = cell("H2").value("value", Json());
    const std::string entry = std::string("from the ") + row.kind;
    run_command(app(), "cell.set", {{"cell", "H2"}, {"input", entry}});
    ASSERT_TRUE(x().key("ctrl+z"));
    EXPECT_EQ(wait_cell("H2", [&](const Json& c) { return c.value("value", Json()) == was; })
                  .value("value", Json()),
              was)
        << "Ctrl+Z did not undo";
    ASSERT_TRUE(x().key("ctrl+y"));
    EXPECT_EQ(wait_cell("H2", [&](const Json& c) { return c.value("value", Json()) == entry; })["value"],
              entry)
        << "Ctrl+Y did not redo";

    // Ctrl+S saves the workbook in its file.
    ASSERT_TRUE(dirty());
    ASSERT_TRUE(x().key("ctrl+s"));
    EXPECT_FALSE(wait_ui([](const Json& r) {
                   const Json& a = r["result"];
                   return !a["documents"][a["activeDocument"].get<size_t>()]["dirty"].get<bool>();
                 })["result"]["documents"][0]["dirty"]
                     .get<bool>())
        << "Ctrl+S did not save";

    // Ctrl+F opens Find over the workbook; Escape closes it again.
    ASSERT_TRUE(x().key("ctrl+f"));
    EXPECT_EQ(
        wait_ui([](const Json& r) { return r["result"]["dialog"].is_object(); })["result"]["dialog"]["name"],
        "find");
    ASSERT_TRUE(x().key("Escape"));
    wait_ui([](const Json& r) { return r["result"]["dialog"].is_null(); });

    // Ctrl+P shows the print page.
    ASSERT_TRUE(x().key("ctrl+p"));
    EXPECT_EQ(
        wait_ui([](const Json& r) { return !r["result"]["backstage"].is_null(); })["result"]["backstage"],
        "print");
    ASSERT_TRUE(x().key("Escape"));
    ASSERT_TRUE(
        wait_ui([](const Json& r) { return r["result"]["backstage"].is_null(); })["result"]["backstage"]
            .is_null());

    // The File screen took the focus: the pane takes the keys again after a click.
    if (row.kind != std::string("PivotTable Fields")) EXPECT_EQ(inspect_ui()["taskPane"], pane_before);
    ASSERT_TRUE(click_pane());
    wait_frame();

    // F12 asks where to save a copy.
    fs::remove(asked_file());
    ASSERT_TRUE(x().key("F12"));
    bool asked = false;
    for (int i = 0; i < 250 && !asked; ++i) {
      asked = fs::exists(asked_file());
      if (!asked) wait_frame();
    }
    EXPECT_TRUE(asked) << "F12 did not ask for a place to save";
    wait_frame();

    // Ctrl+Tab goes to the next workbook; the control channel comes back.
    ASSERT_TRUE(x().key("ctrl+Tab"));
    EXPECT_EQ(
        wait_ui([](const Json& r) { return r["result"]["activeDocument"] == 1; })["result"]["activeDocument"],
        1)
        << "Ctrl+Tab did not go to the next workbook";
    run_command(app(), "window.activate", {{"index", 0}});
    wait_ui([](const Json& r) { return r["result"]["activeDocument"] == 0; });
    run_command(app(), "selection.set", {{"cell", "D7"}});
    // Its Close button, at the right of its title, closes the pane for the
    // next row; the PivotTable's goes once D7 is active.
    if (!inspect_ui()["taskPane"].is_null()) {
      const Json title = wait_settled(row.kind);
      ASSERT_TRUE(x().click({inspect_ui()["window"][0].get<int>() - 21, centre_of(title).y}));
      ASSERT_TRUE(pane_shown(false));
    }
  }
}

// A text field of a pane takes Ctrl+Z for its own text; the workbook's
// other chords still reach the workbook from it.
TEST_F(PaneChordsProcessTest, APaneFieldKeepsItsOwnUndo) {
  ASSERT_TRUE(start({}, cancelling_picker()));
  const fs::path saved = home_.root() / "book.xlsx";
  run_command(app(), "file.saveAs", {{"path", saved.string()}});
  run_command(app(), "review.newComment", {{"cell", "B2"}, {"text", "Check this."}});
  run_command(app(), "cell.set", {{"cell", "H2"}, {"input", "kept"}});
  ASSERT_TRUE(app().call("ui.dialog", {{"name", "comments"}}).value("ok", false));
  ASSERT_TRUE(pane_shown(true));
  ASSERT_TRUE(x().click(centre_of(wait_settled("Reply\xE2\x80\xA6"))));
  ASSERT_TRUE(x().type("abc"));
  ASSERT_FALSE(wait_painted("abc", [](const Json&) { return true; }).is_null()) << "the reply was not typed";
  const size_t entries = inspect_document()["undo"].size();
  ASSERT_TRUE(x().key("ctrl+z"));
  const Json texts = result_until(app(), "ui.drawnTexts", Json::object(), [](const Json& r) {
    return !painted_containing(r["texts"], "abc");
  })["texts"];
  EXPECT_FALSE(painted_containing(texts, "abc")) << "the field did not take back its typing";
  EXPECT_EQ(inspect_document()["undo"].size(), entries);
  EXPECT_EQ(cell("H2")["value"], "kept") << "Ctrl+Z in the field undid the workbook";
  ASSERT_TRUE(x().key("ctrl+s"));
  EXPECT_FALSE(wait_ui([](const Json& r) {
                 return !r["result"]["documents"][0]["dirty"].get<bool>();
               })["result"]["documents"][0]["dirty"]
                   .get<bool>())
      << "Ctrl+S did not save from the field";
}

}  // namespace
}  // namespace tessary::testing

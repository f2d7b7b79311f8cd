// Several workbook windows under the real keyboard and pointer: Ctrl+Tab
// and Ctrl+F6 go round them, View › Switch Windows (by the pointer, by its
// key tips and from Search Commands) lists them and activates the one
// chosen, and two windows of one workbook never overwrite each other's
// saved work: a save over a file changed since asks first.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/engine.h"
#include "engine/execution.h"
#include "headless_interface.h"
#include "real_input_test.h"
#include "ui/ui_effects.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class WorkbookWindowsProcessTest : public RealInputTest {
 protected:
  Json wait_active(size_t index) {
    return wait_ui([&](const Json& a) { return a["result"]["activeDocument"] == index; })["result"];
  }
  // The interface laid out here with as many blank workbooks as the
  // program shows, on the View tab with Switch Windows dropped down.
  HeadlessInterface& layout_with_window_list(size_t workbooks) {
    const Json size = inspect_ui()["window"];
    HeadlessInterface& layout = layout_.emplace(painter::Vec2{size[0].get<float>(), size[1].get<float>()});
    while (layout.state().engine.documents.size() < workbooks)
      EXPECT_TRUE(engine::engine_execute(layout.state().engine, "file.new", Json::object()));
    layout.state().ui.ribbon_tab = "View";
    layout.frame();
    open_list_in_layout();
    return layout;
  }
  void open_list_in_layout() {
    std::optional<painter::Vec2> button = layout_->find("Switch Windows");
    ASSERT_TRUE(button) << "no Switch Windows on the View tab";
    layout_->click(*button);
  }
  // A real click on the list's row for `title`, which must then be active;
  // the layout follows.
  void choose_in_list(const std::string& title, size_t index) {
    std::optional<painter::Vec2> row = layout_->find(title, std::nullopt, false);
    ASSERT_TRUE(row) << "no row for " << title;
    ASSERT_TRUE(x().click(*row));
    layout_->click(*row);
    EXPECT_EQ(wait_active(index)["activeDocument"], index) << "choosing " << title;
  }
  std::optional<HeadlessInterface> layout_;
};

TEST_F(WorkbookWindowsProcessTest, KeysAndTheWindowListSwitchWorkbooks) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(x().click(cell_point("C3")));
  ASSERT_TRUE(x().key("ctrl+n"));
  Json two = wait_ui([](const Json& a) { return a["result"]["documents"].size() == 2; })["result"];
  ASSERT_EQ(two["documents"].size(), 2u) << two.dump();
  EXPECT_EQ(two["activeDocument"], 1);

  // Round the windows by keys, forwards and back.
  const std::pair<const char*, size_t> keys[] = {
      {"ctrl+Tab", 0}, {"ctrl+Tab", 1}, {"ctrl+F6", 0}, {"ctrl+shift+Tab", 1}, {"ctrl+shift+F6", 0}};
  for (const auto& [chord, index] : keys) {
    ASSERT_TRUE(x().key(chord));
    EXPECT_EQ(wait_active(index)["activeDocument"], index) << chord;
  }

  // View › Switch Windows by the pointer: the list, the active one checked.
  HeadlessInterface& layout = layout_with_window_list(2);
  ASSERT_TRUE(x().click(*layout.find("View", tk::AccessRole::ListItem)));
  wait_ui([](const Json& a) { return a["result"]["ui"]["ribbonTab"] == "View"; });
  const std::optional<painter::PixelImage> closed = screenshot("window-list-closed.png");
  ASSERT_TRUE(x().click(*layout.find("Switch Windows")));
  const std::optional<painter::PixelImage> listed = settled_screenshot("window-list.png");
  ASSERT_TRUE(closed && listed);
  size_t differing = 0;
  for (size_t i = 0; i < closed->pixels.size() && i < listed->pixels.size(); ++i)
    differing += !(closed->pixels[i] == listed->pixels[i]);
  EXPECT_GT(differing, 2000u) << "no list dropped down";
  choose_in_list("Book2", 1);

  // Alt, W, W drops the same list down.
  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("w w"));
  settled_texts();
  open_list_in_layout();
  choose_in_list("Book1", 0);

  // So does Search Commands, for "Switch Windows" and for "Switch Window".
  for (const auto& [typed, title, index] :
       {std::tuple{"Switch Windows", "Book2", size_t(1)}, std::tuple{"Switch Window", "Book1", size_t(0)}}) {
    ASSERT_EQ(app().call("ui.dialog", {{"name", "commandSearch"}})["ok"], true);
    wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); });
    ASSERT_TRUE(x().type(typed));
    ASSERT_TRUE(x().key("Return"));
    Json after = wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); })["result"];
    EXPECT_TRUE(after["message"].is_null()) << typed << ": " << after["message"].dump();
    settled_texts();
    open_list_in_layout();
    choose_in_list(title, index);
  }
}

// A second window of a saved workbook has its own title; whichever window
// saves second is asked before it replaces what the other saved, and the
// control channel's save refuses to.
// With AutoSave on, the second window's AutoSave finds the file saved by the
// first since: it does not replace that save, and it does not fail on in
// silence either: the switch turns off and the window says why.
TEST_F(WorkbookWindowsProcessTest, AutoSaveOverTheOtherWindowsSaveTurnsOffAndSaysSo) {
  ASSERT_TRUE(start());
  const fs::path file = home_.root() / "shared.xlsx";
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "1"}});
  run_command(app(), "file.save", {{"path", file.string()}});
  run_command(app(), "view.newWindow", Json::object());
  ASSERT_EQ(wait_ui([](const Json& a) { return a["result"]["documents"].size() == 2; })["result"]["documents"]
                .size(),
            2u);
  ASSERT_EQ(app().call("ui.set", {{"autosave", true}})["ok"], true);

  // The second window's change is saved by AutoSave.
  run_command(app(), "cell.set", {{"cell", "B2"}, {"input", "from the second"}});
  wait_ui([](const Json& a) { return a["result"]["documents"][1]["dirty"] == false; });
  const std::string second_saved = file_bytes(file);

  // The first window's AutoSave meets that save.
  run_command(app(), "window.activate", {{"index", 0}});
  wait_active(0);
  run_command(app(), "cell.set", {{"cell", "B3"}, {"input", "from the first"}});
  const Json off =
      result_until(app(), "ui.set", Json::object(), [](const Json& r) { return r["autosave"] == false; });
  EXPECT_EQ(off["autosave"], false) << "AutoSave stays on while it cannot save";
  EXPECT_TRUE(
      painted_containing(settled_texts(), "AutoSave is off: another program or window saved shared.xlsx"))
      << "the window does not say why AutoSave stopped";
  EXPECT_EQ(file_bytes(file), second_saved) << "the other window's save was overwritten";
  EXPECT_EQ(inspect_ui()["documents"][0]["dirty"], true);
}

TEST_F(WorkbookWindowsProcessTest, TwoWindowsOfOneWorkbookNeverOverwriteEachOther) {
  ASSERT_TRUE(start());
  const fs::path file = home_.root() / "shared.xlsx";
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "1"}});
  run_command(app(), "file.save", {{"path", file.string()}});
  ASSERT_TRUE(x().click(cell_point("C3")));
  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("w n"));
  Json two = wait_ui([](const Json& a) { return a["result"]["documents"].size() == 2; })["result"];
  ASSERT_EQ(two["documents"].size(), 2u);
  EXPECT_EQ(two["documents"][0]["title"], "shared.xlsx:1");
  EXPECT_EQ(two["documents"][1]["title"], "shared.xlsx:2");

  // The second window saves first.
  ASSERT_TRUE(x().type("2"));
  ASSERT_TRUE(x().key("Return"));
  wait_cell("C3", [](const Json& c) { return c["value"] == 2; });
  ASSERT_TRUE(x().key("ctrl+s"));
  wait_ui([](const Json& a) { return a["result"]["documents"][1]["dirty"] == false; });
  const std::string second_saved = file_bytes(file);

  // The first window's save asks; Escape keeps the file as the other saved it.
  ASSERT_TRUE(x().key("ctrl+Tab"));
  wait_active(0);
  ASSERT_TRUE(x().type("3"));
  ASSERT_TRUE(x().key("Return"));
  wait_cell("C3", [](const Json& c) { return c["value"] == 3; });
  ASSERT_TRUE(x().key("ctrl+s"));
  Json asked = wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); })["result"];
  ASSERT_EQ(asked["dialog"]["name"], "replaceChangedFile") << asked.dump();
  ASSERT_TRUE(x().key("Escape"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
  EXPECT_EQ(file_bytes(file), second_saved) << "the other window's save was overwritten";

  Json refused = app().call("app.save");
  EXPECT_EQ(refused["ok"], false) << refused.dump();
  EXPECT_NE(refused.dump().find("has been changed by another program since you opened it"), std::string::npos)
      << refused.dump();
  EXPECT_EQ(file_bytes(file), second_saved);

  // Asked again and confirmed with the button that says what it does, this
  // window's work replaces the file.
  ASSERT_TRUE(x().key("ctrl+s"));
  asked = wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); })["result"];
  ASSERT_EQ(asked["dialog"]["name"], "replaceChangedFile");
  const Json size = inspect_ui()["window"];
  HeadlessInterface layout(painter::Vec2{size[0].get<float>(), size[1].get<float>()});
  ui::open_dialog(layout.state(), "replaceChangedFile", asked["dialog"]["values"]);
  layout.frame();
  layout.frame();
  EXPECT_FALSE(layout.find("OK", tk::AccessRole::Button)) << "the destructive button reads OK";
  const std::optional<painter::Vec2> replace = layout.find("Replace", tk::AccessRole::Button, false);
  ASSERT_TRUE(replace);
  ASSERT_TRUE(x().click(*replace));
  Json saved = wait_ui([](const Json& a) { return a["result"]["documents"][0]["dirty"] == false; })["result"];
  EXPECT_EQ(saved["documents"][0]["dirty"], false) << saved.dump();
  EXPECT_NE(file_bytes(file), second_saved);
}

}  // namespace
}  // namespace tessary::testing

// A click outside an open pop-up closes it, and the click then does what it
// points at: over every kind of pop-up the window opens, with real X
// clicks. No pop-up stays open hidden, keeping the keys from the workbook.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class PopupOutsideClickProcessTest : public RealInputTest {
 protected:
  bool popup_shown(bool shown) {
    return wait_ui([&](const Json& a) { return a["result"].value("popup", false) == shown; })["result"].value(
               "popup", false) == shown;
  }
  // Clicks the painted `label` and waits for a pop-up.
  bool open_by(const std::string& label, int button = 1) {
    const Json run = wait_settled(label);
    return !run.is_null() && x().click(centre_of(run), button) && popup_shown(true);
  }
};

struct PopupRow {
  const char* kind;
  // Opens the pop-up with real input; false when it did not open.
  std::function<bool()> open;
  // The click outside it.
  std::function<bool()> click_outside;
  // What that click did, as the window shows it.
  std::function<bool(const Json& inspected)> clicked;
};

TEST_F(PopupOutsideClickProcessTest, AClickOutsideEveryPopupClosesItAndActs) {
  ASSERT_TRUE(start({"--sample", "sales"}, {{"TESSARY_NO_PREFS", "1"}}));
  run_command(app(), "data.validation", {{"cell", "B20"}, {"type", "list"}, {"formula1", "Red,Green,Blue"}});
  const WindowPoint d7 = cell_point("D7"), f9 = cell_point("F9"), b20 = cell_point("B20");
  const WindowPoint b4 = cell_point("B4"), c4 = cell_point("C4"), d4 = cell_point("D4"),
                    b5 = cell_point("B5");
  // B4's filter button sits in the cell's bottom right corner.
  const WindowPoint b4_button(c4.x - (d4.x - c4.x) / 2 - 9, (b4.y + b5.y) / 2 - 9);
  run_command(app(), "selection.set", {{"cell", "D7"}});
  auto click_tab = [this](std::string name) {
    return [this, name] { return x().click(centre_of(wait_settled(name))); };
  };
  auto on_tab = [](std::string name) {
    return [name](const Json& a) { return a["ui"]["ribbonTab"] == name; };
  };
  auto click_cell = [this](WindowPoint at) { return [this, at] { return x().click(at); }; };
  auto active = [this](std::string ref) {
    return [this, ref](const Json&) { return inspect_document()["activeCell"] == ref; };
  };
  const std::vector<PopupRow> rows = {
      {"the Margins drop-down, then another tab",
       [&] { return click_tab("Page Layout")() && open_by("Margins"); }, click_tab("Home"), on_tab("Home")},
      {"the Cell Styles gallery, then another tab", [&] { return open_by("Styles"); }, click_tab("Insert"),
       on_tab("Insert")},
      {"the Delete drop-down, then a cell", [&] { return open_by("Delete"); }, click_cell(f9), active("F9")},
      {"the cells' context menu, then a tab", [&] { return x().click(d7, 3) && popup_shown(true); },
       click_tab("Data"), on_tab("Data")},
      {"the sheet tab's menu, then a cell", [&] { return open_by("Sales", 3); }, click_cell(d7),
       active("D7")},
      {"the filter drop-down, then a tab", [&] { return x().click(b4_button) && popup_shown(true); },
       click_tab("Review"), on_tab("Review")},
      {"the validation list, then a cell",
       [&] { return x().click(b20) && x().key("alt+Down") && popup_shown(true); }, click_cell(f9),
       active("F9")},
      {"the Margins drop-down, then the File tab",
       [&] { return click_tab("Page Layout")() && open_by("Margins"); }, click_tab("File"),
       [](const Json& a) { return !a["backstage"].is_null(); }},
      {"the cells' context menu, then the File tab", [&] { return x().click(d7, 3) && popup_shown(true); },
       click_tab("File"), [](const Json& a) { return !a["backstage"].is_null(); }},
      {"the filter drop-down, then the File tab", [&] { return x().click(b4_button) && popup_shown(true); },
       click_tab("File"), [](const Json& a) { return !a["backstage"].is_null(); }},
  };
  for (const PopupRow& row : rows) {
    SCOPED_TRACE(row.kind);
    ASSERT_TRUE(row.open()) << "did not open";
    ASSERT_TRUE(row.click_outside());
    EXPECT_TRUE(popup_shown(false)) << "the pop-up stayed open";
    const Json done = wait_ui([&](const Json& a) { return row.clicked(a["result"]); })["result"];
    EXPECT_TRUE(row.clicked(done)) << "the click did not act: " << done.dump();
    if (!done["backstage"].is_null()) {
      ASSERT_TRUE(x().key("Escape"));
      wait_ui([](const Json& a) { return a["result"]["backstage"].is_null(); });
    }
    // The keys reach the workbook again: typed into the active cell.
    const std::string ref = inspect_document()["activeCell"];
    ASSERT_TRUE(x().type("77"));
    ASSERT_TRUE(x().key("Return"));
    EXPECT_EQ(
        wait_cell(ref, [](const Json& c) { return c.value("value", Json()) == 77; }).value("value", Json()),
        77)
        << "the keys went nowhere";
    run_command(app(), "edit.undo", Json::object());
    run_command(app(), "selection.set", {{"cell", "D7"}});
    run_command(app(), "ui.ribbonTab", {{"tab", "Home"}});
  }
}

}  // namespace
}  // namespace tessary::testing

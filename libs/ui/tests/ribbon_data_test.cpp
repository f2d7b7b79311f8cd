// The Data tab, headless: what each control and menu entry does, which
// controls a build without a handler greys out, and the key-tip badges.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "answered_pick.h"
#include "engine/document.h"
#include "engine/execution.h"
#include "ribbon_frames.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/panel_views.h"
#include "ui/ribbon/data_tab.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_tabs.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Adds a file picker that only counts its calls and answers with no file, so a click on the import
// control can be observed without a system window.
struct DataFrames : testing::RibbonTestFrames {
  int pickers = 0;

  // The picker captures this, so the object has to stay in place for as long as its state can call
  // it.
  DataFrames() {
    state.host.open_file_picker = [this] {
      ++pickers;
      return ui::testing::answered_pick(std::nullopt);
    };
  }
  // Reads the widgets of the latest frame that sense clicks but are disabled. Added to
  // clickable(), it gives the number of controls drawn, which is how the tests notice a missing or
  // an extra one.
  std::vector<painter::Rect> greyed() const {
    std::vector<painter::Rect> rects;
    for (const tk::WidgetRect& w : ctx.frame_widgets())
      if (w.sense.click && !w.enabled) rects.push_back(w.rect);
    return rects;
  }
};

// The controls in drawing order: what a click does. "dialog:" opens that
// dialog, "picker" the file-open picker, "menu" a drop-down, anything else
// runs that command with empty parameters.
constexpr std::string_view kDataControls[] = {
    "picker",
    "data.sortAscending",
    "data.sortDescending",
    "dialog:sort",
    "data.filter",
    "data.clearFilter",
    "data.reapply",
    "dialog:textToColumns",
    "edit.flashFill",
    "dialog:removeDuplicates",
    "menu",
    "menu",
    "dialog:forecastSheet",
    "data.group",
    "data.ungroup",
    "dialog:subtotal",
    "data.showDetail",
    "data.hideDetail",
    "dialog:analysisToolPak",
    "dialog:solver",
};

// Keeps the drawing order, so position i here matches the i-th clickable rectangle. "picker" and
// "menu" are marks used by this table and not command ids, so they count as enabled without asking
// the build.
std::vector<std::string_view> enabled_controls() {
  std::vector<std::string_view> out;
  for (std::string_view c : kDataControls)
    if (c == "picker" || c == "menu" || command_in_this_build(c)) out.push_back(c);
  return out;
}

// The table has 20 rows, so clickable and greyed controls must add up to 20 however many handlers
// the build has. A control added to the tab needs a row at its place in the table.
TEST(DataTab, ControlsWithoutHandlersAreGreyedAndTheRestClickable) {
  DataFrames f;
  f.frame({}, [&](tk::Ui& ui) { data_tab(ribbon_view(f.state), ui); });
  EXPECT_EQ(f.clickable().size(), enabled_controls().size());
  EXPECT_EQ(f.clickable().size() + f.greyed().size(), std::size(kDataControls));
}

// Each control gets a fresh state, so a dialog, popup or command left by one click cannot satisfy
// the check of another.
TEST(DataTab, EachControlDoesItsOneAction) {
  const std::vector<std::string_view> controls = enabled_controls();
  for (size_t i = 0; i < controls.size(); ++i) {
    const std::string_view action = controls[i];
    DataFrames f;
    std::vector<painter::Rect> rects;
    auto build = [&](tk::Ui& ui) {
      data_tab(ribbon_view(f.state), ui);
      rects = f.clickable();
    };
    f.frame({}, build);
    // The pairing of rectangle and action is by position, so the test stops here when the counts
    // differ instead of judging a click by the wrong row.
    ASSERT_EQ(rects.size(), controls.size());
    f.frame(DataFrames::click(rects[i].center()), build);
    SCOPED_TRACE(std::string(action));
    if (action == "picker") {
      EXPECT_EQ(f.pickers, 1);
      EXPECT_TRUE(f.sent.empty());
      EXPECT_FALSE(f.state.dialog);
    } else if (action == "menu") {
      EXPECT_TRUE(f.sent.empty());
      EXPECT_FALSE(f.state.dialog);
      EXPECT_TRUE(f.ctx.any_popup_open());
    } else if (action.starts_with("dialog:")) {
      EXPECT_TRUE(f.sent.empty());
      EXPECT_EQ(f.pickers, 0);
      // Drops the seven characters of "dialog:", which leaves the id that the opened dialog must
      // carry.
      const std::string_view id = action.substr(7);
      // An id this build has no form for says so in a message box.
      if (f.state.dialog)
        EXPECT_EQ(f.state.dialog->id, id);
      else
        EXPECT_TRUE(f.state.message_box) << "neither a dialog nor a message";
    } else {
      // Only the first command is compared, so a control may send more after it. The emptiness
      // check has to stop the test because element 0 is read next.
      ASSERT_FALSE(f.sent.empty());
      EXPECT_EQ(f.sent[0].first, action);
      EXPECT_EQ(f.sent[0].second, Json::object());
      EXPECT_FALSE(f.state.dialog);
    }
  }
}

// Runs each entry from the menu's own body, without opening the drop-down. The expected parameters
// matter most for the third row, where the flag is all that tells clearing from setting a
// validation.
TEST(DataTab, MenuEntriesRunTheirTargets) {
  struct Case {
    std::span<const MenuItem> (*menu)();
    size_t entry;
    std::string_view action;
    Json params;
  } cases[] = {
      {&data_validation_menu_items, 0, "dialog:dataValidation", Json::object()},
      {&data_validation_menu_items, 1, "data.circleInvalid", Json::object()},
      // Clearing is the validation command with one flag, not a command of its own.
      {&data_validation_menu_items, 2, "data.validation", {{"clear", true}}},
      {&what_if_menu_items, 0, "dialog:goalSeek", Json::object()},
      // Their commands take what a person gives in their dialogs.
      {&what_if_menu_items, 1, "dialog:scenarioManager", Json::object()},
      {&what_if_menu_items, 2, "dialog:dataTable", Json::object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action));
    DataFrames f;
    std::vector<painter::Rect> rects;
    auto build = [&](tk::Ui& ui) {
      // The body the Data tab's drop-down draws.
      ui.vertical([&](tk::Ui& col) { command_menu_items(ribbon_view(f.state), col, c.menu()); });
      rects = f.clickable();
    };
    f.frame({}, build);
    const std::span<const MenuItem> items = c.menu();
    // Turns a position in the menu into a position among the clickable rectangles by counting the
    // available entries before it. If entry 1 were greyed, entry 2 would be at index 1 instead of
    // 2.
    size_t enabled_before = 0;
    for (size_t k = 0; k < c.entry; ++k) enabled_before += command_in_this_build(items[k].command) ? 1 : 0;
    EXPECT_EQ(rects.size() + f.greyed().size(), items.size()) << "a greyed entry stays listed";
    // A greyed target has no rectangle to click. The count above was still checked, so the entry
    // is known to be listed.
    if (!command_in_this_build(c.action)) continue;
    ASSERT_GT(rects.size(), enabled_before);
    f.frame(DataFrames::click(rects[enabled_before].center()), build);
    if (c.action.starts_with("dialog:")) {
      EXPECT_TRUE(f.sent.empty());
      // Stricter than the test of the tab's controls: a message box does not count here, the
      // dialog itself must be open.
      ASSERT_TRUE(f.state.dialog);
      EXPECT_EQ(f.state.dialog->id, c.action.substr(7));
    } else {
      ASSERT_EQ(f.sent.size(), 1u);
      EXPECT_EQ(f.sent[0].first, c.action);
      EXPECT_EQ(f.sent[0].second, c.params);
    }
  }
}

// The sizes are asserted first because the labels are read by index. The loop makes sure that no
// validation entry uses a separate clearing command.
TEST(DataTab, MenuLabelsAndTargets) {
  ASSERT_EQ(data_validation_menu_items().size(), 3u);
  ASSERT_EQ(what_if_menu_items().size(), 3u);
  EXPECT_EQ(data_validation_menu_items()[0].label, "Data Validation\xE2\x80\xA6");
  EXPECT_EQ(what_if_menu_items()[0].label, "Goal Seek\xE2\x80\xA6");
  for (const MenuItem& item : data_validation_menu_items()) EXPECT_NE(item.command, "data.clearValidation");
}

TEST(DataTab, KeyTipBadgesOfGroupControls) {
  // The What-If button shows one badge per distinct next prefix of its three
  // targets; Data Validation likewise for its two.
  constexpr std::string_view kWhatIf[] = {"dialog:goalSeek", "data.scenarioManager", "data.dataTable"};
  constexpr std::string_view kValidation[] = {"data.validation", "data.circleInvalid"};
  // All three targets continue "A" with the same letter, so the group has the single badge "AW"
  // and not three equal ones. With "H" typed, none of them can still be reached and the list is
  // empty.
  EXPECT_EQ(keytip_group_prefixes("A", kWhatIf), std::vector<std::string>{"AW"});
  EXPECT_EQ(keytip_group_prefixes("A", kValidation), std::vector<std::string>{"AV"});
  EXPECT_TRUE(keytip_group_prefixes("H", kWhatIf).empty());

  // The label is the whole key sequence and not the part left to type: "ASA" is expected after "A"
  // and after "AS" alike. A target without a key tip gives no value.
  struct Case {
    std::string_view typed, target;
    std::optional<std::string> keys;
  } cases[] = {
      {"A", "data.getData", "APNG"},
      {"A", "data.filter", "AT"},
      {"A", "data.reapply", "AY"},
      {"A", "data.sortAscending", "ASA"},
      {"AS", "data.sortAscending", "ASA"},
      {"AS", "dialog:sort", "ASS"},
      {"AP", "data.getData", "APNG"},
      {"AU", "data.ungroup", "AUU"},
      {"A", "dialog:forecastSheet", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keytip_label(c.typed, c.target), c.keys) << c.typed << " " << c.target;
}

// Goes through the function that picks a tab by its stored name. The number of controls is what
// identifies the Data tab here, so it is compared with the same table.
TEST(DataTab, RibbonBodyDrawsTheDataTab) {
  DataFrames f;
  f.state.ui.ribbon_tab = "Data";
  f.frame({}, [&](tk::Ui& ui) { ribbon_tab_body(ribbon_view(f.state), ui); });
  const size_t via_body = f.clickable().size() + f.greyed().size();
  EXPECT_EQ(via_body, std::size(kDataControls));
}

}  // namespace
}  // namespace ui

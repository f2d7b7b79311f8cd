// Where the keyboard goes, through the X server's own keys and pointer:
// back to the sheet whenever a dialog, a message box or the File screen
// closes, however it closes; into a dialog's first field when it opens; a
// ring on the control Tab reached; the name box's text picked by the click
// that enters it; and the editor shortcuts that type no stray character.

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "headless_interface.h"
#include "real_input_test.h"
#include "toolkit/testing/access_nodes.h"
#include "ui/backstage/backstage.h"
#include "ui/dialogs/catalogue.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/keytips/keytip_table.h"
#include "ui/panel_views.h"
#include "ui/ui_effects.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

std::string member_text(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The row number of an A1 reference; 0 when it has none.
int row_of(const std::string& ref) {
  size_t digits = ref.find_first_of("0123456789");
  return digits == std::string::npos ? 0 : std::stoi(ref.substr(digits));
}

// The key tips' letters as xdotool names them, one press each.
std::string keytip_presses(std::string_view keys) {
  std::string presses;
  for (char c : keys) {
    if (!presses.empty()) presses += ' ';
    presses += char(std::tolower(static_cast<unsigned char>(c)));
  }
  return presses;
}

class KeyboardFocusProcessTest : public RealInputTest {
 protected:
  // The program on a small table, and the same interface laid out here to
  // find where its controls are drawn.
  bool start_with_table() {
    if (!start()) return false;
    const Json table = {{"range", "A1"},
                        {"values", Json::array({Json::array({"Item", "Qty"}), Json::array({"Pens", 12}),
                                                Json::array({"Ink", 3}), Json::array({"Pads", 7})})}};
    run_command(app(), "range.setValues", table);
    // Saved, so what a confirmed dialog changes can be undone back to here.
    run_command(app(), "file.saveAs", {{"path", (home_.root() / "Stock.xlsx").string()}});
    const Json size = inspect_ui()["window"];
    layout_.emplace(painter::Vec2{size[0].get<float>(), size[1].get<float>()});
    // The same cells here: some dialogs size themselves by them.
    if (!engine::engine_execute_text(layout_->state().engine, "range.setValues", table)) return false;
    // The keyboard goes to the window under the pointer; a click would give
    // the grid the focus and hide what the keys alone do.
    over_grid_ = cell_point("B2");
    return x().move(over_grid_);
  }
  // What covers the sheet: "dialog:<id>", "message", "backstage" or "".
  static std::string modal_of(const Json& ui) {
    if (ui["dialog"].is_object()) return "dialog:" + member_text(ui["dialog"], "name");
    if (ui["message"].is_object()) return "message";
    if (ui["backstage"].is_string()) return "backstage";
    return {};
  }
  Json wait_modal(bool shown) {
    return wait_ui([&](const Json& a) { return modal_of(a["result"]).empty() != shown; })["result"];
  }
  // The control called `name` of what the program shows now, as the layout
  // here draws the same; the last drawn, since a dialog comes after the
  // window behind it.
  std::optional<WindowPoint> control_of_shown(const Json& ui, const std::vector<std::string>& names) {
    ui::GuiState& state = layout_->state();
    state.dialog.reset();
    state.message_box.reset();
    if (ui["dialog"].is_object()) {
      Json values = ui["dialog"]["values"];
      if (values.contains("uid") && state.engine.has_active_document())
        values["uid"] = engine::active_document_or_null(state.engine)->id;
      state.dialog = ui::build_dialog(ui::dialog_view(state), member_text(ui["dialog"], "name"), values);
    } else if (ui["message"].is_object()) {
      state.message_box = {{member_text(ui["message"], "title"), member_text(ui["message"], "text")}};
    }
    // A window is placed by the size its last frame measured, which was
    // another dialog's at first.
    for (int i = 0; i < 4; ++i) layout_->frame();
    // Only the buttons drawn after the card's title are its own: the formula
    // bar has a Cancel too.
    const std::string title =
        ui["dialog"].is_object() ? member_text(ui["dialog"], "title") : member_text(ui["message"], "title");
    const std::vector<tk::AccessNode>& nodes = layout_->nodes();
    size_t card = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].name == title) card = i;
    for (const std::string& name : names)
      for (size_t i = nodes.size(); i-- > card;)
        if (nodes[i].name == name && nodes[i].role == tk::AccessRole::Button)
          return WindowPoint(nodes[i].rect.center());
    return std::nullopt;
  }
  // Escape until nothing covers the sheet (a message a confirmed dialog
  // raised, the dialog it came from); whether it got there.
  // An editor a confirmed dialog opened (Insert Function's formula) is
  // cancelled too.
  bool close_everything() {
    for (int i = 0; i < 4; ++i) {
      const Json shown = inspect_ui();
      if (modal_of(shown).empty() && !shown["editor"].is_object()) return true;
      x().key("Escape");
      wait_ui(
          [](const Json& a) { return modal_of(a["result"]).empty() && !a["result"]["editor"].is_object(); });
    }
    const Json shown = inspect_ui();
    return modal_of(shown).empty() && !shown["editor"].is_object();
  }
  // A real Down moves the active cell one row: the keyboard is the sheet's.
  void expect_down_moves(const std::string& after) {
    const std::string from = inspect_document()["activeCell"];
    ASSERT_TRUE(x().key("Down"));
    const Json moved =
        wait_document([&](const Json& d) { return row_of(d["activeCell"]) == row_of(from) + 1; });
    EXPECT_EQ(row_of(moved["activeCell"]), row_of(from) + 1) << "the keyboard is dead after " << after;
  }

  std::optional<HeadlessInterface> layout_;
  WindowPoint over_grid_;
};

// The dialogs and messages that key tips open, as the table lists them:
// each id once, with its first keys, when it opens something modal here.
struct KeyOpening {
  std::string keys;
  std::string target;
};

std::vector<KeyOpening> modal_key_openings(HeadlessInterface& layout) {
  std::vector<KeyOpening> openings;
  std::set<std::string_view> seen;
  for (const ui::KeyTipRow& row : ui::keytip_table()) {
    if (row.kind != 2 || !seen.insert(row.target).second) continue;
    ui::GuiState& state = layout.state();
    state.dialog.reset();
    state.message_box.reset();
    ui::open_dialog(state, std::string(row.target), Json::object());
    if (state.dialog || state.message_box)
      openings.push_back({std::string(row.keys), std::string(row.target)});
  }
  layout.state().dialog.reset();
  layout.state().message_box.reset();
  return openings;
}

// Every dialog a key tip reaches, after Tab moved the focus into it and it
// closed by Escape, by Enter and by a click on its Cancel, Close or OK (or
// its title bar's cross): a real Down then moves the active cell. So do
// typing and a Ctrl shortcut after Format Cells.
TEST_F(KeyboardFocusProcessTest, EveryDialogGivesTheKeyboardBack) {
  ASSERT_TRUE(start_with_table());
  const std::vector<KeyOpening> openings = modal_key_openings(*layout_);
  ASSERT_GE(openings.size(), 20u) << "the key-tip table opens fewer dialogs than it did";

  // Ctrl+1, Tab, Escape: typing and Ctrl+B reach the sheet again.
  ASSERT_TRUE(x().key("ctrl+1"));
  ASSERT_EQ(modal_of(wait_modal(true)), "dialog:formatCells");
  ASSERT_TRUE(x().key("Tab"));
  ASSERT_TRUE(x().key("Escape"));
  ASSERT_EQ(modal_of(wait_modal(false)), "");
  ASSERT_TRUE(x().type("kept"));
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("B2", [](const Json& c) { return c["value"] == "kept"; })["value"], "kept");
  run_command(app(), "selection.set", {{"range", "B2"}});
  ASSERT_TRUE(x().key("ctrl+b"));
  EXPECT_TRUE(
      has_text(wait_cell("B2", [](const Json& c) { return has_text(c, "\"bold\":true"); }), "\"bold\":true"));

  enum class Closing { Escape, Enter, Click };
  for (Closing closing : {Closing::Escape, Closing::Enter, Closing::Click}) {
    for (const KeyOpening& opening : openings) {
      const std::string how = closing == Closing::Escape  ? "Escape"
                              : closing == Closing::Enter ? "Enter"
                                                          : "a click";
      const std::string after = opening.target + " (" + opening.keys + ") closed by " + how;
      SCOPED_TRACE(after);
      run_command(app(), "selection.set", {{"range", "B2"}});
      ASSERT_TRUE(x().key("alt " + keytip_presses(opening.keys)));
      const Json shown = wait_modal(true);
      if (modal_of(shown).empty()) {
        ADD_FAILURE() << "nothing opened";
        continue;
      }
      ASSERT_TRUE(x().key("Tab"));
      if (closing == Closing::Escape) {
        ASSERT_TRUE(x().key("Escape"));
      } else if (closing == Closing::Enter) {
        ASSERT_TRUE(x().key("Return"));
      } else {
        std::optional<WindowPoint> button =
            control_of_shown(inspect_ui(), {"Cancel", " Close ", "Close", "OK", "  OK  ", "\xE2\x9C\x95"});
        ASSERT_TRUE(button) << "no button to click";
        ASSERT_TRUE(x().click(*button));
      }
      // Escape and the buttons close it; Enter may leave what the confirmed
      // dialog raised (a message, the editor with Insert Function's formula).
      if (closing == Closing::Enter) {
        // Some keep their window on Enter (Find Next, a name still to type):
        // Escape closes those below.
        for (int i = 0; i < 30 && modal_of(inspect_ui()) == modal_of(shown); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
      } else {
        EXPECT_EQ(modal_of(wait_modal(false)), "") << how << " did not close it";
      }
      ASSERT_TRUE(close_everything()) << modal_of(inspect_ui());
      ASSERT_TRUE(x().move(over_grid_));
      expect_down_moves(after);
      // What Enter confirmed is taken back, so each dialog meets the same sheet.
      while (inspect_document()["dirty"] == true &&
             app().call("command", {{"command", "edit.undo"}})["ok"] == true) {
      }
    }
  }
}

// The File screen: opened from its tab, Tab into it, then Escape or its
// Back button.
TEST_F(KeyboardFocusProcessTest, TheFileScreenGivesTheKeyboardBack) {
  ASSERT_TRUE(start_with_table());
  for (bool by_click : {false, true}) {
    SCOPED_TRACE(by_click ? "Back" : "Escape");
    layout_->frame();
    std::optional<painter::Vec2> file_tab = layout_->find("File");
    ASSERT_TRUE(file_tab);
    ASSERT_TRUE(x().click(*file_tab));
    ASSERT_EQ(modal_of(wait_modal(true)), "backstage");
    ASSERT_TRUE(x().key("Tab"));
    if (by_click) {
      ui::open_dialog(layout_->state(), "backstage", Json::object());
      layout_->frame();
      layout_->frame();
      std::optional<painter::Vec2> back = layout_->find("Back");
      ASSERT_TRUE(back);
      ASSERT_TRUE(x().click(*back));
      layout_->state().backstage.reset();
    } else {
      ASSERT_TRUE(x().key("Escape"));
    }
    ASSERT_TRUE(modal_of(wait_modal(false)).empty());
    ASSERT_TRUE(x().move(over_grid_));
    expect_down_moves(by_click ? "the File screen's Back" : "the File screen closed by Escape");
  }
}

// The grid's drop-downs (a filter list with its search box, the cell menu)
// give the keyboard back to the grid when they close, after Tab too.
TEST_F(KeyboardFocusProcessTest, TheGridsDropDownsGiveTheKeyboardBack) {
  ASSERT_TRUE(start_with_table());
  run_command(app(), "data.filter", {{"range", "A1:B4"}});
  struct Case {
    const char* opening;
    const char* cell;
    bool tab;
  } cases[] = {{"alt+Down", "A1", false}, {"alt+Down", "B1", true}, {"shift+F10", "A3", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.opening) + " on " + c.cell + (c.tab ? ", Tab" : ""));
    run_command(app(), "selection.set", {{"range", c.cell}});
    std::optional<painter::PixelImage> before = screenshot("dropdown-before.png");
    ASSERT_TRUE(x().key(c.opening));
    std::optional<painter::PixelImage> open = settled_screenshot("dropdown-open.png");
    ASSERT_TRUE(before && open);
    size_t differing = 0;
    for (size_t y = 0; y < open->height(); ++y)
      for (size_t x = 0; x < open->width(); ++x) differing += !(before->at(x, y) == open->at(x, y));
    ASSERT_GT(differing, 2000u) << "no drop-down drawn";
    if (c.tab) {
      ASSERT_TRUE(x().key("Tab"));
    }
    ASSERT_TRUE(x().key("Escape"));
    expect_down_moves(std::string(c.opening) + " and Escape");
  }
}

// What `date` prints with `format` in the time zone `tz`.
std::string zone_date_text(const std::string& display, const std::string& tz, const std::string& format) {
  std::optional<std::string> out = tool_output(display, {"env", "TZ=" + tz, "date", "+" + format});
  std::string text = out.value_or("");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The Ctrl chords that open the editor on a text put only that text in the
// cell, never the key's own character; the date and the time are the
// machine's local ones, on either side of Greenwich.
TEST_F(KeyboardFocusProcessTest, EditorChordsTypeTheirTextOnlyInLocalTime) {
  for (const char* tz : {"Pacific/Kiritimati", "Etc/GMT+12"}) {
    SCOPED_TRACE(tz);
    ASSERT_TRUE(start({}, {{"TZ", tz}}));
    run_command(app(), "cell.set", {{"cell", "C1"}, {"input", "=1+2"}});
    run_command(app(), "cell.set", {{"cell", "D1"}, {"input", "=1+2"}});
    ASSERT_TRUE(x().move(cell_point("A2")));
    struct Case {
      const char* cell;
      const char* chord;
      std::function<bool(const Json&)> expected;
    };
    const std::string day_before = zone_date_text(display(), tz, "%-m/%-d/%Y");
    const int hour_before = std::stoi(zone_date_text(display(), tz, "%-H"));
    const Case cases[] = {
        {"A2", "ctrl+semicolon",
         [&](const Json& c) {
           return c["text"] == day_before || c["text"] == zone_date_text(display(), tz, "%-m/%-d/%Y");
         }},
        {"B2", "ctrl+shift+semicolon",
         [&](const Json& c) {
           if (!c["value"].is_number()) return false;
           const int hour = int(c["value"].get<double>() * 24 + 1e-9) % 24;
           return hour == hour_before || hour == std::stoi(zone_date_text(display(), tz, "%-H"));
         }},
        // From the cell above: its formula, and its value.
        {"C2", "ctrl+apostrophe", [](const Json& c) { return c["formula"] == "=1+2"; }},
        {"D2", "ctrl+shift+apostrophe",
         [](const Json& c) { return c["value"] == 3 && c["formula"].is_null(); }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.chord);
      run_command(app(), "selection.set", {{"range", c.cell}});
      ASSERT_TRUE(x().key(c.chord));
      ASSERT_TRUE(x().key("Return"));
      const Json got = wait_cell(c.cell, [](const Json& cell) { return !cell["value"].is_null(); });
      EXPECT_TRUE(c.expected(got)) << got.dump();
    }
    EXPECT_EQ(app().call("app.quit", {{"force", true}})["ok"], true);
    EXPECT_EQ(app().wait_exit(), 0);
  }
}

// A click on the name box picks its whole text, so what is typed replaces
// it: H40 goes to H40 and defines no name.
TEST_F(KeyboardFocusProcessTest, TheNameBoxClickPicksItsText) {
  ASSERT_TRUE(start_with_table());
  run_command(app(), "selection.set", {{"range", "D20"}});
  const std::array<int, 4> g = grid_rect();
  ASSERT_TRUE(x().click({g[0] + 40, g[1] - 15}));
  ASSERT_TRUE(x().type("H40"));
  ASSERT_TRUE(x().key("Return"));
  const Json went = wait_document([](const Json& d) { return d["activeCell"] == "H40"; });
  EXPECT_EQ(went["activeCell"], "H40") << went.dump();
  const Json names = run_command(app(), "formulas.nameManager", Json::object());
  EXPECT_TRUE(names.is_array() && names.empty()) << names.dump();
}

// A dialog with a text field opens with the keyboard in its first field,
// its text picked; Tab then shows where it went with a ring.
TEST_F(KeyboardFocusProcessTest, DialogsOpenInTheirFirstFieldAndRingTheFocus) {
  ASSERT_TRUE(start_with_table());
  struct Case {
    const char* keys;
    const char* dialog;
    const char* field;
  } cases[] = {{"ctrl+f", "find", "what"}, {"F5", "goTo", "reference"}, {"ctrl+F3", "nameManager", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(x().key(c.keys));
    ASSERT_EQ(modal_of(wait_modal(true)), std::string("dialog:") + c.dialog);
    if (*c.field) {
      ASSERT_TRUE(x().type("Ink"));
      const Json typed =
          wait_ui([&](const Json& a) { return a["result"]["dialog"]["values"][c.field] == "Ink"; });
      EXPECT_EQ(typed["result"]["dialog"]["values"][c.field], "Ink") << typed.dump();
    }
    ASSERT_TRUE(x().key("Escape"));
    wait_modal(false);
  }

  // Tab in Format Cells: a ring shows around the control it reached (as the
  // layout here places it), where nothing was drawn before the key.
  ASSERT_TRUE(x().key("ctrl+1"));
  const Json shown = wait_modal(true);
  ASSERT_EQ(modal_of(shown), "dialog:formatCells");
  ASSERT_TRUE(control_of_shown(shown, {"Cancel"}));
  std::optional<painter::PixelImage> before = screenshot("focus-before-tab.png");
  ASSERT_TRUE(x().key("Tab"));
  layout_->press(tk::Key::Tab);
  const tk::AccessNode* focused = tk::access_node_by_id(layout_->nodes(), layout_->focused());
  ASSERT_TRUE(focused) << "Tab reached no control in the layout";
  std::optional<painter::PixelImage> after = screenshot("focus-ring.png");
  ASSERT_TRUE(before && after);
  const painter::Rect ring = focused->rect.expand(2);
  size_t changed = 0, total = 0;
  for (float x = ring.min.x + 3; x <= ring.max.x - 3; x += 1)
    for (float y : {ring.min.y, ring.max.y}) {
      const size_t px = size_t(x), py = size_t(std::lround(y));
      if (px >= after->width() || py >= after->height()) continue;
      ++total;
      changed += !(before->at(px, py) == after->at(px, py));
    }
  EXPECT_GT(changed, total / 2) << "no ring around \"" << focused->name << "\" in focus-ring.png";
  ASSERT_TRUE(x().key("Escape"));
}

// Name Manager on a workbook without names says so under its header row.
TEST_F(KeyboardFocusProcessTest, NameManagerWithoutNamesSaysSo) {
  ASSERT_TRUE(start_with_table());
  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("m n"));
  const Json shown = wait_modal(true);
  ASSERT_EQ(modal_of(shown), "dialog:nameManager");
  ASSERT_TRUE(control_of_shown(shown, {" Close ", "Close"}));
  std::optional<painter::Vec2> line;
  for (const tk::AccessNode& node : layout_->nodes())
    if (node.name == "No names defined") line = node.rect.center();
  ASSERT_TRUE(line) << "the layout draws no \"No names defined\"";
  std::optional<painter::PixelImage> image = screenshot("name-manager-empty.png");
  ASSERT_TRUE(image);
  // Dark text pixels on the line's row, where the list is otherwise blank.
  size_t dark = 0;
  for (int dx = -40; dx <= 40; ++dx) {
    const painter::PaintColor p = image->at(size_t(line->x + float(dx)), size_t(line->y));
    dark += p.r < 120 && p.g < 120 && p.b < 120;
  }
  EXPECT_GT(dark, 4u) << "no text at the line's place in name-manager-empty.png";
}

// The title the window builds reaches X window lists and task bars as
// UTF-8, in both the newer property and the old one, after an edit (its
// " — Edited" mark) and after a save (the mark gone).
TEST_F(KeyboardFocusProcessTest, TheTitleReachesWindowListsIntact) {
  ASSERT_TRUE(start());
  // The property's value as xprop prints it in a UTF-8 locale.
  const auto property = [&](const std::string& name) {
    std::optional<std::string> out =
        tool_output(display(), {"env", "LC_ALL=C.UTF-8", "xprop", "-id", x().window_id(), "-notype", name});
    std::string text = out.value_or("");
    const size_t open = text.find('"'), close = text.rfind('"');
    return open != std::string::npos && close > open ? text.substr(open + 1, close - open - 1) : text;
  };
  const auto wait_title = [&](const std::string& title) {
    for (int i = 0; i < 100 && property("_NET_WM_NAME") != title; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  ASSERT_TRUE(x().type("9"));
  ASSERT_TRUE(x().key("Return"));
  const std::string edited = "Book1 \xE2\x80\x94 Edited";
  wait_title(edited);
  EXPECT_EQ(property("_NET_WM_NAME"), edited);
  EXPECT_EQ(property("WM_NAME"), edited);

  run_command(app(), "file.saveAs", {{"path", (home_.root() / "Prices.xlsx").string()}});
  wait_document([](const Json& d) { return d["dirty"] == false; });
  const Json shown = inspect_ui();
  const std::string saved = member_text(shown["documents"][shown["activeDocument"].get<size_t>()], "title");
  ASSERT_EQ(saved.find("Edited"), std::string::npos) << saved;
  wait_title(saved);
  EXPECT_EQ(property("_NET_WM_NAME"), saved);
  EXPECT_EQ(property("WM_NAME"), saved);
}

}  // namespace
}  // namespace tessary::testing

// A person's first hour with the program, through the X server's own pointer
// and keyboard (XTest): the formula bar, the sheet tabs, the ribbon on every
// tab and its key tips, dialogs, the File screen, closing with unsaved
// changes and a second window. Where a control is drawn comes from the same
// interface laid out in this process; what the input did is read back over
// the control channel and, for drawing, from screenshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <functional>
#include <thread>

#include "desktop_process.h"
#include "display_test.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "headless_interface.h"
#include "ui/dialogs/catalogue.h"
#include "ui/grid/grid_widget.h"
#include "ui/panel_views.h"
#include "x_input.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A text member of an object that may be null; empty when absent.
std::string text_in(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Pixels of the rows [top, bottom) that differ between two screenshots.
size_t pixels_differing(const painter::PixelImage& a, const painter::PixelImage& b, size_t top,
                        size_t bottom) {
  size_t differing = 0;
  const size_t width = std::min(a.width(), b.width());
  for (size_t y = top; y < bottom && y < a.height() && y < b.height(); ++y)
    for (size_t x = 0; x < width; ++x) differing += !(a.at(x, y) == b.at(x, y));
  return differing;
}

// The centre of the first control whose name contains `part`, in the layout.
std::optional<painter::Vec2> control_containing(const HeadlessInterface& layout, std::string_view part) {
  for (const tk::AccessNode& node : layout.nodes())
    if (node.name.find(part) != std::string::npos) return node.rect.center();
  return std::nullopt;
}

class InteractionProcessTest : public ProgramTest {
 public:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped()) return;
    if (!tool_present("xdotool")) GTEST_SKIP() << "xdotool is missing";
  }
  // The program on a blank workbook, its window drawn and found on the display.
  void start(std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--control", "auto"});
    app_.emplace(home_, display(), args);
    ASSERT_TRUE(app_->connect()) << app_->stderr_text();
    shot("start");
    x_.emplace(display(), app_->pid());
    ASSERT_TRUE(x_->ready()) << "no window of the program on the display";
    const Json size = inspect()["window"];
    ASSERT_TRUE(size.is_array() && size.size() == 2) << size.dump();
    layout_.emplace(painter::Vec2{size[0].get<float>(), size[1].get<float>()});
  }
  Json document_until(const std::function<bool(const Json&)>& done) {
    return result_until(*app_, "document.inspect", Json::object(), done);
  }
  Json cell_until(const std::string& cell, const std::function<bool(const Json&)>& done) {
    return result_until(*app_, "cell.get", {{"cell", cell}}, done);
  }
  // A screenshot after the frames of the input so far; its path.
  fs::path shot(const std::string& name) {
    fs::path path = home_.screenshot_path(name + ".png");
    Json answer = call("ui.screenshot", {{"path", path.string()}});
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    return path;
  }
  // Where the in-process layout draws the control called `name`.
  painter::Vec2 place_of(std::string_view name) {
    std::optional<painter::Vec2> at = layout_->find(name);
    EXPECT_TRUE(at) << "no control called \"" << name << "\"";
    return at.value_or(painter::Vec2{-1, -1});
  }
  // A real click on the control called `name` (of `role` when given), in
  // the program and in the layout.
  // `last_drawn` picks the last of several so named: a dialog's Cancel is
  // drawn after the formula bar's.
  void click_control(std::string_view name, int button = 1, int count = 1,
                     std::optional<tk::AccessRole> role = std::nullopt, bool last_drawn = false) {
    std::optional<painter::Vec2> at = layout_->find(name, role, !last_drawn);
    ASSERT_TRUE(at) << "no control called \"" << name << "\"";
    ASSERT_TRUE(x_->click(*at, button, count)) << name;
    layout_->click(*at, button, count);
  }
  // The layout anew on the program's ribbon tab, after input the layout
  // did not follow (typing, keys that closed a dialog).
  void fresh_layout() {
    const Json size = inspect()["window"];
    layout_.emplace(painter::Vec2{size[0].get<float>(), size[1].get<float>()});
    layout_->state().ui.ribbon_tab = text_in(inspect()["ui"], "ribbonTab");
    layout_->frame();
  }
  // The dialog the program shows (as ui.inspect tells it), in the layout.
  void show_in_layout(const Json& dialog) {
    Json values = dialog["values"];
    // A prompt about a document names the layout's own.
    if (values.contains("uid") && layout_->state().engine.has_active_document())
      values["uid"] = engine::active_document_or_null(layout_->state().engine)->id;
    layout_->state().dialog =
        ui::build_dialog(dialog_view(layout_->state()), text_in(dialog, "name"), values);
    // A window is placed by the size its first frame measured.
    layout_->frame();
    layout_->frame();
  }
  // Alt+F4 under the window manager; the interface once the prompt shows.
  // Openbox now and then lets the chord through to the focused window
  // instead of acting on its binding; the program then gets Alt and F4
  // itself and rightly does nothing with them. A person presses it again.
  Json close_with_alt_f4() {
    Json shown;
    for (int attempt = 0; attempt < 3; ++attempt) {
      EXPECT_TRUE(x_->key("alt+F4"));
      shown = inspect_until([](const Json& r) { return text_in(r["dialog"], "name") == "saveChanges"; });
      if (text_in(shown["dialog"], "name") == "saveChanges") break;
    }
    return shown;
  }
  // A command run in the program and in the layout, so both show the same.
  void both(const std::string& id, const Json& params) {
    run(id, params);
    ASSERT_TRUE(engine::engine_execute_text(layout_->state().engine, id, params)) << id;
    layout_->frame();
  }
  Json sheets() { return call("document.inspect")["result"]["sheets"]; }
  // Escape in the program and in the layout; what it closes is closed in both.
  void escape() {
    ASSERT_TRUE(x_->key("Escape"));
    layout_->press(tk::Key::Escape);
  }
  // The commands the program ran since the start, as their ids.
  std::vector<std::string> journal_ids() {
    std::vector<std::string> ids;
    const Json journal = call("engine.journal")["result"];
    for (const Json& entry : journal) ids.push_back(entry.value("command", ""));
    return ids;
  }
  bool journal_has(const std::string& id) {
    std::vector<std::string> ids = journal_ids();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  // The text runs the window paints in its next frame.
  Json painted() {
    Json answer = call("ui.drawnTexts");
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    return answer["result"]["texts"];
  }
  // Waits for the frame that handled the input sent so far.
  void wait_frame() { painted(); }

  std::optional<XInput> x_;
  std::optional<HeadlessInterface> layout_;
};

// fx opens Insert Function with no further input (it used to wait for the
// next command anyone ran); the completion list offers the functions typed.
TEST_F(InteractionProcessTest, FormulaBarInsertFunctionAndTheCompletionList) {
  start();
  click_control("Insert Function");
  Json opened = inspect_until([](const Json& r) { return !r["dialog"].is_null(); });
  EXPECT_EQ(opened["dialog"]["name"], "insertFunction") << opened.dump();
  ASSERT_TRUE(x_->key("Escape"));
  layout_->press(tk::Key::Escape);
  inspect_until([](const Json& r) { return r["dialog"].is_null(); });

  ASSERT_TRUE(x_->click({400, 400}));
  const fs::path shot_before_typing = shot("completion-before");
  ASSERT_TRUE(x_->type("=VLO"));
  Json typing = inspect_until([](const Json& r) { return text_in(r["editor"], "text") == "=VLO"; });
  ASSERT_EQ(typing["editor"]["text"], "=VLO") << typing.dump();
  const std::optional<painter::PixelImage> before = read_png(shot_before_typing);
  const std::optional<painter::PixelImage> listed = read_png(shot("completion-list"));
  ASSERT_TRUE(before && listed);
  // The list's row lies just under the cell clicked at (400, 400).
  EXPECT_GT(pixels_differing(*before, *listed, 410, 430), 200u) << "no list drawn";
  // Tab takes the highlighted name.
  ASSERT_TRUE(x_->key("Tab"));
  Json taken = inspect_until([](const Json& r) { return text_in(r["editor"], "text") != "=VLO"; });
  EXPECT_EQ(taken["editor"]["text"], "=VLOOKUP(") << taken.dump();
  ASSERT_TRUE(x_->key("Escape Escape"));
  inspect_until([](const Json& r) { return r["editor"].is_null(); });

  // A row of the list is a control of its own, named by its function, and
  // a click on it takes that name.
  ASSERT_TRUE(x_->click({400, 400}));
  ASSERT_TRUE(x_->type("=SUMI"));
  Json listed_again = inspect_until([](const Json& r) { return text_in(r["editor"], "text") == "=SUMI"; });
  ASSERT_EQ(listed_again["editor"]["text"], "=SUMI") << listed_again.dump();
  layout_->click({400, 400});
  for (const char* typed : {"=", "S", "U", "M", "I"}) layout_->frame({tk::TextEvent{typed}});
  layout_->frame();
  std::optional<painter::Vec2> sumifs = control_containing(*layout_, "SUMIFS");
  ASSERT_TRUE(sumifs) << "the completion rows are not named";
  shot("completion-rows");
  ASSERT_TRUE(x_->click(*sumifs));
  Json clicked = inspect_until([](const Json& r) { return text_in(r["editor"], "text") != "=SUMI"; });
  EXPECT_EQ(clicked["editor"]["text"], "=SUMIFS(") << clicked.dump();
  ASSERT_TRUE(x_->key("Escape Escape"));
}

// The runs of `texts` whose rectangles' middles satisfy `where`, as their
// shown characters.
std::vector<std::string> shown_where(const Json& texts, const std::function<bool(float x, float y)>& where) {
  std::vector<std::string> shown;
  for (const Json& t : texts) {
    const Json& r = t["rect"];
    const float x = (r[0].get<float>() + r[2].get<float>()) / 2,
                y = (r[1].get<float>() + r[3].get<float>()) / 2;
    if (where(x, y)) shown.push_back(t["visible"].get<std::string>());
  }
  return shown;
}

bool holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// What the window paints is what the cells hold: the name box and the
// formula bar follow the active cell as the arrow keys move it, the status
// bar shows the mode and the cells their values. A text read from freed
// memory, one left from the previous cell or one cut short fails here.
TEST_F(InteractionProcessTest, PaintedTextsAreWhatTheCellsHold) {
  start();
  const painter::Vec2 fx = place_of("Insert Function");
  const float window_height = inspect()["window"][1].get<float>();
  const auto on_bar_row = [&](float y) { return std::abs(y - fx.y) < 12; };
  const auto formula_bar = [&](float x, float y) { return on_bar_row(y) && x > fx.x + 12; };
  const auto name_box = [&](float x, float y) { return on_bar_row(y) && x < fx.x - 60; };
  const auto grid = [&](float, float y) { return y > fx.y + 24 && y < window_height - 30; };
  const auto status_bar = [&](float, float y) { return y > window_height - 30; };

  ASSERT_TRUE(x_->click({400, 400}));
  ASSERT_TRUE(x_->key("ctrl+Home"));
  // Texts past 15 bytes live on the heap, where a view into a dropped copy
  // reads garbage.
  const std::vector<std::pair<std::string, std::string>> typed = {
      {"A1", "Quarterly sales by region 2026"}, {"A2", "=LEN(A1)*1000/16"}, {"A3", "1234.5"}};
  for (const auto& [ref, input] : typed) {
    ASSERT_TRUE(x_->type(input));
    ASSERT_TRUE(x_->key("Return"));
  }
  ASSERT_EQ(cell_until("A3", [](const Json& c) { return text_in(c, "input") == "1234.5"; })["input"],
            "1234.5");
  ASSERT_TRUE(x_->key("ctrl+Home"));
  for (const auto& [ref, input] : typed) {
    const std::string at = ref;
    ASSERT_EQ(document_until([&](const Json& d) { return d["selection"] == at; })["selection"], at);
    const Json cell = call("cell.get", {{"cell", ref}})["result"];
    const Json texts = painted();
    EXPECT_TRUE(holds(shown_where(texts, name_box), ref)) << ref << ": " << texts.dump();
    EXPECT_TRUE(holds(shown_where(texts, formula_bar), text_in(cell, "input")))
        << ref << ": " << texts.dump();
    EXPECT_TRUE(holds(shown_where(texts, grid), text_in(cell, "text"))) << ref << ": " << texts.dump();
    EXPECT_TRUE(holds(shown_where(texts, status_bar), "Ready")) << ref << ": " << texts.dump();
    ASSERT_TRUE(x_->key("Down"));
  }

  // Typing into a cell: the formula bar shows the entry as it grows and the
  // status bar the mode.
  ASSERT_TRUE(x_->type("draft"));
  ASSERT_EQ(
      inspect_until([](const Json& r) { return text_in(r["editor"], "text") == "draft"; })["editor"]["text"],
      "draft");
  const Json texts = painted();
  EXPECT_TRUE(holds(shown_where(texts, formula_bar), "draft")) << texts.dump();
  EXPECT_TRUE(holds(shown_where(texts, status_bar), "Enter")) << texts.dump();
  ASSERT_TRUE(x_->key("Escape"));
}

// A cell edited over several lines (Alt+Enter): Ctrl+Up goes to the start
// of the caret's line and then of the line above, Ctrl+Down to the end of
// the caret's line; what is typed lands there.
TEST_F(InteractionProcessTest, CtrlUpAndDownMoveByLinesInACellBeingEdited) {
  start();
  ASSERT_TRUE(x_->click({400, 400}));
  ASSERT_TRUE(x_->type("one"));
  ASSERT_TRUE(x_->key("alt+Return"));
  ASSERT_TRUE(x_->type("two"));
  ASSERT_TRUE(x_->key("alt+Return"));
  ASSERT_TRUE(x_->type("three"));
  // The editor's text once it reads `want` (or when the wait ends).
  auto editor_text = [&](const std::string& want) {
    return text_in(
        inspect_until([&](const Json& r) { return text_in(r["editor"], "text") == want; })["editor"], "text");
  };
  ASSERT_EQ(editor_text("one\ntwo\nthree"), "one\ntwo\nthree");
  const std::string cell = text_in(inspect()["editor"], "cell");
  ASSERT_TRUE(x_->key("ctrl+Up ctrl+Up"));
  ASSERT_TRUE(x_->type("X"));
  EXPECT_EQ(editor_text("one\nXtwo\nthree"), "one\nXtwo\nthree");
  ASSERT_TRUE(x_->key("ctrl+Down"));
  ASSERT_TRUE(x_->type("Y"));
  EXPECT_EQ(editor_text("one\nXtwoY\nthree"), "one\nXtwoY\nthree");
  shot("lines-moved-by-ctrl-arrows");
  ASSERT_TRUE(x_->key("Return"));
  EXPECT_EQ(cell_until(cell, [](const Json& c) { return c["value"] == "one\nXtwoY\nthree"; })["value"],
            "one\nXtwoY\nthree");
}

// A click activates a sheet, a double click renames it in place (Enter
// keeps the name typed, Escape the old one), a secondary click opens the
// tab's menu.
TEST_F(InteractionProcessTest, SheetTabsClickRenameAndMenu) {
  start();
  both("home.insertSheet", Json::object());
  both("home.insertSheet", Json::object());
  for (int i = 0; i < 3; ++i) both("sheet.rename", {{"sheet", i}, {"name", std::string(1, char('A' + i))}});
  both("sheet.activate", {{"sheet", 0}});
  constexpr auto kTab = tk::AccessRole::ListItem;

  click_control("B", 1, 1, kTab);
  EXPECT_EQ(document_until([](const Json& d) { return d["activeSheet"] == 1; })["activeSheet"], 1);

  click_control("A", 1, 2, kTab);
  inspect_until([](const Json&) { return true; });
  ASSERT_TRUE(x_->type("Budget"));
  ASSERT_TRUE(x_->key("Return"));
  Json renamed = document_until([](const Json& d) { return text_in(d["sheets"][0], "name") == "Budget"; });
  EXPECT_EQ(renamed["sheets"][0]["name"], "Budget") << renamed["sheets"].dump();
  EXPECT_EQ(renamed["activeSheet"], 0) << "the first click of the double click activated it";
  both("sheet.rename", {{"sheet", 0}, {"name", "Budget"}});

  click_control("Budget", 1, 2, kTab);
  ASSERT_TRUE(x_->type("Other"));
  shot("sheet-tab-renaming");
  ASSERT_TRUE(x_->key("Escape"));
  wait_frame();
  EXPECT_EQ(sheets()[0]["name"], "Budget") << "Escape keeps the old name";

  click_control("C", 3, 1, kTab);
  shot("sheet-tab-menu");
  click_control("Duplicate");
  Json copied = document_until([](const Json& d) { return d["sheets"].size() == 4; });
  ASSERT_EQ(copied["sheets"].size(), 4u) << copied.dump();
  EXPECT_EQ(copied["sheets"][3]["name"], "C (2)") << copied["sheets"].dump();
}

// Every tab of the ribbon chosen by the pointer, and on each a button or a
// drop-down's item pressed: each runs what it names.
TEST_F(InteractionProcessTest, RibbonButtonsAndDropDownsOnEveryTab) {
  start();
  both("cell.set", {{"cell", "A1"}, {"input", "4"}});
  both("cell.set", {{"cell", "A2"}, {"input", "5"}});
  both("cell.set", {{"cell", "D1"}, {"input", "Name"}});
  both("cell.set", {{"cell", "D2"}, {"input", "x"}});
  both("selection.set", {{"cell", "A1"}});
  constexpr auto kTab = tk::AccessRole::ListItem;
  struct Step {
    const char* tab;
    const char* control;
    const char* item;  // of the drop-down the control opens; empty for a button
    const char* cell;  // the active cell first; empty to leave it
    std::function<bool(InteractionProcessTest&)> done;
    const char* what;
    // In a group the default window leaves out of the ribbon's row: the
    // row's arrow brings it in first.
    bool past_the_arrow = false;
  };
  auto dialog_is = [](const char* name) {
    return [name](InteractionProcessTest& t) {
      const Json dialog = t.inspect()["dialog"];
      return text_in(dialog, "name") == name;
    };
  };
  auto journal = [](const char* id) { return [id](InteractionProcessTest& t) { return t.journal_has(id); }; };
  const Step steps[] = {
      {"Home", "Bold (⌘B)", "", "A1",
       [](InteractionProcessTest& t) {
         return t.call("cell.get", {{"cell", "A1"}}).dump().find("\"bold\":true") != std::string::npos;
       },
       "A1 bold"},
      {"Home", "Border presets", "All Borders", "A1", journal("home.borders"), "borders"},
      {"Home", "Clear", "Clear All", "C5", journal("edit.clearAll"), "C5 cleared", true},
      {"Insert", "Table", "", "D1", journal("insert.table"), "a table over D1:D2"},
      {"Insert", "Shapes", "Line", "F8", journal("insert.shape"), "a line"},
      {"Draw", "Pen Red", "", "", journal("draw.pen"), "the red pen"},
      {"Page Layout", "Orientation", "Landscape", "", journal("pageLayout.orientation"), "landscape pages"},
      {"Formulas", "AutoSum", "", "A3",
       [](InteractionProcessTest& t) {
         return t.call("cell.get", {{"cell", "A3"}})["result"]["value"] == 9;
       },
       "=SUM(A1:A2) in A3"},
      {"Data", "Filter", "", "A1",
       [](InteractionProcessTest& t) {
         return !t.call("document.inspect")["result"]["sheets"][0]["autofilter"].is_null();
       },
       "an AutoFilter"},
      {"Data", "Data Validation", "Circle Invalid Data", "", journal("data.circleInvalid"),
       "invalid data circled"},
      {"Data", "What-If Analysis", "Goal Seek\xE2\x80\xA6", "", dialog_is("goalSeek"),
       "the Goal Seek dialog"},
      {"Review", "New Comment", "", "B1", dialog_is("comment"), "the comment dialog"},
      {"Review", "Notes", "New Note", "B2", dialog_is("note"), "the note dialog"},
      {"View", "Gridlines", "", "", journal("view.gridlines"), "gridlines off"},
      {"View", "Freeze Panes", "Freeze Top Row", "", journal("view.freezeTopRow"), "the top row frozen"},
      {"Automate", "About Varnell", "", "", dialog_is("about"), "the About box"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.tab) + " / " + step.control);
    if (*step.cell) both("selection.set", {{"cell", step.cell}});
    // A click on the tab shown folds the ribbon away: only another tab is clicked.
    if (text_in(inspect()["ui"], "ribbonTab") != step.tab) click_control(step.tab, 1, 1, kTab);
    EXPECT_EQ(poll_until(*app_, "ui.inspect", Json::object(),
                         [&](const Json& a) {
                           return text_in(a["result"]["ui"], "ribbonTab") == step.tab;
                         })["result"]["ui"]["ribbonTab"],
              step.tab);
    if (step.past_the_arrow) click_control("More controls");
    click_control(step.control);
    if (*step.item) {
      shot(std::string("ribbon-menu-") + step.control);
      click_control(step.item);
    }
    bool done = false;
    for (int i = 0; i < 100 && !done; ++i) {
      done = step.done(*this);
      if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(done) << step.what << "; journal: " << call("engine.journal").dump();
    shot(std::string("ribbon-") + step.tab + "-" + step.control);
    // What a step opened (a dialog, the editor) closes before the next.
    if (!inspect()["dialog"].is_null() || !inspect()["editor"].is_null()) escape();
    inspect_until([](const Json& r) { return r["dialog"].is_null() && r["editor"].is_null(); });
  }
}

bool bold_in(const Json& cell) { return cell.dump().find("\"bold\":true") != std::string::npos; }

// Alt pressed and released alone shows the key tips; H, 1 then bolds the
// cell. Alt, W, N opens a second window on the workbook, whose edits stay
// its own; Alt+F4-like chords never start key tips.
TEST_F(InteractionProcessTest, KeyTipsWithTheRealAltKeyAndASecondWindow) {
  start();
  both("cell.set", {{"cell", "A1"}, {"input", "Total"}});
  ASSERT_TRUE(x_->click({400, 400}));
  both("selection.set", {{"cell", "A1"}});

  const std::optional<painter::PixelImage> plain = read_png(shot("keytips-before"));
  ASSERT_TRUE(x_->key("alt"));
  const std::optional<painter::PixelImage> tips = read_png(shot("keytips-shown"));
  ASSERT_TRUE(plain && tips);
  // The tabs' badges hang under the tab strip.
  EXPECT_GT(pixels_differing(*plain, *tips, 60, 75), 300u) << "no key tips drawn under the tabs";
  ASSERT_TRUE(x_->key("h 1"));
  EXPECT_TRUE(bold_in(cell_until("A1", bold_in))) << "Alt, H, 1 bolds";

  // A chord with Alt held runs no key tip: the cell stays as it is.
  ASSERT_TRUE(x_->key("alt+h"));
  ASSERT_TRUE(x_->key("1"));
  wait_frame();
  EXPECT_TRUE(bold_in(call("cell.get", {{"cell", "A1"}})["result"])) << "no second toggle";

  ASSERT_TRUE(x_->key("Escape"));
  ASSERT_TRUE(x_->key("alt"));
  ASSERT_TRUE(x_->key("w n"));
  Json two = inspect_until([](const Json& r) { return r["documents"].size() == 2; });
  ASSERT_EQ(two["documents"].size(), 2u) << two.dump();
  EXPECT_EQ(two["activeDocument"], 1);
  EXPECT_EQ(two["documents"][1]["title"], "Book1:2") << two["documents"].dump();
  shot("second-window");
  // Typed into the second window, kept out of the first.
  ASSERT_TRUE(x_->click({400, 400}));
  both("selection.set", {{"cell", "B2"}});
  ASSERT_TRUE(x_->type("7"));
  ASSERT_TRUE(x_->key("Return"));
  EXPECT_EQ(cell_until("B2", [](const Json& c) { return c["value"] == 7; })["value"], 7);
  run("window.activate", {{"index", 0}});
  EXPECT_TRUE(call("cell.get", {{"cell", "B2"}})["result"]["value"].is_null());
}

Json last_params(InteractionProcessTest& t, const std::string& id) {
  Json found;
  const Json journal = t.call("engine.journal")["result"];
  for (const Json& entry : journal)
    if (entry.value("command", "") == id) found = entry["params"];
  return found;
}

// A form dialog by the keyboard: a click on the first field, Tab to the
// next, typed numbers, Enter for OK; text that is no number is refused with
// the field's message and the dialog stays; Escape is Cancel. And by the
// pointer: OK and Cancel clicked.
TEST_F(InteractionProcessTest, DialogFieldsByTabTypedAndClosedByKeysAndPointer) {
  start();
  click_control("Page Layout", 1, 1, tk::AccessRole::ListItem);
  click_control("Margins");
  click_control("Custom Margins\xE2\x80\xA6");
  Json open = inspect_until([](const Json& r) { return text_in(r["dialog"], "name") == "pageSetup"; });
  ASSERT_EQ(text_in(open["dialog"], "name"), "pageSetup") << open.dump();
  // The window sits where its first frame's size put it.
  layout_->frame();
  layout_->frame();
  click_control("0.7");  // the left margin's field, the first one
  ASSERT_TRUE(x_->type("1.5"));
  ASSERT_TRUE(x_->key("Tab"));
  ASSERT_TRUE(x_->type("0.9"));
  shot("page-setup-typed");
  ASSERT_TRUE(x_->key("Return"));
  inspect_until([](const Json& r) { return r["dialog"].is_null(); });
  Json margins = last_params(*this, "pageLayout.pageSetup");
  // The keys that closed it never reached the layout: it starts again from
  // what the program holds.
  fresh_layout();
  ASSERT_TRUE(engine::engine_execute_text(layout_->state().engine, "pageLayout.pageSetup", margins));
  EXPECT_EQ(margins["left"], 1.5) << margins.dump();
  EXPECT_NEAR(margins["right"].get<double>(), 0.9, 1e-6) << margins.dump();

  click_control("Margins");
  click_control("Custom Margins\xE2\x80\xA6");
  inspect_until([](const Json& r) { return text_in(r["dialog"], "name") == "pageSetup"; });
  layout_->frame();
  layout_->frame();
  click_control("1.5");
  ASSERT_TRUE(x_->type("-5abc"));
  ASSERT_TRUE(x_->key("Return"));
  Json refused = inspect_until([](const Json& r) { return r["message"].is_object(); });
  EXPECT_EQ(text_in(refused["message"], "text"), "Left margin (in) must be a number.") << refused.dump();
  EXPECT_EQ(text_in(refused["dialog"], "name"), "pageSetup") << "the dialog stays open";
  shot("page-setup-refused");
  ASSERT_TRUE(x_->key("Return"));  // the message box's OK
  inspect_until([](const Json& r) { return r["message"].is_null(); });
  ASSERT_TRUE(x_->key("Escape"));
  inspect_until([](const Json& r) { return r["dialog"].is_null(); });
  EXPECT_EQ(last_params(*this, "pageLayout.pageSetup")["left"], 1.5) << "nothing more was sent";
  fresh_layout();

  // Row Height by the pointer: OK applies what was typed, Cancel nothing.
  click_control("Home", 1, 1, tk::AccessRole::ListItem);
  both("selection.set", {{"cell", "A3"}});
  click_control("Format");
  click_control("Row Height\xE2\x80\xA6");
  inspect_until([](const Json& r) { return text_in(r["dialog"], "name") == "rowHeight"; });
  // The field has the keyboard as the dialog opens. Tab walks the dialog
  // only: back to its close button and on to the field again, whose number
  // it selects, so typing replaces it.
  ASSERT_TRUE(x_->key("shift+Tab Tab"));
  ASSERT_TRUE(x_->type("40"));
  shot("row-height-typed");
  click_control("OK");
  inspect_until([](const Json& r) { return r["dialog"].is_null(); });
  EXPECT_EQ(last_params(*this, "home.rowHeight")["height"], 40) << call("engine.journal").dump();
  click_control("Format");
  click_control("Row Height\xE2\x80\xA6");
  inspect_until([](const Json& r) { return text_in(r["dialog"], "name") == "rowHeight"; });
  click_control("Cancel", 1, 1, std::nullopt, true);
  inspect_until([](const Json& r) { return r["dialog"].is_null(); });
  size_t heights = 0;
  const Json journal = call("engine.journal")["result"];
  for (const Json& entry : journal) heights += entry.value("command", "") == "home.rowHeight";
  EXPECT_EQ(heights, 1u) << "Cancel ran nothing";
}

// The File screen by the pointer: File opens it, its pages are chosen from
// the list, Escape and Back leave it; Close with unsaved changes asks first,
// and Cancel keeps the workbook while Don't Save closes it.
TEST_F(InteractionProcessTest, FileScreenPagesAndClosingAnEditedWorkbook) {
  start();
  constexpr auto kEntry = tk::AccessRole::ListItem;
  auto page_is = [this](const char* page) {
    return text_in(inspect_until([&](const Json& r) { return text_in(r, "backstage") == page; }),
                   "backstage");
  };
  click_control("File");
  EXPECT_EQ(page_is("home"), "home");
  for (const char* page : {"Info", "Print", "Options"}) {
    click_control(page, 1, 1, kEntry);
    std::string name(page);
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return char(std::tolower(c)); });
    EXPECT_EQ(page_is(name.c_str()), name);
  }
  shot("file-options");
  // The Options page's boxes under the real pointer: the formula bar goes
  // off and on again through its command.
  for (const bool shown : {false, true}) {
    click_control("Show formula bar", 1, 1, tk::AccessRole::CheckBox);
    Json set = poll_until(*app_, "ui.set", Json::object(),
                          [&](const Json& a) { return a["result"]["formulaBar"] == shown; });
    EXPECT_EQ(set["result"]["formulaBar"], shown) << set.dump();
    shot(shown ? "file-options-formula-bar-on" : "file-options-formula-bar-off");
  }
  escape();
  EXPECT_TRUE(inspect_until([](const Json& r) { return r["backstage"].is_null(); })["backstage"].is_null());
  click_control("File");
  page_is("home");
  click_control("Back", 1, 1, kEntry);
  EXPECT_TRUE(inspect_until([](const Json& r) { return r["backstage"].is_null(); })["backstage"].is_null());

  both("cell.set", {{"cell", "A1"}, {"input", "kept"}});
  for (const char* answer : {"Cancel", "Don't Save"}) {
    click_control("File");
    click_control("Close", 1, 1, kEntry);
    Json asked = inspect_until([](const Json& r) { return text_in(r["dialog"], "name") == "saveChanges"; });
    ASSERT_EQ(text_in(asked["dialog"], "name"), "saveChanges") << asked.dump();
    shot(std::string("close-prompt-") + answer);
    click_control(answer, 1, 1, std::nullopt, true);
    inspect_until([](const Json& r) { return r["dialog"].is_null(); });
  }
  // Between the closed workbook and the blank one that takes its place the
  // list may be empty, and an empty list has no first workbook to read.
  Json closed = inspect_until(
      [](const Json& r) { return !r["documents"].empty() && !r["documents"][0].value("dirty", true); });
  EXPECT_FALSE(closed["documents"][0].value("dirty", true)) << "Don't Save closed it: " << closed.dump();
  EXPECT_TRUE(call("cell.get", {{"cell", "A1"}})["result"]["value"].is_null()) << "a blank workbook now";
}

// Closing the window under a window manager with unsaved changes asks
// first: Cancel keeps the program running, Don't Save lets it end.
TEST_F(InteractionProcessTest, ClosingTheWindowWithUnsavedChanges) {
  std::optional<XvfbDisplay> screen = XvfbDisplay::start();
  ASSERT_TRUE(screen);
  WindowManager manager(screen->display(), home_.root());
  if (!manager.ready()) GTEST_SKIP() << "no window manager (openbox) is installed";
  app_.emplace(home_, screen->display(), std::vector<std::string>{"--control", "auto"});
  ASSERT_TRUE(app_->connect()) << app_->stderr_text();
  shot("managed-start");
  x_.emplace(screen->display(), app_->pid());
  ASSERT_TRUE(x_->ready());
  const Json size = inspect()["window"];
  layout_.emplace(painter::Vec2{size[0].get<float>(), size[1].get<float>()});
  run("cell.set", {{"cell", "A1"}, {"input", "unsaved"}});

  Json asked = close_with_alt_f4();
  ASSERT_EQ(text_in(asked["dialog"], "name"), "saveChanges") << asked.dump();
  EXPECT_TRUE(asked["ui"].is_object());
  shot("window-close-prompt");
  show_in_layout(asked["dialog"]);
  click_control("Cancel", 1, 1, std::nullopt, true);
  inspect_until([](const Json& r) { return r["dialog"].is_null(); });
  wait_frame();
  EXPECT_TRUE(app_->running()) << "Cancel keeps the window";

  show_in_layout(close_with_alt_f4()["dialog"]);
  click_control("Don't Save");
  EXPECT_EQ(app_->wait_exit(), 0) << app_->stderr_text();
  app_.reset();
}

// A value of the dialog an inspection shows; null without one.
Json dialog_value(const Json& inspection, const char* key) {
  const Json& dialog = inspection["dialog"];
  if (!dialog.is_object() || !dialog["values"].is_object()) return Json();
  return dialog["values"].value(key, Json());
}

// The relative luminance contrast of two pixels: 1 for equal, 21 at most.
double pixel_contrast(painter::PaintColor a, painter::PaintColor b) {
  auto luminance = [](painter::PaintColor c) {
    auto linear = [](uint8_t v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A list of regions with quarterly numbers and a PivotTable of it at E3,
// the active cell on the report so that the PivotTable pane shows.
void pivot_of_regions(InteractionProcessTest& t) {
  t.both("range.setValues",
         {{"range", "A1"},
          {"values", Json::array({Json::array({"Region", "Q1"}), Json::array({"North", 10}),
                                  Json::array({"South", 30}), Json::array({"North", 20})})}});
  t.both("insert.pivotTable",
         {{"source", "A1:B4"}, {"destination", "Sheet1!E3"}, {"rows", {"Region"}}, {"values", {"Q1"}}});
  t.both("selection.set", {{"cell", "E3"}});
}

// A click on a field placed in the PivotTable pane opens its menu; the
// menu's entries change how the value is summarized and where a field
// goes, each by a real click.
TEST_F(InteractionProcessTest, PivotPaneFieldMenusOpenAndTheirEntriesRun) {
  start();
  pivot_of_regions(*this);
  ASSERT_TRUE(control_containing(*layout_, "Sum of Q1")) << "the pane shows the value field";
  const fs::path closed = shot("pivot-menu-closed");
  click_control("Sum of Q1", 1, 1, tk::AccessRole::Button);
  const fs::path opened = shot("pivot-menu-open");
  std::optional<painter::PixelImage> before = read_png(closed), after = read_png(opened);
  ASSERT_TRUE(before && after);
  EXPECT_GT(pixels_differing(*before, *after, 0, after->height()), 2000u) << "no menu drawn";
  click_control("Summarize by Average", 1, 1, tk::AccessRole::Button);
  Json average = poll_until(*app_, "engine.journal", Json::object(),
                            [](const Json& a) { return has_text(a, "pivot.valueSettings"); });
  ASSERT_TRUE(has_text(average, "pivot.valueSettings")) << average.dump();
  EXPECT_EQ(last_params(*this, "pivot.valueSettings")["func"], "average");

  layout_->frame();
  click_control("Region", 1, 1, tk::AccessRole::Button);
  click_control("Move to Column Labels", 1, 1, tk::AccessRole::Button);
  Json moved = poll_until(*app_, "engine.journal", Json::object(),
                          [](const Json& a) { return has_text(a, "pivot.moveField"); });
  ASSERT_TRUE(has_text(moved, "pivot.moveField")) << moved.dump();
  const Json params = last_params(*this, "pivot.moveField");
  EXPECT_EQ(params["field"], "Region");
  EXPECT_EQ(params["to"], "columns");
  shot("pivot-moved");
}

// In the dark theme the pane's field buttons keep their captions readable.
TEST_F(InteractionProcessTest, PivotPaneFieldButtonsReadInTheDarkTheme) {
  start();
  run("view.darkMode", {{"on", true}});
  layout_->state().ui.dark = true;
  pivot_of_regions(*this);
  layout_->frame();
  const tk::AccessNode* button = nullptr;
  for (const tk::AccessNode& node : layout_->nodes())
    if (node.name == "Sum of Q1" && node.role == tk::AccessRole::Button) button = &node;
  ASSERT_TRUE(button) << "no field button";
  const painter::Rect r = button->rect;
  std::optional<painter::PixelImage> image = read_png(shot("pivot-pane-dark"));
  ASSERT_TRUE(image);
  // The fill just inside the button's left edge, and the pixel of the
  // caption that stands out from it most.
  const painter::PaintColor fill = image->at(size_t(r.min.x + 3), size_t(r.center().y));
  double best = 1;
  for (size_t y = size_t(r.min.y + 3); y < size_t(r.max.y - 3); ++y)
    for (size_t x = size_t(r.min.x + 4); x < size_t(r.min.x + 70); ++x)
      best = std::max(best, pixel_contrast(fill, image->at(x, y)));
  EXPECT_GE(best, 4.5) << "the caption is lost on its button: fill " << int(fill.r) << "," << int(fill.g) << ","
                       << int(fill.b);
}

// With the active cell in a block of its own, a sort from a list's filter
// arrow sorts that list, its header kept, and leaves the block alone.
TEST_F(InteractionProcessTest, SortFromAFilterArrowSortsItsOwnList) {
  start();
  both("range.setValues",
       {{"range", "B2"},
        {"values", Json::array({Json::array({"Region", "Q1", "Q2"}), Json::array({"North", 10, 5}),
                                Json::array({"South", 30, 6}), Json::array({"East", 20, 7}),
                                Json::array({"West", 40, 8})})}});
  both("range.setValues", {{"range", "B13"},
                           {"values", Json::array({Json::array({"Total", "=SUM(C3:C6)"}), Json::array({"a", 1}),
                                                   Json::array({"b", 3}), Json::array({"c", 2}),
                                                   Json::array({"d", 5})})}});
  both("selection.set", {{"cell", "B2"}});
  both("data.filter", Json::object());
  both("selection.set", {{"cell", "C13"}});
  const ui::grid::GridState& grid = layout_->state().grid;
  const engine::Document& doc = *engine::active_document_or_null(layout_->state().engine);
  const model::Sheet& sheet = *doc.workbook->sheets[0];
  auto centre = [&](const char* a1) { return ui::grid::grid_cell_center_on_screen(grid, sheet, *core::parse_cell_ref(a1)); };
  const auto c2 = centre("C2"), d2 = centre("D2"), c3 = centre("C3");
  ASSERT_TRUE(c2 && d2 && c3);
  // The arrow sits in the header cell's bottom right corner.
  const painter::Vec2 arrow{(c2->x + d2->x) / 2 - 9, (c2->y + c3->y) / 2 - 9};
  ASSERT_TRUE(x_->click(arrow));
  layout_->click(arrow);
  inspect_until([](const Json&) { return true; });
  shot("filter-arrow-open");
  std::optional<painter::Vec2> descending = control_containing(*layout_, "Sort Descending");
  ASSERT_TRUE(descending) << "the arrow's menu did not open";
  ASSERT_TRUE(x_->click(*descending));
  layout_->click(*descending);
  EXPECT_EQ(cell_until("C3", [](const Json& c) { return c["value"] == 40; })["value"], 40);
  const double list[] = {40, 30, 20, 10}, block[] = {1, 3, 2, 5};
  EXPECT_EQ(call("cell.get", {{"cell", "C2"}})["result"]["value"], "Q1") << "the header stays";
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(call("cell.get", {{"cell", "C" + std::to_string(i + 3)}})["result"]["value"], list[i]);
    EXPECT_EQ(call("cell.get", {{"cell", "C" + std::to_string(i + 14)}})["result"]["value"], block[i])
        << "the block under the active cell moved";
  }
  EXPECT_EQ(call("cell.get", {{"cell", "B3"}})["result"]["value"], "West") << "rows move whole";
  EXPECT_EQ(call("cell.get", {{"cell", "C13"}})["result"]["value"], 100);
  shot("filter-arrow-sorted");
}

// Page Layout, Print Titles opens Page Setup with the rows and columns that
// repeat; OK after typing new rows keeps the columns; Alt, P, I asks again
// and removes nothing.
TEST_F(InteractionProcessTest, PrintTitlesAreSetInPageSetupAndNeverLostByTheKeys) {
  start();
  both("pageLayout.printTitles", {{"rows", "1:1"}, {"cols", "A:A"}});
  click_control("Page Layout", 1, 1, tk::AccessRole::ListItem);
  fresh_layout();
  click_control("Print Titles");
  Json asked = inspect_until([](const Json& r) { return text_in(r["dialog"], "name") == "pageSetup"; });
  ASSERT_EQ(text_in(asked["dialog"], "name"), "pageSetup") << asked.dump();
  EXPECT_EQ(dialog_value(asked, "titleRows"), "1:1");
  EXPECT_EQ(dialog_value(asked, "titleCols"), "A:A");
  show_in_layout(asked["dialog"]);
  shot("page-setup-titles");
  click_control("Rows to repeat at top:", 1, 1, tk::AccessRole::TextField, true);
  ASSERT_TRUE(x_->key("ctrl+a"));
  ASSERT_TRUE(x_->type("1:2"));
  inspect_until([](const Json& r) { return dialog_value(r, "titleRows") == "1:2"; });
  ASSERT_TRUE(x_->key("Return"));
  inspect_until([](const Json& r) { return r["dialog"].is_null(); });
  EXPECT_TRUE(journal_has("pageLayout.pageSetup"));

  // The keys run the command with nothing named: Page Setup again, with
  // the titles as they were set.
  fresh_layout();
  ASSERT_TRUE(x_->click({400, 400}));
  ASSERT_TRUE(x_->key("alt"));
  ASSERT_TRUE(x_->key("p i"));
  Json again = inspect_until([](const Json& r) { return text_in(r["dialog"], "name") == "pageSetup"; });
  ASSERT_EQ(text_in(again["dialog"], "name"), "pageSetup") << again.dump();
  EXPECT_EQ(dialog_value(again, "titleRows"), "1:2");
  EXPECT_EQ(dialog_value(again, "titleCols"), "A:A") << "the columns were lost";
  ASSERT_TRUE(x_->key("Escape"));
  inspect_until([](const Json& r) { return r["dialog"].is_null(); });
}

// Forecast Sheet's text boxes have room beside or below their labels, and
// the first of them takes a typed range in full.
TEST_F(InteractionProcessTest, ForecastSheetTextBoxesHaveRoom) {
  start();
  both("range.setValues", {{"range", "A1"},
                           {"values", Json::array({Json::array({"Month", "Sales"}), Json::array({1, 10}),
                                                   Json::array({2, 12}), Json::array({3, 15}),
                                                   Json::array({4, 13}), Json::array({5, 18})})}});
  both("selection.set", {{"range", "A1:B6"}});
  click_control("Data", 1, 1, tk::AccessRole::ListItem);
  fresh_layout();
  click_control("Forecast Sheet");
  Json asked = inspect_until([](const Json& r) { return text_in(r["dialog"], "name") == "forecastSheet"; });
  ASSERT_EQ(text_in(asked["dialog"], "name"), "forecastSheet") << asked.dump();
  show_in_layout(asked["dialog"]);
  shot("forecast-sheet");
  size_t boxes = 0;
  for (const tk::AccessNode& node : layout_->nodes()) {
    if (node.role != tk::AccessRole::TextField) continue;
    ++boxes;
    EXPECT_GE(node.rect.width(), 200.f) << "\"" << node.name << "\" is " << node.rect.width() << " wide";
  }
  EXPECT_GE(boxes, 6u);
  // The dialog opens in its first box, whose text typing replaces; it takes
  // a range typed in full.
  ASSERT_TRUE(x_->type("$A$1:$A$6"));
  Json typed = inspect_until([](const Json& r) { return dialog_value(r, "timeline") == "$A$1:$A$6"; });
  EXPECT_EQ(dialog_value(typed, "timeline"), "$A$1:$A$6") << typed.dump();
  shot("forecast-sheet-typed");
  ASSERT_TRUE(x_->key("Escape"));
  inspect_until([](const Json& r) { return r["dialog"].is_null(); });
}

}  // namespace
}  // namespace tessary::testing

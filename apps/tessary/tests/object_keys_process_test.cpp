// While a chart or a shape is selected, the keys that act on cells leave the
// cells behind it alone: real chords and typing through the X server change
// no cell, open no cell editor or cell dialog, and Delete deletes the object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class ObjectKeysProcessTest : public RealInputTest {
 protected:
  // F5:F7 under the chart (F6 active, its neighbours above and left filled
  // for Fill Down and Fill Right), a chart over D2:J14 and a rectangle over
  // B18:C21.
  void make_sheet() {
    run_command(app(), "range.setValues",
                {{"range", "A1"}, {"values", Json::array({{"Q", "Amount"}, {"Q1", 10}, {"Q2", 30}})}});
    run_command(app(), "range.setValues",
                {{"range", "E5"}, {"values", Json::array({{"", "above"}, {"left", "keep"}})}});
    run_command(app(), "range.setValues", {{"range", "B19"}, {"values", Json::array({{"shape"}})}});
    run_command(app(), "insert.chart", {{"range", "A1:B3"}, {"at", "D2"}, {"width", 420}, {"height", 260}});
    run_command(app(), "insert.shape",
                {{"kind", "rectangle"}, {"at", "B18"}, {"width", 120}, {"height", 70}});
  }
  // The sheet as it would be saved, without its objects: its cells, their
  // styles, its rows and columns, tables and filters.
  Json cells() {
    Json sheet = saved_sheet();
    for (const char* objects : {"charts", "shapes", "pictures", "drawing_order"}) sheet.erase(objects);
    return sheet;
  }
};

TEST_F(ObjectKeysProcessTest, CellKeysLeaveTheCellsBehindAnObject) {
  ASSERT_TRUE(start());
  make_sheet();
  // Where cells lie, learnt from cells no object covers: learning selects
  // the cell by a click, which an object would take.
  auto point = [&](const char* column_cell, const char* row_cell) {
    return WindowPoint{cell_point(column_cell).x, cell_point(row_cell).y};
  };
  const WindowPoint in_chart = point("I1", "A12"), in_shape = point("B1", "A19"), f6 = point("F1", "A6");
  ASSERT_TRUE(x().click(f6));
  wait_document([](const Json& d) { return d["activeCell"] == "F6"; });
  const Json before = cells();

  struct Target {
    const char* what;
    WindowPoint at;
    const std::vector<std::string>& chords;
    const char* deleting;  // the key that deletes it at the end
  };
  // Every kind of key that acts on cells: formats, fills, editors opened
  // on the active cell, cell dialogs, lines hidden or grouped, cut and
  // paste, the checkbox space, tables and filters. A shape takes the same
  // route; a few stand for it, the last typing into its own text.
  const std::vector<std::string> chart_chords = {
      "ctrl+b",       "ctrl+i",         "ctrl+u",          "ctrl+5",
      "ctrl+d",       "ctrl+r",         "ctrl+shift+4",    "ctrl+shift+1",
      "ctrl+shift+7", "ctrl+semicolon", "ctrl+apostrophe", "ctrl+shift+apostrophe",
      "F2",           "ctrl+minus",     "ctrl+shift+plus", "ctrl+k",
      "ctrl+9",       "ctrl+0",         "alt+equal",       "ctrl+x",
      "ctrl+v",       "space",          "ctrl+Return",     "ctrl+e",
      "ctrl+shift+l", "ctrl+t",         "alt+shift+Right"};
  const std::vector<std::string> shape_chords = {"ctrl+b", "ctrl+d", "F2", "ctrl+minus", "ctrl+v", "space"};
  for (const Target& t : {Target{"chart", in_chart, chart_chords, "Delete"},
                          Target{"shape", in_shape, shape_chords, "BackSpace"}}) {
    SCOPED_TRACE(t.what);
    ASSERT_TRUE(x().click(t.at));
    const Json selected = wait_ui(
        [](const Json& a) { return !a["result"]["selectedObject"].is_null(); })["result"]["selectedObject"];
    ASSERT_FALSE(selected.is_null());
    const Json active = inspect_document()["activeCell"];
    for (const std::string& chord : t.chords) {
      SCOPED_TRACE(chord);
      ASSERT_TRUE(x().key(chord));
      wait_frame();
      const Json ui = inspect_ui();
      EXPECT_TRUE(ui["editor"].is_null()) << ui["editor"].dump();
      EXPECT_TRUE(ui["dialog"].is_null()) << ui["dialog"].dump();
      EXPECT_TRUE(ui["message"].is_null()) << ui["message"].dump();
      if (!ui["dialog"].is_null() || !ui["message"].is_null() || !ui["editor"].is_null()) {
        ASSERT_TRUE(x().key("Escape"));
        wait_frame();
      }
      EXPECT_EQ(cells(), before);
      EXPECT_EQ(inspect_document()["activeCell"], active);
      if (inspect_ui()["selectedObject"] != selected) {
        ASSERT_TRUE(x().click(t.at));
        wait_ui([&](const Json& a) { return a["result"]["selectedObject"] == selected; });
      }
    }
    // A letter typed over the chart changes no cell; Delete or Backspace
    // deletes the object.
    if (std::string(t.what) == "chart") {
      ASSERT_TRUE(x().type("z"));
      wait_frame();
      EXPECT_TRUE(inspect_ui()["editor"].is_null());
      EXPECT_EQ(cells(), before);
    }
    // Typing went into the shape's own text: Escape ends that, and a
    // click selects the shape again.
    if (!inspect_ui()["objectTextEdit"].is_null()) {
      ASSERT_TRUE(x().key("Escape"));
      wait_ui([](const Json& a) { return a["result"]["objectTextEdit"].is_null(); });
      ASSERT_TRUE(x().click(f6));
      wait_ui([](const Json& a) { return a["result"]["selectedObject"].is_null(); });
    }
    if (inspect_ui()["selectedObject"] != selected) {
      ASSERT_TRUE(x().click(t.at));
      wait_ui([&](const Json& a) { return a["result"]["selectedObject"] == selected; });
    }
    ASSERT_TRUE(x().key(t.deleting));
    wait_ui([](const Json& a) { return a["result"]["selectedObject"].is_null(); });
    EXPECT_EQ(cells(), before);
  }
  const Json after = inspect_document()["sheets"][0];
  EXPECT_TRUE(after["charts"].empty()) << after.dump();
  EXPECT_EQ(after["shapes"], 0) << after.dump();
}

// The ribbon's buttons, pressed with real clicks and key tips while a chart
// or a shape is selected, leave the cells behind it alone: a button that
// would change them is greyed and ignores the click, Paste says why it
// does nothing, Fill Color fills the shape, and Format Cells from the
// Format menu is the shape's format pane. The Search Commands box runs
// its commands the same way.
TEST_F(ObjectKeysProcessTest, RibbonButtonsLeaveTheCellsBehindAnObject) {
  ASSERT_TRUE(start());
  make_sheet();
  ASSERT_TRUE(offer_clipboard_text(display(), "pasted", (home_.root() / "clipboard.txt").string()));
  auto point = [&](const char* column_cell, const char* row_cell) {
    return WindowPoint{cell_point(column_cell).x, cell_point(row_cell).y};
  };
  // A cell no object covers: a click there lets the new chart go.
  const WindowPoint in_chart = point("I1", "A12"), in_shape = point("B1", "A19"), free = point("L1", "A25");
  const int grid_top = grid_rect()[1];
  ASSERT_TRUE(x().click(free));
  wait_ui([](const Json& a) { return a["result"]["selectedObject"].is_null(); });

  // Each button sits above its key tip's badge, which hangs from the
  // button's bottom edge; the Fill Color badge marks its arrow, the colour
  // itself lies left of it.
  ASSERT_TRUE(x().key("F10"));
  ASSERT_TRUE(x().key("h"));
  wait_painted("FP", [](const Json&) { return true; });
  const Json badges = settled_texts();
  auto button = [&](const std::string& badge) {
    for (const Json& run : badges)
      if (run.value("text", "") == badge && run["rect"][3].get<double>() < grid_top)
        return WindowPoint{centre_of(run).x, int(run["rect"][1].get<double>()) - 4};
    ADD_FAILURE() << "no badge " << badge;
    return WindowPoint{0, 0};
  };
  const WindowPoint bold = button("1"), italic = button("2"), percent = button("P"), comma = button("K"),
                    grow = button("FG"), paste = button("V"), fill_arrow = button("H");
  const WindowPoint fill{fill_arrow.x - 19, fill_arrow.y};
  ASSERT_TRUE(x().key("Escape Escape"));
  for (int frame = 0; frame < 100 && !painted_text("FP").is_null(); ++frame) {
  }
  const Json before = cells();
  auto select = [&](WindowPoint at) {
    ASSERT_TRUE(x().click(at));
    wait_ui([](const Json& a) { return !a["result"]["selectedObject"].is_null(); });
  };
  auto shape_fill = [&] { return saved_sheet()["shapes"][0]["fill"]; };
  const Json unfilled = shape_fill();

  // A greyed button looks it: the same button with nothing selected is
  // painted otherwise.
  auto face = [&](const char* name, WindowPoint at) {
    std::optional<painter::PixelImage> shot = settled_screenshot(name);
    EXPECT_TRUE(shot);
    std::vector<painter::PaintColor> pixels;
    for (int dy = -8; shot && dy <= 8; ++dy)
      for (int dx = -8; dx <= 8; ++dx)
        pixels.push_back(shot->pixels[size_t(at.y + dy) * shot->width() + size_t(at.x + dx)]);
    return pixels;
  };
  const auto bold_free = face("bold-free.png", bold);

  struct Press {
    const char* what;
    WindowPoint object;
    WindowPoint at;
  } presses[] = {
      {"Bold", in_chart, bold},   {"Percent", in_chart, percent}, {"Increase Font Size", in_chart, grow},
      {"Paste", in_chart, paste}, {"Italic", in_shape, italic},   {"Comma", in_shape, comma}};
  for (const Press& p : presses) {
    SCOPED_TRACE(p.what);
    ASSERT_NO_FATAL_FAILURE(select(p.object));
    const Json selected = inspect_ui()["selectedObject"];
    ASSERT_TRUE(x().click(p.at));
    wait_frame();
    wait_frame();
    EXPECT_EQ(cells(), before);
    EXPECT_EQ(inspect_ui()["selectedObject"], selected) << "the press let the object go";
    EXPECT_TRUE(inspect_ui()["dialog"].is_null());
  }
  // Paste is refused with its reason, not silently.
  EXPECT_NE(inspect_ui()["toast"].dump().find("object is selected"), std::string::npos)
      << inspect_ui()["toast"];

  ASSERT_NO_FATAL_FAILURE(select(in_chart));
  EXPECT_NE(face("bold-greyed.png", bold), bold_free) << "Bold looks available with the chart selected";

  // Fill Color fills the shape with the colour the button shows.
  ASSERT_NO_FATAL_FAILURE(select(in_shape));
  ASSERT_TRUE(x().click(fill));
  for (int frame = 0; frame < 100 && shape_fill() == unfilled; ++frame) wait_frame();
  EXPECT_NE(shape_fill(), unfilled) << "Fill Color did not fill the selected shape";
  EXPECT_EQ(cells(), before);

  // A menu's entries on cells are greyed: Delete Sheet Rows ignores its
  // click. Format Cells… is the shape's format pane.
  // The last run of the text: the Cells group's Format, not Format as Table.
  auto click_text = [&](const std::string& text) {
    wait_settled(text);
    Json last;
    for (const Json& run : settled_texts())
      if (run.value("text", "") == text) last = run;
    ASSERT_FALSE(last.is_null()) << "\"" << text << "\" is not painted";
    ASSERT_TRUE(x().click(centre_of(last)));
  };
  ASSERT_NO_FATAL_FAILURE(click_text("Delete"));
  ASSERT_NO_FATAL_FAILURE(click_text("Delete Sheet Rows"));
  wait_frame();
  wait_frame();
  EXPECT_EQ(cells(), before);
  if (!painted_text("Delete Sheet Rows").is_null()) {
    ASSERT_TRUE(x().key("Escape"));
  }
  ASSERT_NO_FATAL_FAILURE(select(in_shape));
  ASSERT_NO_FATAL_FAILURE(click_text("Format"));
  ASSERT_NO_FATAL_FAILURE(click_text("Format Cells\u2026"));
  const Json pane = wait_ui([](const Json& a) { return a["result"]["taskPane"] == "formatShape"; })["result"];
  EXPECT_EQ(pane["taskPane"], "formatShape");
  EXPECT_TRUE(pane["dialog"].is_null()) << pane["dialog"];

  // Key tips press the same buttons: Alt, H, 1 is Bold.
  ASSERT_NO_FATAL_FAILURE(select(in_chart));
  ASSERT_TRUE(x().key("F10"));
  ASSERT_TRUE(x().type("h1"));
  wait_frame();
  wait_frame();
  EXPECT_EQ(cells(), before);

  // The Search Commands box: Bold found and run does nothing to the cells.
  ASSERT_NO_FATAL_FAILURE(select(in_chart));
  ASSERT_NO_FATAL_FAILURE(click_text("Automate"));
  ASSERT_NO_FATAL_FAILURE(click_text("Palette"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); });
  ASSERT_TRUE(x().type("bold"));
  wait_frame();
  ASSERT_TRUE(x().key("Return"));
  wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
  wait_frame();
  EXPECT_EQ(cells(), before);
  const Json journal = app().call("engine.journal")["result"];
  for (const Json& entry : journal) EXPECT_NE(entry.value("command", ""), "home.bold") << journal.dump();
}

}  // namespace
}  // namespace tessary::testing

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

}  // namespace
}  // namespace tessary::testing

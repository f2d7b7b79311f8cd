// The mouse wheel through the X server: the sheet, a drop-down list and the
// zoom follow the way the wheel turns, by a fixed amount per notch.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class WheelProcessTest : public RealInputTest {
 protected:
  WindowPoint grid_centre() {
    const std::array<int, 4> g = grid_rect();
    return {g[0] + g[2] / 2, g[1] + g[3] / 2};
  }
  Json wait_scroll(double x, double y) {
    Json want = Json::array({x, y});
    return wait_ui([&](const Json& a) { return a["result"]["scroll"] == want; })["result"]["scroll"];
  }
  Json wait_zoom(int percent) {
    return wait_document(
        [&](const Json& d) { return d["sheets"][0]["zoom"] == percent; })["sheets"][0]["zoom"];
  }
};

// One notch moves the content 50 points, at 100 % as many sheet units: down
// shows later rows, right later columns, Shift turns the vertical wheel
// sideways; nothing scrolls above the first row.
TEST_F(WheelProcessTest, TheWheelScrollsTheSheetTheWayItTurns) {
  ASSERT_TRUE(start());
  const WindowPoint over = grid_centre();
  struct Step {
    int button, notches;
    const char* held;
    double x, y;
  } steps[] = {
      {5, 3, "", 0, 150},       // three notches down from the top
      {4, 1, "", 0, 100},       // one back up
      {4, 5, "", 0, 0},         // past the top stops there
      {7, 2, "", 100, 0},       // the horizontal wheel to the right
      {6, 1, "", 50, 0},        // and back to the left
      {5, 2, "shift", 150, 0},  // Shift with the wheel down scrolls right
      {4, 1, "shift", 100, 0},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(x().wheel(over, s.button, s.notches, s.held));
    EXPECT_EQ(wait_scroll(s.x, s.y), Json::array({s.x, s.y}))
        << "button " << s.button << " x" << s.notches << " " << s.held;
  }
  // The rows shown moved with the offset: the first visible row is now 8.
  ASSERT_TRUE(x().wheel(over, 5, 3));
  wait_scroll(100, 150);
  EXPECT_TRUE(app().call("ui.cell.click", {{"cell", "A1"}})["error"].is_string())
      << "A1 scrolled out of the view";
}

// Ctrl with the wheel zooms in whole levels: up enlarges, down shrinks.
TEST_F(WheelProcessTest, CtrlWheelZoomsTheWayTheWheelTurns) {
  ASSERT_TRUE(start());
  const WindowPoint over = grid_centre();
  ASSERT_TRUE(x().wheel(over, 4, 1, "ctrl"));
  EXPECT_EQ(wait_zoom(120), 120);
  ASSERT_TRUE(x().wheel(over, 5, 2, "ctrl"));
  EXPECT_EQ(wait_zoom(85), 85);
  // Zooming never scrolls.
  EXPECT_EQ(inspect_ui()["scroll"], Json::array({0, 0}));
  // From a zoom between two levels a notch goes at least 5 % on: 115 % to 140 %, not 120 %.
  run_command(app(), "view.zoom", {{"percent", 115}});
  EXPECT_EQ(wait_zoom(115), 115);
  ASSERT_TRUE(x().wheel(over, 4, 1, "ctrl"));
  EXPECT_EQ(wait_zoom(140), 140);
}

// A frame that comes late reads a notch together with the Ctrl release
// after it: the notch still zooms, as Ctrl was held while it turned.
TEST_F(WheelProcessTest, ANotchReadLateZoomsWithTheCtrlHeldAroundIt) {
  ASSERT_TRUE(start());
  const WindowPoint over = grid_centre();
  send_while_stopped([&] { ASSERT_TRUE(x().wheel(over, 4, 1, "ctrl")); });
  EXPECT_EQ(wait_zoom(120), 120);
  EXPECT_EQ(inspect_ui()["scroll"], Json::array({0, 0}));
}

// Each Ctrl+wheel gesture is one step on the undo stack, however many
// notches and frames it took; undoing it goes back to the zoom before it.
TEST_F(WheelProcessTest, EachCtrlWheelGestureIsOneUndoEntry) {
  ASSERT_TRUE(start());
  const WindowPoint over = grid_centre();
  const struct Gesture {
    int button, notches, zoom;
  } gestures[] = {{4, 1, 120}, {4, 2, 170}, {5, 1, 140}};
  for (const Gesture& g : gestures) {
    ASSERT_TRUE(x().wheel(over, g.button, g.notches, "ctrl"));
    ASSERT_EQ(wait_zoom(g.zoom), g.zoom);
    // A pause longer than a gesture's: the next notch starts another.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  }
  Json undo = wait_document([](const Json&) { return true; })["undo"];
  EXPECT_EQ(undo, Json::array({"Zoom", "Zoom", "Zoom"})) << undo.dump();
  ASSERT_TRUE(app().call("command", {{"command", "edit.undo"}, {"params", Json::object()}})["ok"]);
  EXPECT_EQ(wait_zoom(170), 170);
}

// A long drop-down list scrolls with the wheel too: after one notch down the
// first row in view is a later item, which a click then enters.
TEST_F(WheelProcessTest, TheWheelScrollsADropDownListDown) {
  ASSERT_TRUE(start());
  Json items = Json::array();
  for (int i = 1; i <= 30; ++i) items.push_back(Json::array({"Item " + std::to_string(i)}));
  run_command(app(), "range.setValues", {{"range", "H1"}, {"values", items}});
  run_command(app(), "data.validation", {{"range", "B2"}, {"type", "list"}, {"formula1", "=$H$1:$H$30"}});
  const WindowPoint b2 = cell_point("B2");
  ASSERT_TRUE(x().move(b2));
  ASSERT_TRUE(x().key("alt+Down"));
  ASSERT_TRUE(settled_screenshot("wheel-list-open.png"));
  // The list opens under the cell; its first row is 9 points below the cell's bottom edge.
  const WindowPoint first_row{b2.x, b2.y + 10 + 12};
  ASSERT_TRUE(x().wheel(first_row, 5, 1));
  ASSERT_TRUE(settled_screenshot("wheel-list-scrolled.png"));
  ASSERT_TRUE(x().click(first_row));
  Json picked = wait_cell("B2", [](const Json& c) { return c["value"].is_string(); });
  ASSERT_TRUE(picked["value"].is_string()) << picked.dump();
  const std::string text = picked["value"];
  ASSERT_TRUE(text.starts_with("Item ")) << text;
  EXPECT_GE(std::stoi(text.substr(5)), 3) << "one notch scrolls past the first rows: " << text;
}

}  // namespace
}  // namespace tessary::testing

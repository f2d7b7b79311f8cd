// The grid under a real pointer through the X server: clicks, double-clicks
// and drags on cells, the fill handle, header borders and headers, the name
// box and the formula bar.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class GridMouseProcessTest : public RealInputTest {
 protected:
  // The grid's layout, from where it drew three cells.
  struct Layout {
    WindowPoint a1;
    int column = 0, row = 0;  // a default column's width and row's height in pixels
    std::array<int, 4> grid{};
    WindowPoint cell(int col, int row_index) const { return {a1.x + col * column, a1.y + row_index * row}; }
    // The cell area's top-left corner.
    WindowPoint origin() const { return {a1.x - column / 2, a1.y - row / 2}; }
  };
  Layout learn_layout() {
    Layout l;
    WindowPoint b2 = cell_point("B2");
    l.a1 = cell_point("A1");
    l.column = b2.x - l.a1.x;
    l.row = b2.y - l.a1.y;
    l.grid = grid_rect();
    return l;
  }
  Json wait_selection(const std::string& range) {
    return wait_document([&](const Json& d) { return d["selection"] == range; });
  }
  // The document once `entry` is the last undo entry. Until the input's
  // frame the list may be empty, and an empty list has no first entry to read.
  Json wait_last_undo(const std::string& entry) {
    return wait_document([&](const Json& d) { return !d["undo"].empty() && d["undo"][0] == entry; });
  }
};

// A Shift+click read in a late frame, with the Shift release after it,
// still extends the selection.
TEST_F(GridMouseProcessTest, AShiftClickReadLateExtendsTheSelection) {
  ASSERT_TRUE(start());
  const WindowPoint b6 = cell_point("B6");
  ASSERT_TRUE(x().click(cell_point("A2")));
  send_while_stopped([&] { ASSERT_TRUE(x().click(b6, 1, 1, "shift")); });
  EXPECT_EQ(wait_selection("A2:B6")["selection"], "A2:B6");
}

// A drag whose last move and release are read in one late frame selects
// up to where the button came up.
TEST_F(GridMouseProcessTest, ADragEndedInALateFrameSelectsToWhereItEnded) {
  ASSERT_TRUE(start());
  const WindowPoint i11 = cell_point("I11"), g9 = cell_point("G9"), b4 = cell_point("B4");
  ASSERT_TRUE(x().move(b4));
  ASSERT_EQ(run_tool(display(), {"xdotool", "mousedown", "1"}), 0);
  ASSERT_TRUE(x().move(g9));
  EXPECT_EQ(wait_selection("B4:G9")["selection"], "B4:G9");
  send_while_stopped([&] {
    ASSERT_TRUE(x().move(i11));
    ASSERT_EQ(run_tool(display(), {"xdotool", "mouseup", "1"}), 0);
  });
  EXPECT_EQ(wait_selection("B4:I11")["selection"], "B4:I11");
}

// A drag read whole in one late frame, its press, moves and release
// together, selects what it covered, on cells and on headers alike.
TEST_F(GridMouseProcessTest, ADragReadWholeInALateFrameSelectsWhatItCovered) {
  ASSERT_TRUE(start());
  const Layout l = learn_layout();
  const WindowPoint o = l.origin();
  const int header_y = (l.grid[1] + o.y) / 2, header_x = (l.grid[0] + o.x) / 2;
  struct Case {
    const char* name;
    WindowPoint from, to;
    const char* selection;
  } cases[] = {{"cells", l.cell(1, 3), l.cell(6, 8), "B4:G9"},
               {"column headers", {l.cell(2, 0).x, header_y}, {l.cell(4, 0).x, header_y}, "C:E"},
               {"row headers", {header_x, l.cell(0, 2).y}, {header_x, l.cell(0, 5).y}, "3:6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    send_while_stopped([&] { ASSERT_TRUE(x().drag(c.from, c.to)); });
    EXPECT_EQ(wait_selection(c.selection)["selection"], c.selection);
  }
}

// A click's release and the next press read in one late frame: the press
// begins a gesture of its own that the release before it does not end. A
// header border dragged after a click on a cell widens its column by all
// of the drag; selected columns dragged by their header after a drag
// inside them move where they are let go.
TEST_F(GridMouseProcessTest, AReleaseReadWithTheNextPressEndsNothingOfIt) {
  ASSERT_TRUE(start());
  run_command(app(), "range.setValues",
              {{"range", "C1"}, {"values", Json::array({Json::array({"c", "d", "e", "f", "g"})})}});
  const Layout l = learn_layout();
  const WindowPoint o = l.origin();
  const int header_y = (l.grid[1] + o.y) / 2;
  // Pressed at `from` after `before`, both read in one late frame; moved on
  // and let go at `to` frame by frame.
  auto press_late_after = [&](const std::function<void()>& before, WindowPoint from, WindowPoint to) {
    send_while_stopped([&] {
      before();
      ASSERT_TRUE(x().move(from));
      ASSERT_EQ(run_tool(display(), {"xdotool", "mousedown", "1"}), 0);
    });
    ASSERT_TRUE(x().move({(from.x + to.x) / 2, (from.y + to.y) / 2}));
    wait_frame();
    ASSERT_TRUE(x().move(to));
    wait_frame();
    ASSERT_EQ(run_tool(display(), {"xdotool", "mouseup", "1"}), 0);
    // The release's frame: the undo entry waited for below comes with the
    // drag's first step, before the last width is set.
    wait_frame();
  };
  const int a_right = o.x + l.column;
  press_late_after([&] { ASSERT_TRUE(x().click(l.cell(3, 3))); }, {a_right, header_y},
                   {a_right + 40, header_y});
  wait_last_undo("Column Width");
  EXPECT_NEAR(cell_point("B1").x, l.cell(1, 0).x + 40, 1) << "column B starts 40 pixels later";

  const int c_x = cell_point("C1").x, column = cell_point("D1").x - c_x;
  run_command(app(), "selection.set", {{"range", "C:E"}, {"active", "C1"}});
  wait_selection("C:E");
  press_late_after(
      [&] {
        ASSERT_TRUE(x().drag({c_x, header_y}, {c_x + column * 3 / 2 + 2, header_y}));
      },
      {c_x, header_y}, {c_x + column * 7 / 2 + 2, header_y});
  const Json moved = wait_cell("C1", [](const Json& c) { return c["value"] == "f"; });
  EXPECT_EQ(moved["value"], "f") << "the columns were not moved between F and G";
  EXPECT_EQ(inspect_document()["selection"], "D:F");
}

// A drag let go and the pointer moved on after it, read in one late frame:
// the drag ends where the button came up, not where the pointer went next.
// A drag on the cells selects up to there, the fill handle fills up to
// there, and a header border widens its column by the drag alone.
TEST_F(GridMouseProcessTest, ADragLetGoAndMovedOnInALateFrameEndsWhereItWasLetGo) {
  ASSERT_TRUE(start());
  run_command(app(), "range.setValues",
              {{"range", "D5"}, {"values", Json::array({Json::array({1}), Json::array({2})})}});
  const Layout l = learn_layout();
  const WindowPoint away = l.cell(9, 14);
  auto drag_then_move_on = [&](WindowPoint from, WindowPoint to) {
    send_while_stopped([&] {
      ASSERT_TRUE(x().drag(from, to));
      ASSERT_TRUE(x().move(away));
    });
    wait_frame();
  };

  drag_then_move_on(l.cell(1, 3), l.cell(6, 8));
  EXPECT_EQ(inspect_document()["selection"], "B4:G9") << "the cells' drag";

  run_command(app(), "selection.set", {{"range", "D5:D6"}, {"active", "D5"}});
  wait_selection("D5:D6");
  const WindowPoint handle{l.cell(3, 5).x + l.column / 2 - 1, l.cell(3, 5).y + l.row / 2 - 1};
  drag_then_move_on(handle, {handle.x, handle.y + 3 * l.row});
  EXPECT_EQ(cell("D9")["value"], 5) << "the fill handle's drag";
  EXPECT_TRUE(cell("D10")["value"].is_null()) << "filled past where it was let go";

  const int a_right = l.origin().x + l.column, header_y = (l.grid[1] + l.origin().y) / 2;
  drag_then_move_on({a_right, header_y}, {a_right + 40, header_y});
  EXPECT_NEAR(cell_point("B1").x, l.cell(1, 0).x + 40, 1)
      << "the border's drag: column B starts 40 pixels later";
}

TEST_F(GridMouseProcessTest, ClicksDoubleClicksAndDragsSelectAndEdit) {
  ASSERT_TRUE(start());
  run_command(
      app(), "range.setValues",
      {{"range", "A1"}, {"values", Json::array({Json::array({"Name", "Qty"}), Json::array({"Pens", 12})})}});
  const Layout l = learn_layout();
  ASSERT_GT(l.column, 20);
  ASSERT_GT(l.row, 10);

  ASSERT_TRUE(x().click(l.cell(2, 3)));
  EXPECT_EQ(wait_selection("C4")["selection"], "C4");
  // Shift+click extends from the active cell; Ctrl+click adds a cell.
  ASSERT_TRUE(x().click(l.cell(4, 6), 1, 1, "shift"));
  EXPECT_EQ(wait_selection("C4:E7")["selection"], "C4:E7");
  ASSERT_TRUE(x().click(l.cell(6, 1), 1, 1, "ctrl"));
  Json added = wait_document([](const Json& d) { return d["activeCell"] == "G2"; });
  EXPECT_EQ(added["selection"], "C4:E7,G2") << added.dump();

  // A drag selects the cells it covers; the selection is drawn tinted.
  ASSERT_TRUE(x().drag(l.cell(1, 1), l.cell(3, 4)));
  EXPECT_EQ(wait_selection("B2:D5")["selection"], "B2:D5");
  std::optional<painter::PixelImage> shot = screenshot("mouse-drag-selection.png");
  ASSERT_TRUE(shot);
  auto pixel = [&](WindowPoint p) { return shot->pixels[size_t(p.y) * shot->width() + size_t(p.x)]; };
  const painter::PaintColor inside = pixel(l.cell(2, 3)), outside = pixel(l.cell(8, 10));
  EXPECT_EQ(outside.r, 255);
  EXPECT_LT(int(inside.r) + inside.g + inside.b, 3 * 255) << "a selected empty cell is tinted";

  // A double-click edits the cell in place.
  ASSERT_TRUE(x().click(l.cell(0, 1), 1, 2));
  Json editing = wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); })["result"];
  EXPECT_EQ(editing["editor"]["cell"], "A2") << editing.dump();
  EXPECT_EQ(editing["editor"]["text"], "Pens");
  EXPECT_EQ(editing["mode"], "Edit");
  ASSERT_TRUE(x().type("!"));
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("A2", [](const Json& c) { return c["value"] == "Pens!"; })["value"], "Pens!");
}

// A double click right by the active cell's edge, where a drag would move
// the cell, edits the cell under the pointer like one in its middle.
TEST_F(GridMouseProcessTest, ADoubleClickOnTheActiveCellsEdgeEdits) {
  ASSERT_TRUE(start());
  const Layout l = learn_layout();
  ASSERT_GT(l.column, 20);
  const int half_width = l.column / 2, half_height = l.row / 2;
  struct Case {
    int dx, dy;
    const char* cell;
  };
  const Case cases[] = {
      {half_width - 1, 0, "C4"},   // inside the right edge
      {-half_width + 1, 0, "C4"},  // inside the left edge
      {0, half_height - 1, "C4"},  // inside the bottom edge
      {half_width + 1, 0, "D4"},   // just past the right edge, in the next cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell + std::string(" at ") + std::to_string(c.dx) + "," + std::to_string(c.dy));
    ASSERT_TRUE(x().click(l.cell(2, 3)));
    EXPECT_EQ(wait_selection("C4")["selection"], "C4");
    // Far enough from the first click that the next two are a pair of their own.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const WindowPoint centre = l.cell(2, 3);
    ASSERT_TRUE(x().click({centre.x + c.dx, centre.y + c.dy}, 1, 2));
    Json editing = wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); })["result"];
    EXPECT_EQ(editing["editor"]["cell"], c.cell) << editing.dump();
    ASSERT_TRUE(x().key("Escape"));
    wait_ui([](const Json& a) { return !a["result"]["editor"].is_object(); });
  }
}

// Clicks sent to the window by another client carry no time; two of them a
// second apart are two single clicks, not a double click that edits.
TEST_F(GridMouseProcessTest, SingleClicksASecondApartDoNotEdit) {
  ASSERT_TRUE(start());
  const Layout l = learn_layout();
  // Sent to the window itself (XSendEvent), as another client does.
  auto sent_click = [&] {
    return x().move(l.cell(2, 3)) &&
           run_tool(display(), {"xdotool", "click", "--window", x().window_id(), "1"}) == 0;
  };
  ASSERT_TRUE(sent_click());
  EXPECT_EQ(wait_selection("C4")["selection"], "C4");
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  ASSERT_TRUE(sent_click());
  wait_frame();
  const Json ui = inspect_ui();
  EXPECT_FALSE(ui["editor"].is_object()) << ui.dump();
  EXPECT_EQ(ui["mode"], "Ready") << ui.dump();
}

// Clicks on the headers select whole columns and rows; a drag on a header's
// border resizes it, and a drag of the fill handle fills a series.
TEST_F(GridMouseProcessTest, HeadersBordersAndTheFillHandle) {
  ASSERT_TRUE(start());
  const Layout l = learn_layout();
  const WindowPoint o = l.origin();
  const int header_y = (l.grid[1] + o.y) / 2, header_x = (l.grid[0] + o.x) / 2;

  // Column A's right border dragged 40 pixels right, row 1's bottom 20 down;
  // each drag leaves one undo entry.
  ASSERT_TRUE(x().click(l.cell(3, 3)));
  wait_selection("D4");
  const int a_right = o.x + l.column;
  ASSERT_TRUE(x().drag({a_right, header_y}, {a_right + 40, header_y}));
  // The undo entry comes with the drag's first step: the frame that read the
  // release is the one that knows where the border ended.
  wait_frame();
  Json widened = wait_last_undo("Column Width");
  EXPECT_EQ(widened["undo"][0], "Column Width") << widened["undo"].dump();
  EXPECT_NEAR(cell_point("B1").x, l.cell(1, 0).x + 40, 1) << "column B starts 40 pixels later";
  const int row1_bottom = o.y + l.row;
  ASSERT_TRUE(x().drag({header_x, row1_bottom}, {header_x, row1_bottom + 20}));
  wait_frame();
  Json heightened = wait_last_undo("Row Height");
  ASSERT_EQ(heightened["undo"][0], "Row Height") << heightened["undo"].dump();
  EXPECT_EQ(heightened["undo"][1], "Column Width");
  EXPECT_NEAR(cell_point("A2").y, l.cell(0, 1).y + 20, 1) << "row 2 starts 20 pixels lower";

  // Headers: a click selects the line, Shift+click the lines between.
  const int c_x = cell_point("C1").x, e_x = cell_point("E1").x;
  ASSERT_TRUE(x().click({c_x, header_y}));
  EXPECT_EQ(wait_selection("C:C")["selection"], "C:C");
  ASSERT_TRUE(x().click({e_x, header_y}, 1, 1, "shift"));
  EXPECT_EQ(wait_selection("C:E")["selection"], "C:E");

  // The selected columns dragged by their header: dropped inside the block (between D and E)
  // they stay; dropped between F and G they move there. A click on a selected header then
  // selects that column alone.
  run_command(app(), "range.setValues",
              {{"range", "C1"}, {"values", Json::array({Json::array({"c", "d", "e", "f", "g"})})}});
  const int column = cell_point("D1").x - c_x;
  wait_selection("D1");
  ASSERT_TRUE(x().click({c_x, header_y}));
  ASSERT_TRUE(x().click({e_x, header_y}, 1, 1, "shift"));
  EXPECT_EQ(wait_selection("C:E")["selection"], "C:E");
  ASSERT_TRUE(x().drag({c_x, header_y}, {c_x + column * 3 / 2 + 2, header_y}));
  ASSERT_TRUE(x().drag({c_x, header_y}, {c_x + column * 7 / 2 + 2, header_y}));
  Json moved = wait_cell("C1", [](const Json& c) { return c["value"] == "f"; });
  EXPECT_EQ(moved["value"], "f") << moved.dump();
  std::vector<std::string> row;
  for (const char* ref : {"C1", "D1", "E1", "F1", "G1"}) row.push_back(cell(ref)["value"]);
  EXPECT_EQ(row, (std::vector<std::string>{"f", "c", "d", "e", "g"}));
  Json drawn = wait_painted("f", [&](const Json& run) {
    return std::abs(centre_of(run).x - c_x) < column / 2 && centre_of(run).y > o.y;
  });
  EXPECT_LT(std::abs(centre_of(drawn).x - c_x), column / 2) << "f is drawn in column C: " << drawn.dump();
  ASSERT_EQ(inspect_document()["selection"], "D:F") << "the moved columns stay selected";
  ASSERT_TRUE(x().click({e_x, header_y}));
  EXPECT_EQ(wait_selection("E:E")["selection"], "E:E");
  ASSERT_TRUE(x().click({header_x, cell_point("A5").y}));
  EXPECT_EQ(wait_selection("5:5")["selection"], "5:5");
  // The corner box selects the sheet.
  ASSERT_TRUE(x().click({header_x, header_y}));
  EXPECT_EQ(wait_selection("A1:XFD1048576")["selection"], "A1:XFD1048576");

  // The fill handle: 1 and 2 in D5:D6, dragged down to D9, continue the series.
  run_command(app(), "range.setValues",
              {{"range", "D5"}, {"values", Json::array({Json::array({1}), Json::array({2})})}});
  const WindowPoint d5 = cell_point("D5");
  const WindowPoint d6 = cell_point("D6");
  ASSERT_TRUE(x().drag(d5, d6));
  wait_selection("D5:D6");
  const WindowPoint handle{d6.x + l.column / 2 - 1, d6.y + l.row / 2 - 1};
  ASSERT_TRUE(x().drag(handle, {handle.x, handle.y + 3 * l.row}));
  Json filled = wait_cell("D9", [](const Json& c) { return c["value"] == 5; });
  EXPECT_EQ(filled["value"], 5) << filled.dump();
  EXPECT_EQ(cell("D7")["value"], 3);
  EXPECT_TRUE(cell("D10")["value"].is_null());
}

// A double click on a border the person just dragged fits the column to its
// text; the drag's width hint, which no longer tells the width, goes away
// with the fit instead of staying its time out.
TEST_F(GridMouseProcessTest, AutoFitTakesDownTheDraggedWidthHint) {
  ASSERT_TRUE(start());
  run_command(app(), "range.setValues",
              {{"range", "A1"}, {"values", Json::array({Json::array({"a text wider than one column"})})}});
  const Layout l = learn_layout();
  const WindowPoint o = l.origin();
  const int header_y = (l.grid[1] + o.y) / 2;
  const int a_right = o.x + l.column;
  // Where B1 is drawn once the drag has widened A by 10 pixels. Learned from
  // the layout, not from a look-up after the drag: each look-up takes half a
  // second, which on a slow frame would let the hint time out before the
  // double click comes.
  const int b_dragged = l.cell(1, 0).x + 10;
  ASSERT_TRUE(x().drag({a_right, header_y}, {a_right + 10, header_y}));
  const Json hinted = wait_ui([](const Json& a) {
    const Json& toast = a["result"]["toast"];
    return toast.is_string() && toast.get<std::string>().rfind("Width: ", 0) == 0;
  })["result"];
  ASSERT_TRUE(hinted["toast"].is_string()) << hinted.dump();
  const auto hint_seen = std::chrono::steady_clock::now();

  ASSERT_TRUE(x().click({a_right + 10, header_y}, 1, 2));
  // The frame that handled the double click, well before the hint's time is up.
  const Json painted = painted_texts();
  const Json ui = inspect_ui();
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - hint_seen).count();
  ASSERT_LT(waited, 2.3) << "the hint would have timed out anyway";
  EXPECT_NE(ui["toast"], hinted["toast"]) << "the dragged width is still shown after the fit: " << ui.dump();
  EXPECT_FALSE(painted_containing(painted, hinted["toast"].get<std::string>()))
      << "the stale hint is still painted";
  EXPECT_GT(cell_point("B1").x, b_dragged + l.column) << "the double click did not fit column A";
}

// The Format Painter under a real pointer: a click on the button picks up the active cell's
// format and the next click on a cell paints it there, once; a double click keeps the painter
// on for a drag and further clicks until Escape. The button is lit exactly while it is on.
TEST_F(GridMouseProcessTest, TheFormatPainterPaintsWhatAClickOrDragSelects) {
  ASSERT_TRUE(start());
  run_command(app(), "range.setValues", {{"range", "A1"}, {"values", Json::array({Json::array({"x"})})}});
  run_command(app(), "home.bold", {{"range", "A1"}, {"on", true}});
  run_command(app(), "home.fillColor", {{"range", "A1"}, {"color", "#FFFF00"}});
  const Layout l = learn_layout();
  auto bold = [&](const char* ref) { return cell(ref)["style"]["font"].value("bold", false); };

  // The button sits above its key tip's badge, which is centred on the button's bottom edge.
  ASSERT_TRUE(x().click(l.cell(0, 0)));
  wait_selection("A1");
  ASSERT_TRUE(x().key("F10"));
  ASSERT_TRUE(x().key("h"));
  const Json badge = wait_painted("FP", [](const Json&) { return true; });
  ASSERT_FALSE(badge.is_null()) << "the Format Painter's key tip";
  const WindowPoint button{centre_of(badge).x, int(badge["rect"][1].get<double>()) - 4};
  ASSERT_TRUE(x().key("Escape Escape"));
  for (int frame = 0; frame < 100 && !painted_text("FP").is_null(); ++frame) {
  }
  ASSERT_TRUE(painted_text("FP").is_null()) << "key tips closed";
  ASSERT_TRUE(x().click(l.cell(0, 0)));
  wait_selection("A1");

  // The button's face beside its icon: lit while the painter is on.
  auto face = [&](const char* name) {
    std::optional<painter::PixelImage> shot = screenshot(name);
    EXPECT_TRUE(shot);
    const WindowPoint at{button.x - 11, button.y};
    return shot ? shot->pixels[size_t(at.y) * shot->width() + size_t(at.x)] : painter::PaintColor{};
  };
  const painter::PaintColor idle = face("painter-idle.png");
  auto wait_face = [&](bool lit) {
    for (int frame = 0; frame < 100; ++frame)
      if ((face("painter-button.png") != idle) == lit) return true;
    return false;
  };

  // Away from the button, so that its face shows its state and not the hover.
  const WindowPoint away = l.cell(8, 12);
  ASSERT_TRUE(x().click(button));
  ASSERT_TRUE(x().move(away));
  ASSERT_TRUE(wait_face(true)) << "one click turns the painter on";
  ASSERT_TRUE(x().click(l.cell(2, 2)));
  Json c3 = wait_cell("C3", [](const Json& c) { return c["style"]["font"].value("bold", false); });
  EXPECT_TRUE(c3["style"]["font"].value("bold", false)) << c3.dump();
  EXPECT_TRUE(wait_face(false)) << "a one-shot painter turns off once used";
  std::optional<painter::PixelImage> shot = screenshot("painter-painted.png");
  ASSERT_TRUE(shot);
  const WindowPoint inside_c3{l.cell(2, 2).x - l.column / 3, l.cell(2, 2).y};
  EXPECT_EQ(shot->pixels[size_t(inside_c3.y) * shot->width() + size_t(inside_c3.x)],
            painter::PaintColor::from_rgb(0xFF, 0xFF, 0x00))
      << "C3 is drawn with the picked fill";
  ASSERT_TRUE(x().click(l.cell(3, 4)));
  wait_selection("D5");
  painted_texts();
  EXPECT_FALSE(bold("D5")) << "the painter was used up";

  // A double click keeps it on: a drag paints the block it covers, a later click paints again.
  ASSERT_TRUE(x().click(l.cell(0, 0)));
  wait_selection("A1");
  ASSERT_TRUE(x().click(button, 1, 2));
  ASSERT_TRUE(x().move(away));
  ASSERT_TRUE(wait_face(true));
  ASSERT_TRUE(x().drag(l.cell(2, 6), l.cell(3, 7)));
  wait_cell("D8", [](const Json& c) { return c["style"]["font"].value("bold", false); });
  for (const char* ref : {"C7", "D7", "C8", "D8"}) EXPECT_TRUE(bold(ref)) << ref;
  EXPECT_FALSE(bold("E8"));
  EXPECT_TRUE(wait_face(true)) << "a kept painter stays on";
  ASSERT_TRUE(x().click(l.cell(5, 1)));
  EXPECT_TRUE(
      wait_cell("F2", [](const Json& c) { return c["style"]["font"].value("bold", false); })["style"]["font"]
          .value("bold", false));
  ASSERT_TRUE(x().key("Escape"));
  ASSERT_TRUE(wait_face(false)) << "Escape turns a kept painter off";
  ASSERT_TRUE(x().click(l.cell(6, 1)));
  wait_selection("G2");
  painted_texts();
  EXPECT_FALSE(bold("G2"));
}

// The name box goes where it is told; the formula bar edits the active cell.
TEST_F(GridMouseProcessTest, TheNameBoxAndTheFormulaBar) {
  ASSERT_TRUE(start());
  const std::array<int, 4> g = grid_rect();
  // The name box sits at the formula bar's left end, just above the grid.
  ASSERT_TRUE(x().click({g[0] + 40, g[1] - 15}));
  ASSERT_TRUE(x().key("ctrl+a"));
  ASSERT_TRUE(x().type("D10"));
  ASSERT_TRUE(x().key("Return"));
  Json went = wait_document([](const Json& d) { return d["activeCell"] == "D10"; });
  EXPECT_EQ(went["activeCell"], "D10") << went.dump();

  ASSERT_TRUE(x().click({g[0] + g[2] / 2, g[1] - 15}));
  Json bar = wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); })["result"];
  EXPECT_EQ(bar["editor"]["formulaBar"], true) << bar.dump();
  EXPECT_EQ(bar["editor"]["cell"], "D10");
  ASSERT_TRUE(x().type("=6*7"));
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("D10", [](const Json& c) { return c["value"] == 42; })["value"], 42);
}

// The name box's drop-down, Go To and Use in Formula offer the names local
// to another sheet as well: a click on one goes to that sheet's cell (or
// types a formula that finds it), as a workbook-wide name does, instead of
// doing nothing, refusing the reference or giving #NAME? because the active
// sheet knows no such name.
TEST_F(GridMouseProcessTest, NameBoxAndGoToJumpToANameLocalToAnotherSheet) {
  ASSERT_TRUE(start());
  run_command(app(), "formulas.defineName", {{"name", "Far"}, {"refersTo", "=Sheet1!$Z$500"}});
  run_command(app(), "home.insertSheet", Json::object());
  run_command(app(), "formulas.defineName",
              {{"name", "Here"}, {"refersTo", "=Sheet2!$B$2"}, {"scope", "Sheet2"}});
  run_command(app(), "sheet.activate", {{"sheet", 0}});
  wait_document([](const Json& d) { return d["activeSheet"] == 0; });
  const std::array<int, 4> g = grid_rect();
  // The drop-down arrow at the name box's right end.
  const WindowPoint arrow{g[0] + 114, g[1] - 15};
  struct Case {
    const char* name;
    int sheet;
    const char* cell;
  } cases[] = {{"Here", 1, "B2"}, {"Far", 0, "Z500"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_command(app(), "sheet.activate", {{"sheet", 0}});
    ASSERT_TRUE(x().click(arrow));
    const Json row = wait_settled(c.name);
    ASSERT_FALSE(row.is_null()) << "the menu does not offer " << c.name;
    ASSERT_TRUE(x().click(centre_of(row)));
    const Json went = wait_document([&](const Json& d) { return d["activeCell"] == c.cell; });
    EXPECT_EQ(went["activeCell"], c.cell);
    EXPECT_EQ(went["activeSheet"], c.sheet);
  }

  // Sheet1 is scrolled to Z500 now: a click amid the grid gives it the keys.
  const WindowPoint amid{g[0] + g[2] / 2, g[1] + g[3] / 2};
  run_command(app(), "sheet.activate", {{"sheet", 0}});
  ASSERT_TRUE(x().click(amid));
  ASSERT_TRUE(x().key("ctrl+g"));
  const Json button = wait_settled("Here");
  ASSERT_FALSE(button.is_null()) << "Go To does not list Here";
  ASSERT_TRUE(x().click(centre_of(button)));
  const Json ok = wait_settled("   OK   ");
  ASSERT_FALSE(ok.is_null());
  ASSERT_TRUE(x().click(centre_of(ok)));
  const Json went = wait_document([](const Json& d) { return d["activeCell"] == "B2"; });
  EXPECT_EQ(went["activeCell"], "B2");
  EXPECT_EQ(went["activeSheet"], 1);
  EXPECT_TRUE(inspect_ui()["message"].is_null()) << inspect_ui()["message"].dump();

  // Use in Formula types it so that the formula on Sheet1 finds it.
  run_command(app(), "cell.set", {{"cell", "B2"}, {"input", "7"}});
  run_command(app(), "sheet.activate", {{"sheet", 0}});
  ASSERT_TRUE(app().call("ui.ribbon", {{"tab", "Formulas"}}).value("ok", false));
  ASSERT_TRUE(x().click(amid));
  // The click moves the active cell off Z500 (were it Z500 itself, the wait
  // ends with it all the same).
  const std::string typed_into = wait_document([](const Json& d) {
                                   return d["activeSheet"] == 0 && d["activeCell"] != "Z500";
                                 }).value("activeCell", "");
  ASSERT_FALSE(typed_into.empty());
  const Json use = wait_settled("Use in Formula");
  ASSERT_FALSE(use.is_null());
  ASSERT_TRUE(x().click(centre_of(use)));
  const Json entry = wait_settled("Here");
  ASSERT_FALSE(entry.is_null()) << "Use in Formula does not list Here";
  ASSERT_TRUE(x().click(centre_of(entry)));
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell(typed_into, [](const Json& c) { return c["value"] == 7; })["value"], 7);
}

}  // namespace
}  // namespace tessary::testing

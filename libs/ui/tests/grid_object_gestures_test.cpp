// Pointer gestures on floating objects, slicers and ink, seen through the
// commands the grid sends (a recording dispatcher stands in for the engine).

#include <gtest/gtest.h>

#include <cmath>

#include "grid_test_support.h"
#include "model/chart.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "model/table.h"
#include "ui/chartview/sheet_objects.h"
#include "ui/cursor_indicator.h"
#include "ui/grid/object_gestures.h"
#include "ui/grid/object_handles.h"

namespace ui::grid {
namespace {

using nlohmann::json;
using testing::GridWindow;

model::Anchor anchor_at(core::CellRef cell, float dx, float dy, float w, float h) {
  model::Anchor a;
  a.cell = cell;
  a.dx = dx;
  a.dy = dy;
  a.width = w;
  a.height = h;
  return a;
}

// A window whose commands are written down and answered with success but not carried out. An
// object dragged here therefore stays where it was in the sheet, and tests judge a gesture by the
// parameters sent. Changes to the sheet itself go through edit().
struct Recorder {
  GridWindow w;
  std::vector<std::pair<std::string, json>> sent;

  Recorder() {
    // The lambda holds this, so a Recorder must stay where it was constructed; a copied or moved
    // one would record into the old object.
    w.dispatch = [this](std::string_view id, const json& params) -> core::Result<json> {
      sent.emplace_back(std::string(id), params);
      return json::object();
    };
    // The first frame creates the viewport that vp() and box() dereference.
    w.frame();
  }
  void edit(const std::function<void(model::Sheet&)>& change) {
    // The sheet is altered in a copy that replaces the document's workbook, with a higher version
    // to show the change and a frame to lay it out. This bypasses the dispatcher, so nothing is
    // added to sent.
    auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
    change(model::make_sheet_mut(book->sheets[0]));
    w.doc().workbook = book;
    ++w.doc().version;
    w.frame();
  }
  const GridViewport& vp() { return *w.grid.viewport; }
  Rect box(const model::Anchor& a) { return object_screen_box(vp(), a); }
  // A press at `from`, a move to each point in its own frame, the release at the last.
  void drag(Vec2 from, std::vector<Vec2> to, tk::Modifiers m = {}) {
    w.frame({tk::PointerMovedEvent{from}, tk::PointerButtonEvent{from, tk::PointerButton::Primary, true, m}});
    for (Vec2 q : to) w.frame({tk::PointerMovedEvent{q}});
    const Vec2 end = to.empty() ? from : to.back();
    w.frame({tk::PointerButtonEvent{end, tk::PointerButton::Primary, false, m}});
  }
  void click(Vec2 at, tk::Modifiers m = {}) {
    // All three events fall in one frame, so the button is not held at a frame's end and a click
    // does not turn into a drag.
    w.frame({tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, m},
             tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, m}});
    w.frame();
  }
  // Parameters keep the order of sending, so back() is the state at the end of a gesture that sent
  // several commands.
  std::vector<json> sent_of(std::string_view id) {
    std::vector<json> out;
    for (auto& [name, params] : sent)
      if (name == id) out.push_back(params);
    return out;
  }
};

model::Image picture(uint32_t id, model::Anchor a) {
  model::Image i;
  i.id = id;
  i.anchor = a;
  return i;
}

TEST(ObjectGestures, PressNearTheCornerResizesElsewhereMoves) {
  struct Case {
    float from_corner;  // distance left of the bottom-right corner
    bool resizes;
  };
  for (const Case& c : {Case{9, true}, Case{10, false}}) {
    Recorder r;
    r.edit([](model::Sheet& s) { s.images.push_back(picture(4, anchor_at({3, 2}, 5, 4, 100, 60))); });
    const Rect b = r.box(r.w.sheet().images[0].anchor);
    // The press is on the bottom edge, offset sideways only: 9 points from the corner still
    // resizes, 10 already moves. The pair pins the boundary from both sides.
    const Vec2 from{b.max.x - c.from_corner, b.max.y};
    r.drag(from, {{from.x + 30, from.y + 20}});
    EXPECT_EQ(r.w.grid.selected_object, 4u);
    auto moves = r.sent_of("object.move");
    ASSERT_FALSE(moves.empty()) << c.from_corner;
    const json& last = moves.back();
    EXPECT_EQ(last["kind"], "image");
    EXPECT_EQ(last["id"], 4);
    if (c.resizes) {
      // The pointer travels 30 by 20, so 100 by 60 becomes 130 by 80. A resize sends no cell, and
      // a move sends no width, so neither can disturb the other property.
      EXPECT_NEAR(last["width"].get<double>(), 130, 0.01);
      EXPECT_NEAR(last["height"].get<double>(), 80, 0.01);
      EXPECT_FALSE(last.contains("at"));
    } else {
      const model::Sheet& sheet = r.w.sheet();
      auto cell = core::parse_cell_ref(last["at"].get<std::string>());
      ASSERT_TRUE(cell);
      // The cell named in the command may differ from the starting one, so cell and offset are
      // combined into a sheet position: the old offset of 5 and 4 plus the travel of 30 and 20.
      const double x = model::column_left(sheet, cell->col) + last["dx"].get<double>();
      const double y = model::row_top(sheet, cell->row) + last["dy"].get<double>();
      EXPECT_NEAR(x, model::column_left(sheet, 2) + 5 + 30, 0.01);
      EXPECT_NEAR(y, model::row_top(sheet, 3) + 4 + 20, 0.01);
      EXPECT_FALSE(last.contains("width"));
    }
    EXPECT_FALSE(r.w.grid.object_drag) << "the release ends the drag";
  }
}

// The pointer tells what a press would do: the diagonal resize pointer near
// the selected chart's or picture's bottom-right corner and while resizing,
// the grab and resize pointers over a selected shape's handles.
TEST(ObjectGestures, ThePointerShowsTheResizeCornerAndTheShapeHandles) {
  Recorder r;
  model::Shape shape;
  shape.id = 6;
  // Row 14 keeps the shape clear of the chart and picture above, so that a tested spot concerns
  // one object.
  shape.anchor = anchor_at({14, 2}, 0, 0, 100, 50);
  r.edit([&](model::Sheet& s) {
    model::Chart chart;
    chart.id = 8;
    chart.anchor = anchor_at({1, 1}, 0, 0, 120, 80);
    s.charts.push_back(chart);
    s.images.push_back(picture(9, anchor_at({1, 6}, 0, 0, 90, 60)));
    s.shapes.push_back(shape);
  });
  const Rect chart = r.box(r.w.sheet().charts[0].anchor), pic = r.box(r.w.sheet().images[0].anchor);
  const Rect shape_box = r.box(r.w.sheet().shapes[0].anchor);
  auto hover = [&](std::optional<uint32_t> selected, Vec2 at) {
    // Selection is set directly, without a click that could begin a gesture. The cursor is read
    // from the second frame at the same spot, when the new selection has already been drawn once.
    r.w.grid.selected_object = selected;
    r.w.frame({tk::PointerMovedEvent{at}});
    return r.w.frame({tk::PointerMovedEvent{at}}).platform.cursor;
  };
  struct Case {
    const char* name;
    std::optional<uint32_t> selected;
    Vec2 at;
    std::optional<tk::CursorIcon> want;  // none: the grid's own pointer, not an object's
  } cases[] = {
      {"selected chart's corner", 8u, chart.max - Vec2{4, 4}, tk::CursorIcon::ResizeNwSe},
      {"9 points off the corner", 8u, chart.max - Vec2{9, 1}, tk::CursorIcon::ResizeNwSe},
      {"11 points off the corner", 8u, chart.max - Vec2{11, 1}, std::nullopt},
      {"chart's middle", 8u, chart.center(), std::nullopt},
      {"unselected chart's corner", std::nullopt, chart.max - Vec2{4, 4}, std::nullopt},
      {"selected picture's corner", 9u, pic.max - Vec2{2, 3}, tk::CursorIcon::ResizeNwSe},
      {"another object's corner", 9u, chart.max - Vec2{4, 4}, std::nullopt},
      {"shape's rotation handle", 6u, {shape_box.center().x, shape_box.min.y - 22}, tk::CursorIcon::Grab},
  };
  for (const Case& c : cases) {
    const tk::CursorIcon shown = hover(c.selected, c.at);
    if (c.want)
      EXPECT_EQ(int(shown), int(*c.want)) << c.name;
    else
      EXPECT_TRUE(shown != tk::CursorIcon::ResizeNwSe && shown != tk::CursorIcon::Grab) << c.name;
  }
  // While the corner is dragged the pointer stays the resize one.
  r.w.grid.selected_object = 8u;
  const Vec2 from = chart.max - Vec2{3, 3};
  r.w.frame(
      {tk::PointerMovedEvent{from}, tk::PointerButtonEvent{from, tk::PointerButton::Primary, true, {}}});
  // The chart keeps its size because the command is only recorded, which leaves the pointer well
  // outside the corner zone. The resize pointer must come from the drag in progress, not from what
  // is under it.
  const tk::FullOutput dragged = r.w.frame({tk::PointerMovedEvent{from + Vec2{30, 20}}});
  ASSERT_TRUE(r.w.grid.object_drag);
  EXPECT_EQ(int(dragged.platform.cursor), int(tk::CursorIcon::ResizeNwSe));
  r.w.frame({tk::PointerButtonEvent{from + Vec2{30, 20}, tk::PointerButton::Primary, false, {}}});
}

TEST(ObjectGestures, MovesStopAtTheSheetsEdgeAndSizesAt20) {
  Recorder r;
  r.edit([](model::Sheet& s) {
    model::Chart chart;
    chart.id = 8;
    chart.anchor = anchor_at({1, 1}, 0, 0, 120, 80);
    s.charts.push_back(chart);
    s.images.push_back(picture(9, anchor_at({6, 3}, 0, 2, 50, 30)));
  });
  const Rect chart = r.box(r.w.sheet().charts[0].anchor);
  // Starting 2 points inside the corner and ending 200 past the opposite one asks for a negative
  // size; 20 by 20 is sent instead.
  r.drag({chart.max.x - 2, chart.max.y - 2}, {{chart.min.x - 200, chart.min.y - 200}});
  json last = r.sent_of("object.move").back();
  EXPECT_EQ(last["width"], 20.0);
  EXPECT_EQ(last["height"], 20.0);
  // Emptied so that the next back() cannot pick up a command of the chart's drag.
  r.sent.clear();
  const Rect pic = r.box(r.w.sheet().images[0].anchor);
  // With its centre 1 point below the top of the cells, a picture 30 high would begin at -14. It
  // is held at the first row with an offset of 0.
  r.drag(pic.center(), {{pic.center().x, r.vp().origin.y + 1}});
  last = r.sent_of("object.move").back();
  // Dropping the one column letter leaves the row number, since the column is not what is being
  // tested.
  EXPECT_EQ(last["at"].get<std::string>().substr(1), "1");
  EXPECT_EQ(last["dy"], 0.0);
}

TEST(ObjectGestures, APressOnAnObjectKeepsTheCellsAMissClearsTheSelection) {
  Recorder r;
  r.edit([](model::Sheet& s) { s.images.push_back(picture(5, anchor_at({4, 4}, 0, 0, 80, 40))); });
  r.w.run("selection.set", {{"cell", "A1"}});
  r.click(r.box(r.w.sheet().images[0].anchor).center());
  EXPECT_EQ(r.w.grid.selected_object, 5u);
  // Selecting the object leaves A1 active; a press that fell through would have made the cell
  // under the picture active.
  EXPECT_EQ(r.w.doc().selection.active, (core::CellRef{0, 0}));
  EXPECT_TRUE(r.sent_of("object.move").empty()) << "a click moves nothing";
  // B2 is well away from the picture, so this press misses it: the object is let go and the cell
  // selection follows.
  r.w.frame(r.w.click_cell({1, 1}));
  EXPECT_FALSE(r.w.grid.selected_object);
  EXPECT_EQ(r.w.doc().selection.active, (core::CellRef{1, 1}));
}

TEST(ObjectGestures, DraggingASelectedShapesHandleSendsItsParameters) {
  Recorder r;
  model::Shape shape;
  shape.id = 6;
  shape.anchor = anchor_at({3, 2}, 0, 0, 100, 50);
  r.edit([&](model::Sheet& s) { s.shapes.push_back(shape); });
  r.w.grid.selected_object = 6;
  const Rect b = r.box(r.w.sheet().shapes[0].anchor);
  const Vec2 rotate{b.center().x, b.min.y - 22};
  // From above the centre to its right: a quarter turn clockwise.
  r.drag(rotate, {{b.center().x + 40, b.center().y}});
  auto moves = r.sent_of("object.move");
  ASSERT_FALSE(moves.empty());
  EXPECT_NEAR(moves.back()["rotation"].get<double>(), 90, 0.5);
  r.sent.clear();
  // An unselected shape is resized from near its corner in one gesture.
  r.w.grid.selected_object.reset();
  // With nothing selected, the same press both takes hold of the shape and resizes it. Moving 20
  // by 10 turns 100 by 50 into 120 by 60.
  r.drag({b.max.x - 3, b.max.y - 3}, {{b.max.x + 17, b.max.y + 7}});
  moves = r.sent_of("object.move");
  ASSERT_FALSE(moves.empty());
  EXPECT_NEAR(moves.back()["width"].get<double>(), 120, 0.01);
  EXPECT_NEAR(moves.back()["height"].get<double>(), 60, 0.01);
}

TEST(ObjectGestures, SlicerClicksToggleWithCtrlForManyAndClear) {
  Recorder r;
  r.w.set("B2", "Kind");
  r.w.set("B3", "pear");
  r.w.set("B4", "fig");
  r.edit([](model::Sheet& s) {
    model::Table t;
    t.name = "T";
    // Rows and columns count from 0, so this is B2:B4 with the header in B2, matching the cells
    // set above.
    t.range = core::RangeRef{{1, 1}, {3, 1}};
    t.header_row = true;
    t.columns.resize(1);
    t.columns[0].name = "Kind";
    s.tables.push_back(t);
    model::Slicer slicer;
    slicer.id = 3;
    slicer.table = "T";
    slicer.column = "Kind";
    slicer.anchor = anchor_at({6, 3}, 0, 0, 150, 120);
    s.slicers.push_back(slicer);
  });
  const Rect b = r.box(r.w.sheet().slicers[0].anchor);
  const chartview::SlicerLayout l = chartview::slicer_layout(b, r.vp().zoom, 2, 1);
  // The second button is expected to be fig and the first pear, which is the order of the cells B3
  // and B4, not the alphabetical one.
  r.click(l.items[1].center());
  tk::Modifiers ctrl;
  ctrl.ctrl = true;
  r.click(l.items[0].center(), ctrl);
  r.click(l.clear_button.center());
  EXPECT_EQ(r.w.grid.selected_object, 3u);
  // Three clicks give exactly three commands, so selecting the slicer with the first click sends
  // nothing extra and no click is taken for a move.
  ASSERT_EQ(r.sent.size(), 3u);
  EXPECT_EQ(r.sent[0], (std::pair<std::string, json>{"slicer.toggle",
                                                     {{"slicer", 3}, {"value", "fig"}, {"multi", false}}}));
  // Ctrl shows up as multi, which asks for the value to be toggled alongside the others instead of
  // replacing them.
  EXPECT_EQ(r.sent[1], (std::pair<std::string, json>{"slicer.toggle",
                                                     {{"slicer", 3}, {"value", "pear"}, {"multi", true}}}));
  EXPECT_EQ(r.sent[2], (std::pair<std::string, json>{"slicer.clear", {{"slicer", 3}}}));
}

TEST(ObjectGestures, PenStrokesAndTheEraser) {
  Recorder r;
  r.w.engine.ink_tool = "pen";
  const Vec2 a = r.w.grid.viewport->origin + Vec2{50, 40};
  // The press and two moves give at least three points, gathered over the frames and sent as a
  // single command when the button is released.
  r.drag(a, {a + Vec2{10, 0}, a + Vec2{20, 5}});
  auto strokes = r.sent_of("draw.stroke");
  ASSERT_EQ(strokes.size(), 1u);
  const json& points = strokes[0]["points"];
  ASSERT_GE(points.size(), 3u) << points.dump();
  // Points are relative to the top left of the cells and have the zoom divided out, so a stroke
  // has the same sheet size at any zoom.
  EXPECT_NEAR(points[0][0].get<double>(), 50 / r.vp().zoom, 0.01) << points.dump();
  EXPECT_NEAR(points[0][1].get<double>(), 40 / r.vp().zoom, 0.01);
  EXPECT_TRUE(r.w.grid.ink_points.empty());
  // A click of one frame draws nothing and leaves nothing for the next stroke.
  r.sent.clear();
  r.click(a);
  EXPECT_TRUE(r.sent_of("draw.stroke").empty());
  EXPECT_TRUE(r.w.grid.ink_points.empty());

  r.edit([](model::Sheet& s) {
    model::Shape rect;
    rect.id = 1;
    rect.anchor = anchor_at({10, 1}, 0, 0, 80, 40);
    model::Shape ink = rect;
    ink.id = 2;
    ink.kind = model::ShapeKind::Ink;
    ink.anchor.cell = {14, 1};
    // The stroke runs from corner to corner of its 80 by 40 box, so the centre clicked below, at
    // 40,20, lies on the line.
    ink.text = "0,0;80,40";
    s.shapes = {rect, ink};
  });
  r.w.engine.ink_tool = "eraser";
  r.sent.clear();
  // With the eraser active, a click on an ordinary shape must send nothing, neither a deletion nor
  // a move.
  r.click(r.box(r.w.sheet().shapes[0].anchor).center());
  EXPECT_TRUE(r.sent.empty()) << "a rectangle is not ink";
  r.click(r.box(r.w.sheet().shapes[1].anchor).center());
  ASSERT_EQ(r.sent.size(), 1u);
  EXPECT_EQ(r.sent[0], (std::pair<std::string, json>{"object.delete", {{"kind", "shape"}, {"id", 2}}}));
}

// While the pen is over the cells the drawn pointer carries the pen's colour
// (red in the lowest byte); over the headers it does not.
TEST(ObjectGestures, ThePenOverTheCellsColoursThePointer) {
  const tk::Id pen_id = tk::Id::make(kCursorPenId);
  for (bool over_cells : {true, false}) {
    Recorder r;
    r.w.engine.ink_tool = "pen";
    r.w.engine.ink_color = "#C00000";
    const Vec2 origin = r.w.grid.viewport->origin;
    // Five points above the origin is the column header, just outside the cells; there the value
    // has to be absent and not merely a different colour.
    r.w.frame({tk::PointerMovedEvent{over_cells ? origin + Vec2{50, 40} : origin - Vec2{0, 5}}});
    EXPECT_EQ(r.w.ctx.data_get_temp<uint32_t>(pen_id),
              over_cells ? std::optional<uint32_t>(0x0000C0u) : std::nullopt)
        << over_cells;
  }
}

TEST(ObjectGestures, InkPreviewColours) {
  const painter::PaintColor blue = ink_pen_color("", model::Theme{});
  EXPECT_EQ(blue, painter::PaintColor::from_rgb(0x1F, 0x5F, 0xC9));
  EXPECT_EQ(ink_pen_color("#FF0000", model::Theme{}), painter::PaintColor::from_rgb(0xFF, 0, 0));
  // At 8 the colour passes through unchanged; at 10 its alpha drops to 0x73, 115 of 255, or about
  // 45 percent, so the change to a see-through preview lies between the two.
  EXPECT_EQ(ink_preview_color(blue, 8), blue);
  EXPECT_EQ(ink_preview_color(blue, 10).a, 0x73);
}

TEST(ObjectGestures, DoubleClicksAskForTheFormatPanes) {
  struct Case {
    bool chart;
    model::ShapeKind kind;
    std::optional<std::string> pane;
  };
  // The kind is not used for the chart case. A text box is selected by the double click as well,
  // but asks for no pane.
  const Case cases[] = {{true, model::ShapeKind::Rectangle, "formatChart"},
                        {false, model::ShapeKind::Rectangle, "formatShape"},
                        {false, model::ShapeKind::TextBox, std::nullopt}};
  for (const Case& c : cases) {
    Recorder r;
    const model::Anchor a = anchor_at({3, 2}, 0, 0, 120, 70);
    r.edit([&](model::Sheet& s) {
      if (c.chart) {
        model::Chart chart;
        chart.id = 1;
        chart.anchor = a;
        s.charts.push_back(chart);
      } else {
        model::Shape shape;
        shape.id = 1;
        shape.kind = c.kind;
        shape.anchor = a;
        s.shapes.push_back(shape);
      }
    });
    const Vec2 at = r.box(a).center();
    const tk::PointerButtonEvent down{at, tk::PointerButton::Primary, true, {}},
        up{at, tk::PointerButton::Primary, false, {}};
    // The two clicks come in separate frames, with press and release together in each.
    r.w.frame({tk::PointerMovedEvent{at}, down, up});
    r.w.frame({down, up});
    r.w.frame();
    EXPECT_EQ(r.w.grid.selected_object, 1u);
    EXPECT_EQ(r.w.grid.task_pane, c.pane);
  }
}

// On a busy machine a double click's four events split over frames in any
// way; a press held at a frame's end begins a move that the release ends,
// and the double click still opens the pane.
TEST(ObjectGestures, ADoubleClickOpensThePaneHoweverItsEventsAreFramed) {
  // How many of the press, release, press, release each frame takes.
  const std::vector<std::vector<int>> framings = {{2, 2}, {4}, {1, 3}, {3, 1}, {1, 1, 1, 1}, {1, 2, 1}};
  for (const std::vector<int>& framing : framings) {
    Recorder r;
    const model::Anchor a = anchor_at({3, 2}, 0, 0, 120, 70);
    r.edit([&](model::Sheet& s) {
      model::Chart chart;
      chart.id = 1;
      chart.anchor = a;
      s.charts.push_back(chart);
    });
    const Vec2 at = r.box(a).center();
    r.w.frame({tk::PointerMovedEvent{at}});
    int sent = 0;
    std::string named;
    for (int n : framing) {
      std::vector<tk::Event> events;
      // The counter runs on across frames, so even numbers are presses and odd ones releases
      // wherever the frames are cut: 0 and 2 press, 1 and 3 release.
      for (int i = 0; i < n; ++i, ++sent)
        events.push_back(tk::PointerButtonEvent{at, tk::PointerButton::Primary, sent % 2 == 0, {}});
      r.w.frame(std::move(events));
      named += std::to_string(n);
    }
    r.w.frame();
    EXPECT_EQ(r.w.grid.selected_object, 1u) << named;
    EXPECT_EQ(r.w.grid.task_pane, std::optional<std::string>("formatChart")) << "frames of " << named;
    // A move begun by a held press must not outlive the last release, or later pointer movement
    // would drag the chart.
    EXPECT_FALSE(r.w.grid.object_drag) << named;
  }
}

}  // namespace
}  // namespace ui::grid

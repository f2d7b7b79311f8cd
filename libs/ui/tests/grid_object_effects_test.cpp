// Gestures on floating objects, slicers, ink and the filter drop-down run
// against the real engine: what the grid sends changes the workbook, a drag
// leaves one undo entry, and undo puts things back.

#include <gtest/gtest.h>

#include "grid_test_support.h"
#include "model/chart.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "model/table.h"
#include "ui/chartview/object_hits.h"
#include "ui/grid/decorations.h"
#include "ui/grid/object_handles.h"
#include "ui/grid/popup_bodies.h"

namespace ui::grid {
namespace {

namespace effects {

using nlohmann::json;
using testing::GridWindow;

// The offsets of 3 and 2 inside the cell are deliberately not zero in effect: a position check
// also catches code that loses them.
model::Anchor anchor(core::CellRef cell, float w, float h) {
  model::Anchor a;
  a.cell = cell;
  a.dx = 3;
  a.dy = 2;
  a.width = w;
  a.height = h;
  return a;
}

// The window with objects laid straight into its workbook.
void add_objects(GridWindow& w, const std::function<void(model::Sheet&)>& change) {
  // The change goes into a copy that then replaces the document's workbook, so whoever still holds
  // the old one sees it unaltered. No command runs, hence no undo entry is made here.
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  change(model::make_sheet_mut(book->sheets[0]));
  w.doc().workbook = book;
  // Raising the version marks the content as changed, and the frame that follows lays the new
  // objects out before a test asks for their boxes.
  ++w.doc().version;
  w.frame();
}

// A press, one frame per point moved to, and the release at the last point.
void drag(GridWindow& w, Vec2 from, const std::vector<Vec2>& to, tk::Modifiers m = {}) {
  // Press, moves and release are spread over separate frames so that the grid sees a drag in
  // progress. The last empty frame lets the effects of the release be drawn.
  w.frame({tk::PointerMovedEvent{from}, tk::PointerButtonEvent{from, tk::PointerButton::Primary, true, m}});
  for (Vec2 q : to) w.frame({tk::PointerMovedEvent{q}});
  // Without any points to move to, the release happens where the press was.
  const Vec2 end = to.empty() ? from : to.back();
  w.frame({tk::PointerButtonEvent{end, tk::PointerButton::Primary, false, m}});
  w.frame();
}

void click(GridWindow& w, Vec2 at, tk::Modifiers m = {}) {
  // Press and release share one frame, so no frame ends with the button held and no drag gets
  // going.
  w.frame({tk::PointerMovedEvent{at}, tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, m},
           tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, m}});
  w.frame();
}

// Needs a frame to have been drawn, since the viewport is dereferenced. The box is a snapshot:
// after a move or resize it still describes the old place.
Rect box_of(GridWindow& w, const model::Anchor& a) { return object_screen_box(*w.grid.viewport, a); }

}  // namespace effects

TEST(ObjectEffects, DraggingAPictureMovesItWithOneUndoEntry) {
  effects::GridWindow w;
  effects::add_objects(w, [](model::Sheet& s) {
    model::Image i;
    i.id = 7;
    i.anchor = effects::anchor({3, 2}, 100, 60);
    s.images.push_back(i);
  });
  // Taken as a copy, because the drag changes the sheet and the old values are needed after the
  // undo.
  const model::Anchor before = w.sheet().images[0].anchor;
  const Vec2 c = effects::box_of(w, before).center();
  const size_t undo = w.doc().undo.size();
  effects::drag(w, c, {{c.x + 20, c.y + 10}, {c.x + 50, c.y + 25}, {c.x + 80, c.y + 40}});
  const model::Sheet& sheet = w.sheet();
  ASSERT_EQ(sheet.images.size(), 1u);
  const model::Anchor& after = sheet.images[0].anchor;
  // The drag can carry the picture into another cell, so cell and offset are turned into a
  // distance from the sheet's edge before comparing. The expected 80 and 40 are the last point
  // minus the press; the points between must not add to them.
  EXPECT_NEAR(model::column_left(sheet, after.cell.col) + after.dx,
              model::column_left(sheet, before.cell.col) + before.dx + 80, 0.01);
  EXPECT_NEAR(model::row_top(sheet, after.cell.row) + after.dy, model::row_top(sheet, before.cell.row) + before.dy + 40,
              0.01);
  EXPECT_EQ(w.doc().undo.size(), undo + 1) << "the whole drag is one step";
  w.run("edit.undo", nlohmann::json::object());
  EXPECT_EQ(w.sheet().images[0].anchor.cell, before.cell);
  EXPECT_EQ(w.sheet().images[0].anchor.dx, before.dx);
}

TEST(ObjectEffects, AChartResizedByItsCornerStopsAt20Points) {
  effects::GridWindow w;
  effects::add_objects(w, [](model::Sheet& s) {
    model::Chart c;
    c.id = 3;
    c.anchor = effects::anchor({1, 1}, 200, 120);
    s.charts.push_back(c);
  });
  const Rect b = effects::box_of(w, w.sheet().charts[0].anchor);
  // The press is 3 points inside the corner and the pointer travels 40 by 20, so 200 by 120
  // becomes 240 by 140. The gap of 3 must not enter the size.
  effects::drag(w, {b.max.x - 3, b.max.y - 3}, {{b.max.x + 37, b.max.y + 17}});
  EXPECT_NEAR(w.sheet().charts[0].anchor.width, 240, 0.01);
  EXPECT_NEAR(w.sheet().charts[0].anchor.height, 140, 0.01);
  // The corner now lies 40 by 20 beyond the old box, so this press is again 3 points inside it.
  // Ending 100 points past the top left corner would make the size negative, and 20 is the floor
  // for both sides.
  effects::drag(w, {b.max.x + 37, b.max.y + 17}, {{b.min.x - 100, b.min.y - 100}});
  EXPECT_EQ(w.sheet().charts[0].anchor.width, 20);
  EXPECT_EQ(w.sheet().charts[0].anchor.height, 20);
}

TEST(ObjectEffects, RotatingASelectedShapeWithShiftSnapsItsRotation) {
  effects::GridWindow w;
  effects::add_objects(w, [](model::Sheet& s) {
    model::Shape shape;
    shape.id = 5;
    shape.kind = model::ShapeKind::Rectangle;
    shape.anchor = effects::anchor({4, 2}, 120, 80);
    s.shapes.push_back(shape);
  });
  const Rect b = effects::box_of(w, w.sheet().shapes[0].anchor);
  // The rotation handle, 22 points above the box, belongs to a selected shape, so the click has to
  // come first.
  effects::click(w, b.center());
  ASSERT_EQ(w.grid.selected_object, 5u);
  const Vec2 handle{b.center().x, b.min.y - 22};
  tk::Modifiers shift;
  shift.shift = true;
  // About 37 degrees clockwise around the centre.
  const Vec2 c = b.center();
  const float r = c.y - handle.y;
  // Pointer moves carry no modifiers of their own, so Shift must also be held on the window for
  // the frames between press and release.
  w.held = shift;
  // The factors 0.6 and 0.8 keep the pointer at distance r from the centre. The angle is 36.9
  // degrees, just under 37.5, the midpoint between 30 and 45, so it snaps down.
  effects::drag(w, handle, {{c.x + r * 0.6f, c.y - r * 0.8f}}, shift);
  EXPECT_FLOAT_EQ(w.sheet().shapes[0].format.rotation, 30) << "37 degrees snaps to the nearest 15";

}

TEST(ObjectEffects, BackspaceDeletesTheSelectedPictureAndLeavesTheCells) {
  effects::GridWindow w;
  w.set("C5", "kept");
  effects::add_objects(w, [](model::Sheet& s) {
    model::Image i;
    i.id = 9;
    i.anchor = effects::anchor({3, 2}, 100, 60);
    s.images.push_back(i);
  });
  // The picture lies over C5. Backspace with an object selected must act on the object and not on
  // cells, which the text kept in C5 checks.
  effects::click(w, effects::box_of(w, w.sheet().images[0].anchor).center());
  ASSERT_EQ(w.grid.selected_object, 9u);
  w.frame({testing::key(tk::Key::Backspace)});
  w.frame();
  EXPECT_TRUE(w.sheet().images.empty());
  EXPECT_FALSE(w.grid.selected_object);
  EXPECT_EQ(model::cell_value(w.sheet(), 4, 2).as_text(), "kept");
}

TEST(ObjectEffects, APenStrokeBecomesInkAndTheEraserRemovesIt) {
  effects::GridWindow w;
  w.run("draw.pen", {{"color", "#C00000"}, {"width", 3}});
  w.frame();
  const Vec2 o = w.grid.viewport->origin;
  effects::drag(w, o + Vec2{100, 100}, {o + Vec2{140, 110}, o + Vec2{180, 130}, o + Vec2{220, 160}});
  ASSERT_EQ(w.sheet().shapes.size(), 1u);
  const model::Shape& ink = w.sheet().shapes[0];
  EXPECT_EQ(ink.kind, model::ShapeKind::Ink);
  // The points gathered during the stroke are dropped once it is ink; otherwise the next stroke
  // would begin with them.
  EXPECT_TRUE(w.grid.ink_points.empty());
  EXPECT_EQ(ink.line, model::Color::from_rgb(0xC00000));
  w.run("draw.eraser", nlohmann::json::object());
  effects::drag(w, o + Vec2{300, 300}, {o + Vec2{310, 300}});
  EXPECT_EQ(w.sheet().shapes.size(), 1u) << "the eraser misses";
  // The press lands on the stroke: it is erased, not picked up and moved.
  effects::drag(w, o + Vec2{138, 108}, {o + Vec2{141, 110}, o + Vec2{142, 111}});
  EXPECT_TRUE(w.sheet().shapes.empty());
}

TEST(ObjectEffects, SlicerButtonsFilterTheTableAndClearIt) {
  effects::GridWindow w;
  const char* rows[][2] = {{"Region", "Qty"}, {"East", "3"}, {"West", "5"}, {"East", "7"}, {"North", "2"}};
  for (int r = 0; r < 5; ++r) {
    w.set("A" + std::to_string(r + 1), rows[r][0]);
    w.set("B" + std::to_string(r + 1), rows[r][1]);
  }
  w.run("insert.table", {{"range", "A1:B5"}, {"name", "Sales"}});
  w.run("insert.slicer", {{"at", "D2"}, {"column", "Region"}});
  w.frame();
  w.frame();
  ASSERT_EQ(w.sheet().slicers.size(), 1u);
  const model::Slicer& slicer = w.sheet().slicers[0];
  const Rect b = effects::box_of(w, slicer.anchor);
  // Items are sorted: East, North, West; the first sits under the header.
  const float z = w.grid.viewport->zoom;
  // East is the first button. Its middle is 43 units below the slicer's top: a header of 26, a gap
  // of 6 and half a button, 11, all scaled by the zoom.
  effects::click(w, {b.min.x + 20 * z, b.min.y + (26 + 6 + 11) * z});
  EXPECT_EQ(w.grid.selected_object, slicer.id);
  ASSERT_TRUE(w.sheet().slicers[0].selected);
  EXPECT_EQ(*w.sheet().slicers[0].selected, std::vector<std::string>{"East"});
  EXPECT_TRUE(model::is_row_hidden(w.sheet(), 2)) << "West is filtered out";
  EXPECT_FALSE(model::is_row_hidden(w.sheet(), 1));
  const float pad = 6 * z;
  // The clear button sits at the right end of the header: 13 is half the header's height, and the
  // click lands 6 + 8 units in from the edge.
  effects::click(w, {b.max.x - pad - 8 * z, b.min.y + 13 * z});
  // Clearing leaves no selection at all, which differs from a selection holding an empty list.
  EXPECT_FALSE(w.sheet().slicers[0].selected);
  EXPECT_FALSE(model::is_row_hidden(w.sheet(), 2));
}

TEST(ObjectEffects, TheFilterDropDownAppliesTicksAndSorts) {
  effects::GridWindow w;
  const char* cities[] = {"City", "south", "north", "east", "north"};
  for (int r = 0; r < 5; ++r) w.set("A" + std::to_string(r + 1), cities[r]);
  w.run("selection.set", {{"cell", "A1"}});
  w.run("data.filter", nlohmann::json::object());
  w.frame();
  ASSERT_TRUE(w.sheet().autofilter);
  auto open = [&] {
    effects::click(w, filter_button_rect(*w.grid.viewport, w.sheet(), 0, 0).center());
    EXPECT_TRUE(w.grid.popups.filter);
  };
  auto button = [&](size_t which) {
    // The popup leaves the ids of its four buttons in temporary data, and the ids lead to the
    // drawn rectangles. The previous frame's widgets are searched too, in case the latest frame
    // has not registered the button.
    auto ids = w.ctx.data().get_temp<std::vector<tk::Id>>(filter_buttons_id(0));
    EXPECT_TRUE(ids && ids->size() == 4);
    for (const auto* list : {&w.ctx.frame_widgets(), &w.ctx.prev_widgets()})
      for (const tk::WidgetRect& r : *list)
        if (r.id == (*ids)[which]) return r.rect.center();
    ADD_FAILURE() << "button not drawn";
    return Vec2{};
  };
  open();
  // The list state exists after the popup has been opened, so this lookup has to follow open().
  auto list = w.ctx.data().get_temp<std::shared_ptr<FilterListState>>(filter_list_id(0));
  ASSERT_TRUE(list && *list);
  // Ticks are set straight in the state shared with the popup; rows are hidden when Apply is
  // clicked. Row indices start at 0 with the header, so south is row 1, north rows 2 and 4, and
  // east row 3.
  for (datatools::FilterItem& item : (*list)->items) item.checked = item.text == "north";
  effects::click(w, button(3));  // Apply
  EXPECT_FALSE(w.grid.popups.filter);
  EXPECT_TRUE(model::is_row_hidden(w.sheet(), 1));
  EXPECT_FALSE(model::is_row_hidden(w.sheet(), 2));
  EXPECT_TRUE(model::is_row_hidden(w.sheet(), 3));
  open();
  effects::click(w, button(2));  // Clear Filter
  for (uint32_t r = 1; r <= 4; ++r) EXPECT_FALSE(model::is_row_hidden(w.sheet(), r)) << r;
  open();
  effects::click(w, button(0));  // Sort Ascending
  std::vector<std::string> sorted;
  // Reading starts at row 1 because the header in row 0 takes no part in the sort.
  for (uint32_t r = 1; r <= 4; ++r) sorted.emplace_back(model::cell_value(w.sheet(), r, 0).as_text());
  EXPECT_EQ(sorted, (std::vector<std::string>{"east", "north", "north", "south"}));
}

}  // namespace
}  // namespace ui::grid

// The grid's operations on a selected floating object: handles of rotated,
// flipped shapes and lines, the "object.move" parameters of rotating,
// resizing and line-end drags, placing, and deleting with Backspace/Delete.

#include <gtest/gtest.h>

#include <cmath>

#include "grid_test_support.h"
#include "model/chart.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "model/table.h"
#include "ui/chartview/shape_handles.h"
#include "ui/grid/object_handles.h"

namespace ui::grid {
namespace {

using chartview::ShapeHandleKind;
using nlohmann::json;
using testing::GridWindow;

// Builds shapes on a test sheet and checks what the grid computes for them, from handle positions
// to the JSON of a command. The drag tests put shapes into the workbook, draw one frame to get a
// viewport, start a drag with begin_shape_drag and turn a pointer position into parameters with
// shape_drag_params. Those parameters are only compared, not applied, so the sheet keeps its
// starting shape. The delete tests instead send real key events through a frame and watch a
// replaced dispatch function. Expected positions are either screen points or sheet units, and the
// two must not be mixed.
model::Shape shape_at(uint32_t id, model::ShapeKind kind, core::CellRef cell, float dx, float dy, float w,
                      float h) {
  model::Shape s;
  s.id = id;
  s.kind = kind;
  s.anchor.cell = cell;
  s.anchor.dx = dx;
  s.anchor.dy = dy;
  s.anchor.width = w;
  s.anchor.height = h;
  return s;
}

// Changes a copy of the workbook and then swaps the pointer, so a holder of the old workbook
// pointer keeps the old book. No command runs here, so callers can set up states without going
// through dispatch. The version goes up with each swap to mark the document as changed. The book
// needs at least one sheet.
void edit_shape_sheet(GridWindow& w, const std::function<void(model::Sheet&)>& change) {
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  change(model::make_sheet_mut(book->sheets[0]));
  w.doc().workbook = book;
  ++w.doc().version;
}

// Expected points are offsets from the centre, flipped first and then turned clockwise with y
// growing downwards, so a quarter turn maps (x, y) to (-y, x). The resize corner (50, 25) becomes
// (-25, 50), which lands on (125, 175). The rotate handle sits 22 above the top edge, offset (0,
// -47), and becomes (47, 0), which is (197, 125). Flips move the resize corner but leave the
// rotate handle above the shape.
TEST(ShapeHandles, FollowRotationAndFlips) {
  const Rect box{{100, 100}, {200, 150}};  // centre (150, 125), half size (50, 25)
  struct Case {
    const char* name;
    model::ShapeKind kind;
    float rotation;
    bool flip_h, flip_v;
    std::vector<std::pair<ShapeHandleKind, Vec2>> expected;
  };
  using K = ShapeHandleKind;
  const Case cases[] = {
      {"plain",
       model::ShapeKind::Rectangle,
       0,
       false,
       false,
       {{K::Resize, {200, 150}}, {K::Rotate, {150, 78}}}},
      {"quarter turn",
       model::ShapeKind::Ellipse,
       90,
       false,
       false,
       {{K::Resize, {125, 175}}, {K::Rotate, {197, 125}}}},
      {"flipped across",
       model::ShapeKind::Rectangle,
       0,
       true,
       false,
       {{K::Resize, {100, 150}}, {K::Rotate, {150, 78}}}},
      {"flipped both",
       model::ShapeKind::Triangle,
       0,
       true,
       true,
       {{K::Resize, {100, 100}}, {K::Rotate, {150, 78}}}},
      {"line",
       model::ShapeKind::Line,
       0,
       false,
       false,
       {{K::LineStart, {100, 100}}, {K::LineEnd, {200, 150}}}},
      {"arrow flipped",
       model::ShapeKind::Arrow,
       0,
       true,
       false,
       {{K::LineStart, {200, 100}}, {K::LineEnd, {100, 150}}}},
      {"half turn line",
       model::ShapeKind::Line,
       180,
       false,
       false,
       {{K::LineStart, {200, 150}}, {K::LineEnd, {100, 100}}}},
  };
  for (const Case& c : cases) {
    model::Shape s = shape_at(1, c.kind, {0, 0}, 0, 0, 100, 50);
    s.format.rotation = c.rotation;
    s.format.flip_h = c.flip_h;
    s.format.flip_v = c.flip_v;
    auto handles = chartview::shape_outline_points(s, box);
    // Must stop the test on a mismatch, because the loop indexes the expected list by the handles'
    // count. The order is checked too: later tests take handles[0] as the resize handle or line
    // start, and handles[1] as the line end.
    ASSERT_EQ(handles.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < handles.size(); ++i) {
      EXPECT_EQ(handles[i].kind, c.expected[i].first) << c.name;
      EXPECT_NEAR(handles[i].at.x, c.expected[i].second.x, 0.01f) << c.name << " " << i;
      EXPECT_NEAR(handles[i].at.y, c.expected[i].second.y, 0.01f) << c.name << " " << i;
    }
  }
}

// A window holding the given shapes, with the viewport copied after the first frame. The copy does
// not follow later scrolling or redrawing, so tests use it for the layout of that one frame.
struct ShapeSheet {
  GridWindow w;
  GridViewport vp;
  explicit ShapeSheet(std::vector<model::Shape> shapes) {
    edit_shape_sheet(w, [&](model::Sheet& s) { s.shapes = std::move(shapes); });
    // The frame has to come after the shapes are in and before the viewport is read, since drawing
    // is what fills the viewport dereferenced below.
    w.frame();
    vp = *w.grid.viewport;
  }
  const model::Sheet& sheet() { return w.sheet(); }
  // The id must belong to a shape on the sheet, because the lookup result is dereferenced
  // unchecked.
  Rect box(uint32_t id) { return object_screen_box(vp, find_shape(sheet(), id)->anchor); }
  // The top-left in sheet units that placing parameters describe.
  std::pair<double, double> top_left(const json& p) {
    // Adding the cell's own position to the offset gives one absolute point, so tests can compare
    // places without knowing which cell the parameters chose as anchor.
    auto cell = core::parse_cell_ref(p["at"].get<std::string>());
    return {model::column_left(sheet(), cell->col) + p["dx"].get<double>(),
            model::row_top(sheet(), cell->row) + p["dy"].get<double>()};
  }
};

TEST(ShapeHandles, FoundUnderThePointerOnlyForTheSelectedShape) {
  ShapeSheet s({shape_at(7, model::ShapeKind::Rectangle, {1, 1}, 10, 5, 100, 50)});
  const Rect box = s.box(7);
  // The corner itself hits, and so does a point 6 to its right, while 8 misses; the pair brackets
  // the reach of a handle.
  EXPECT_EQ(shape_handle_at(s.vp, s.sheet().shapes[0], box.max, 7), ShapeHandleKind::Resize);
  EXPECT_EQ(shape_handle_at(s.vp, s.sheet().shapes[0], {box.max.x + 6, box.max.y}, 7),
            ShapeHandleKind::Resize);
  EXPECT_FALSE(shape_handle_at(s.vp, s.sheet().shapes[0], {box.max.x + 8, box.max.y}, 7));
  EXPECT_EQ(shape_handle_at(s.vp, s.sheet().shapes[0], {box.center().x, box.min.y - 22}, 7),
            ShapeHandleKind::Rotate);
  // The same point that hit above finds nothing while no object is selected, so the selection
  // decides and not the geometry alone.
  EXPECT_FALSE(selected_shape_handle_at(s.w.grid, s.vp, s.sheet(), box.max));
  s.w.grid.selected_object = 7;
  auto found = selected_shape_handle_at(s.w.grid, s.vp, s.sheet(), box.max);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first, ShapeHandleKind::Resize);
  EXPECT_EQ(found->second, 7u);
  // Outside the cell area nothing is a handle.
  EXPECT_FALSE(selected_shape_handle_at(s.w.grid, s.vp, s.sheet(), {s.vp.origin.x - 5, box.max.y}));
  // An id that no shape has yields no drag instead of one with an empty shape.
  EXPECT_FALSE(begin_shape_drag(s.vp, s.sheet(), 99, ShapeHandleKind::Resize, box.max));
}

// The result is the starting rotation plus the angle the pointer travelled about the centre,
// wrapped into 0 up to but not including 360: 350 + 20 gives 10, and 10 - 30 gives 340. Snapping
// goes to the nearest 15 degrees, so 37 becomes 30 and 38 becomes 45. Halves go away from zero:
// 7.5 gives 15, and -7.5 gives -15, which wraps to 345.
TEST(ShapeDrags, RotationSnapsAndStaysWithinATurn) {
  struct Case {
    float start_rotation;
    double degrees;  // where the pointer goes, measured from where it started
    bool snap;
    double expected;
  };
  const Case cases[] = {
      {0, 90, false, 90},    {0, 37, true, 30},    {0, 38, true, 45},  {350, 20, false, 10},
      {10, -30, false, 340}, {0, -7.5, true, 345}, {0, 7.5, true, 15},
  };
  for (const Case& c : cases) {
    model::Shape shape = shape_at(3, model::ShapeKind::Rectangle, {2, 2}, 0, 0, 80, 80);
    shape.format.rotation = c.start_rotation;
    ShapeSheet s({shape});
    const Vec2 centre = s.box(3).center();
    // Starting straight right of the centre makes the pointer's first angle 0, so the case's
    // degrees are also its final angle. The point is not on the drawn handle, which shows that
    // only the turn since the press counts.
    const Vec2 start{centre.x + 60, centre.y};
    auto drag = begin_shape_drag(s.vp, s.sheet(), 3, ShapeHandleKind::Rotate, start);
    ASSERT_TRUE(drag);
    const double a = c.degrees * M_PI / 180;
    const Vec2 to{centre.x + float(60 * std::cos(a)), centre.y + float(60 * std::sin(a))};
    auto p = shape_drag_params(*drag, s.vp, s.sheet(), to, c.snap);
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)["kind"], "shape");
    EXPECT_EQ((*p)["id"], 3);
    EXPECT_NEAR((*p)["rotation"].get<double>(), c.expected, 0.01) << c.start_rotation << " + " << c.degrees;
    EXPECT_GE((*p)["rotation"].get<double>(), 0);
    EXPECT_LT((*p)["rotation"].get<double>(), 360);
  }
}

// The pointer's move is split along the shape's turned axes. At 90 degrees the shape's down points
// to screen left, so moving 10 right takes 10 off the height, 50 to 40. Neither side goes below
// 20, however far the pointer passes the fixed corner.
TEST(ShapeDrags, ResizeFollowsTheShapesOwnAxesAndKeepsTheFixedCorner) {
  struct Case {
    float rotation;
    bool flip_h;
    Vec2 move;
    double width, height;
  };
  const Case cases[] = {
      {0, false, {30, 10}, 130, 60},    {90, false, {10, 0}, 100, 40},  // screen right is the shape's up
      {90, false, {0, 10}, 110, 50},                                    // screen down is the shape's right
      {0, true, {30, 0}, 70, 50},                                       // flipped: the handle is on the left
      {0, false, {-500, -500}, 20, 20},                                 // past the fixed corner
  };
  for (const Case& c : cases) {
    model::Shape shape = shape_at(4, model::ShapeKind::Rectangle, {3, 2}, 10, 5, 100, 50);
    shape.format.rotation = c.rotation;
    shape.format.flip_h = c.flip_h;
    ShapeSheet s({shape});
    const auto handles = chartview::shape_outline_points(s.sheet().shapes[0], s.box(4));
    // Pressing exactly on the handle leaves no gap between pointer and corner, so the case's move
    // is the whole change in size.
    const Vec2 handle = handles[0].at;
    auto drag = begin_shape_drag(s.vp, s.sheet(), 4, ShapeHandleKind::Resize, handle);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->start_shape, s.sheet().shapes[0]);
    auto p = shape_drag_params(*drag, s.vp, s.sheet(), {handle.x + c.move.x, handle.y + c.move.y}, false);
    ASSERT_TRUE(p);
    EXPECT_NEAR((*p)["width"].get<double>(), c.width, 0.01) << c.rotation;
    EXPECT_NEAR((*p)["height"].get<double>(), c.height, 0.01) << c.rotation;
    // The corner opposite the handle stays where it was.
    auto [x, y] = s.top_left(*p);
    const double sx = c.flip_h ? -1 : 1;
    // The parameters describe the unturned box, so its top-left may move even though the visible
    // corner does not. For the quarter turn growing to 110 by 50, the box's top-left shifts by
    // (-5, 5). The fixed corner is therefore rebuilt: half the size from the centre, mirrored when
    // flipped, turned, then added to the new centre.
    const Vec2 r = chartview::rotate_clockwise({float(-c.width / 2 * sx), float(-c.height / 2)}, c.rotation);
    EXPECT_NEAR(x + c.width / 2 + r.x, drag->fixed_x, 0.01) << c.rotation;
    EXPECT_NEAR(y + c.height / 2 + r.y, drag->fixed_y, 0.01) << c.rotation;
  }
}

TEST(ShapeDrags, LineEndsFlipAndSnapToEighthTurns) {
  // The anchor at C5 leaves sheet to the left and above, which the cases ending 50 left of and 30
  // above the start need.
  ShapeSheet s({shape_at(5, model::ShapeKind::Line, {4, 2}, 0, 0, 100, 40)});
  const auto handles = chartview::shape_outline_points(s.sheet().shapes[0], s.box(5));
  const Vec2 start = handles[0].at, end = handles[1].at;
  auto drag = begin_shape_drag(s.vp, s.sheet(), 5, ShapeHandleKind::LineEnd, end);
  ASSERT_TRUE(drag);
  struct Case {
    Vec2 to;
    bool snap;
    bool flip_h, flip_v;
  };
  const Case cases[] = {
      {{start.x + 50, start.y + 30}, false, false, false},
      {{start.x - 50, start.y + 30}, false, true, false},
      {{start.x + 50, start.y - 30}, false, false, true},
      {{start.x - 50, start.y - 30}, false, true, true},
  };
  // One drag serves all the cases, so each result must follow from the pointer alone and not from
  // an earlier call.
  for (const Case& c : cases) {
    auto p = shape_drag_params(*drag, s.vp, s.sheet(), c.to, c.snap);
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)["flipH"], c.flip_h) << c.to.x << "," << c.to.y;
    EXPECT_EQ((*p)["flipV"], c.flip_v) << c.to.x << "," << c.to.y;
    // A line's direction is carried by the two flips, so its rotation stays 0 whichever way it
    // points.
    EXPECT_EQ((*p)["rotation"], 0);
    EXPECT_NEAR((*p)["width"].get<double>(), 50, 0.01);
    EXPECT_NEAR((*p)["height"].get<double>(), 30, 0.01);
    auto [x, y] = s.top_left(*p);
    // The box's corner is the smaller coordinate of the two ends. Ending 50 left and 30 below the
    // start puts it at fixed_x - 50 and fixed_y.
    EXPECT_NEAR(x, std::min(drag->fixed_x, drag->fixed_x + (c.to.x - start.x)), 0.01);
    EXPECT_NEAR(y, std::min(drag->fixed_y, drag->fixed_y + (c.to.y - start.y)), 0.01);
  }
  // With Shift a 60 by 10 drag becomes horizontal, the same length.
  auto snapped = shape_drag_params(*drag, s.vp, s.sheet(), {start.x + 60, start.y + 10}, true);
  ASSERT_TRUE(snapped);
  // The angle is about 9.5 degrees, nearest to 0, and the full length of about 60.8 becomes the
  // width.
  EXPECT_NEAR((*snapped)["width"].get<double>(), std::hypot(60, 10), 0.01);
  EXPECT_NEAR((*snapped)["height"].get<double>(), 0, 0.01);
  // 40 by 50 snaps to the diagonal.
  snapped = shape_drag_params(*drag, s.vp, s.sheet(), {start.x + 40, start.y + 50}, true);
  ASSERT_TRUE(snapped);
  // The angle is about 51.3 degrees, nearest to 45. The length of about 64.03 is kept, so each
  // side is that over the square root of two, about 45.28.
  const double side = std::hypot(40, 50) / std::sqrt(2.0);
  EXPECT_NEAR((*snapped)["width"].get<double>(), side, 0.01);
  EXPECT_NEAR((*snapped)["height"].get<double>(), side, 0.01);
  // Dragging the start keeps the end fixed.
  auto from_start = begin_shape_drag(s.vp, s.sheet(), 5, ShapeHandleKind::LineStart, start);
  ASSERT_TRUE(from_start);
  auto p = shape_drag_params(*from_start, s.vp, s.sheet(), {end.x + 20, end.y}, false);
  ASSERT_TRUE(p);
  // The start now lies 20 to the right of the fixed end, so the line runs leftwards and counts as
  // flipped.
  EXPECT_EQ((*p)["flipH"], true);
  EXPECT_NEAR((*p)["width"].get<double>(), 20, 0.01);
}

TEST(ShapePlacing, ClampsToTheSheetAndWritesNullForNonFiniteNumbers) {
  GridWindow w;
  const model::Sheet& sheet = w.sheet();
  json p = shape_place_params(sheet, 9, -40, -3, 50, 20);
  EXPECT_EQ(p["at"], "A1");
  EXPECT_EQ(p["dx"], 0.0);
  EXPECT_EQ(p["dy"], 0.0);
  // Positions come from the sheet's own column and row edges, so the test does not depend on
  // default cell sizes. Column 2 and row 3 count from zero, hence C4.
  p = shape_place_params(sheet, 9, model::column_left(sheet, 2) + 5, model::row_top(sheet, 3) + 2, NAN,
                         INFINITY);
  EXPECT_EQ(p["at"], "C4");
  EXPECT_NEAR(p["dx"].get<double>(), 5, 1e-9);
  EXPECT_NEAR(p["dy"].get<double>(), 2, 1e-9);
  // A json number built from NaN stays a number in memory and turns into null only when written
  // out, so this holds only if shape_place_params stores null itself.
  EXPECT_TRUE(p["width"].is_null());
  EXPECT_TRUE(p["height"].is_null());
  p = shape_place_params(sheet, 9, 1e12, 1e12, 1, 1);
  EXPECT_EQ(p["at"], "XFD1048576");
}

TEST(ObjectDelete, BackspaceAndDeleteRemoveTheSelectedObjectNotTheCells) {
  struct Case {
    const char* kind;  // of the selected object; nullptr for a slicer
    tk::Key key;
  };
  const Case cases[] = {{"chart", tk::Key::Backspace},
                        {"image", tk::Key::Delete},
                        {"shape", tk::Key::Backspace},
                        {nullptr, tk::Key::Delete}};
  for (const Case& c : cases) {
    GridWindow w;
    std::vector<std::pair<std::string, json>> sent;
    // Records each command and reports success without touching the sheet. The set call below does
    // not pass through here, or the single-entry check would fail.
    w.dispatch = [&](std::string_view id, const json& params) -> core::Result<json> {
      sent.emplace_back(std::string(id), params);
      return json::object();
    };
    w.set("A1", "keep");
    // One object of each kind shares the sheet under its own id, so the selected id alone has to
    // lead to the right kind and command.
    edit_shape_sheet(w, [](model::Sheet& s) {
      s.charts.emplace_back().id = 11;
      s.images.emplace_back().id = 12;
      s.shapes.push_back(shape_at(13, model::ShapeKind::Ellipse, {5, 5}, 0, 0, 40, 40));
      s.slicers.emplace_back().id = 14;
    });
    const std::string kind = c.kind ? c.kind : "slicer";
    const uint32_t id = kind == "chart" ? 11 : kind == "image" ? 12 : kind == "shape" ? 13 : 14;
    w.grid.selected_object = id;
    w.frame({testing::key(c.key)});
    // A slicer goes by its own command; no key clears the cells behind.
    ASSERT_EQ(sent.size(), 1u) << kind;
    EXPECT_EQ(sent[0].first, c.kind ? "object.delete" : "slicer.delete");
    EXPECT_EQ(sent[0].second, c.kind ? (json{{"kind", kind}, {"id", id}}) : (json{{"slicer", id}}));
    // The selection is dropped on success even though this dispatch left the object in place.
    EXPECT_FALSE(w.grid.selected_object) << kind;
    const core::Value* kept = model::value_ref_at(w.sheet(), 0, 0);
    ASSERT_TRUE(kept) << kind;
    EXPECT_EQ(*kept, core::Value::text("keep")) << kind;
  }
}

TEST(ObjectDelete, TheEnginesAnswerIsShownWhenTheCommandFails) {
  GridWindow w;
  edit_shape_sheet(w, [](model::Sheet& s) { s.charts.emplace_back().id = 21; });
  w.grid.selected_object = 21;
  // The text before the colon names the command; the message box is expected to drop it,
  // capitalise the reason and add a full stop.
  w.dispatch = [](std::string_view, const json&) -> core::Result<json> {
    return core::fail("command `object.delete` is not available right now: the sheet is protected");
  };
  w.frame({testing::key(tk::Key::Delete)});
  ASSERT_TRUE(w.message_box);
  // As a person reads it: the reason alone, as a sentence.
  EXPECT_EQ(w.message_box->second, "The sheet is protected.");
  // A refused delete still clears the selection, although the chart remains.
  EXPECT_FALSE(w.grid.selected_object);
  // A selection whose object is gone deletes nothing and clears the cells as usual.
  w.message_box.reset();
  // The failing dispatch is still installed, so B1 being emptied shows that clearing cells does
  // not depend on it.
  w.grid.selected_object = 99;
  w.set("B1", "x");
  w.run("selection.set", {{"cell", "B1"}});
  w.frame({testing::key(tk::Key::Delete)});
  EXPECT_FALSE(model::value_ref_at(w.sheet(), 0, 1));
}

}  // namespace
}  // namespace ui::grid

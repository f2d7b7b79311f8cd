// Stacking, listing, lining up and turning the active sheet's objects.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/chart.h"
#include "model/drawing.h"
#include "model/sheet_geometry.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::error_text;
using testing_support::expect_type_refused;
using testing_support::run_ok;

// Row and column count from zero, and dx and dy are offsets from that cell's top left corner. The
// anchor mode keeps its default, which the pane reports as moveAndSize.
model::Anchor anchor_at(uint32_t row, uint32_t col, float dx, float dy, float width, float height) {
  model::Anchor anchor;
  anchor.cell = core::CellRef{row, col};
  anchor.dx = dx;
  anchor.dy = dy;
  anchor.width = width;
  anchor.height = height;
  return anchor;
}

// A book whose first sheet holds shapes 1, 2, 3 (bottom to top), pictures 11
// and 12, and charts 21 (titled) and 22.
Engine arranged_engine(std::vector<uint32_t> shape_ids = {1, 2, 3}) {
  // The order of the ids is the stacking order, the last being on top. The workbook is copied,
  // changed and put back as a new snapshot, so no undo step comes from the setup.
  Engine engine = testing_support::engine_with_blank();
  auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
  model::Sheet& sheet = model::make_sheet_mut(wb->sheets[0]);
  for (uint32_t id : shape_ids) {
    model::Shape shape;
    shape.id = id;
    // The id doubles as the row index, so shape 3 is anchored at B4.
    shape.anchor = anchor_at(id, 1, 0, 0, 50, 30);
    sheet.shapes.push_back(shape);
  }
  for (uint32_t id : {11u, 12u}) {
    model::Image image;
    image.id = id;
    // Pictures 11 and 12 land in B1 and C1.
    image.anchor = anchor_at(0, id - 10, 0, 0, 20, 20);
    image.anchor.mode = model::AnchorMode::MoveOnly;
    sheet.images.push_back(image);
  }
  for (uint32_t id : {21u, 22u}) {
    model::Chart chart;
    chart.id = id;
    chart.anchor = anchor_at(5, 5, 0, 0, 100, 80);
    if (id == 21) chart.title = "Sales";
    sheet.charts.push_back(chart);
  }
  engine.documents[0].workbook = std::move(wb);
  return engine;
}

const model::Sheet& arranged_sheet(const Engine& engine) { return *engine.documents[0].workbook->sheets[0]; }

// Lists the ids in stored order, which lets the tests read the stacking from the bottom up.
template <typename List>
std::vector<uint32_t> ids_of(const List& list) {
  std::vector<uint32_t> ids;
  for (const auto& object : list) ids.push_back(object.id);
  return ids;
}

// Each case starts from the order 1, 2, 3 in a new engine. Either flag means all the way, but
// toFront is read first when present: false there gives a single step even with toBack true. Kinds
// match in exact lower case, so "Chart" falls back to shapes, while "chart" looks among the
// charts, finds no id 1 and leaves the shapes alone.
TEST(ArrangeStacking, MovesByOneStepOrAllTheWay) {
  struct Case {
    const char* command;
    json params;
    std::vector<uint32_t> shapes;
  } cases[] = {
      {"arrange.bringForward", {{"id", 1}}, {2, 1, 3}},
      {"arrange.bringForward", {{"id", 3}}, {1, 2, 3}},  // already on top
      {"arrange.bringForward", {{"id", 1}, {"toFront", true}}, {2, 3, 1}},
      {"arrange.bringForward", {{"id", 1}, {"toBack", true}}, {2, 3, 1}},
      {"arrange.bringForward", {{"id", 1}, {"toFront", false}, {"toBack", true}}, {2, 1, 3}},
      {"arrange.sendBackward", {{"id", 3}}, {1, 3, 2}},
      {"arrange.sendBackward", {{"id", 1}}, {1, 2, 3}},  // already at the bottom
      {"arrange.sendBackward", {{"id", 3}, {"toBack", true}}, {3, 1, 2}},
      // The direction comes from the command: toFront sends all the way down.
      {"arrange.sendBackward", {{"id", 2}, {"toFront", true}}, {2, 1, 3}},
      {"arrange.bringForward", {{"id", 9}}, {1, 2, 3}},                     // no such object: no error
      {"arrange.bringForward", {{"id", 1}, {"kind", "Chart"}}, {2, 1, 3}},  // shapes
      {"arrange.bringForward", {{"id", 1}, {"kind", ""}}, {2, 1, 3}},
      {"arrange.bringForward", {{"id", 1}, {"kind", "chart"}}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Engine engine = arranged_engine();
    run_ok(engine, c.command, c.params);
    EXPECT_EQ(ids_of(arranged_sheet(engine).shapes), c.shapes) << c.command << " " << c.params;
  }
  Engine engine = arranged_engine();
  // An unknown id or kind is tolerated above, but a flag of the wrong type is refused.
  expect_type_refused(engine, "arrange.bringForward", {{"id", 1}, {"toFront", "yes"}}, "toFront");
}

// Each kind is stacked in its own list, so moving a chart or picture never shifts the shapes. The
// undo takes back the picture's move only, since each command is its own step.
TEST(ArrangeStacking, ChartsAndPicturesHaveTheirOwnOrder) {
  Engine engine = arranged_engine();
  run_ok(engine, "arrange.sendBackward", {{"id", 22}, {"kind", "chart"}});
  run_ok(engine, "arrange.bringForward", {{"id", 11}, {"kind", "image"}});
  EXPECT_EQ(ids_of(arranged_sheet(engine).charts), (std::vector<uint32_t>{22, 21}));
  EXPECT_EQ(ids_of(arranged_sheet(engine).images), (std::vector<uint32_t>{12, 11}));
  EXPECT_EQ(ids_of(arranged_sheet(engine).shapes), (std::vector<uint32_t>{1, 2, 3}));
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(ids_of(arranged_sheet(engine).images), (std::vector<uint32_t>{11, 12}));
  EXPECT_EQ(ids_of(arranged_sheet(engine).charts), (std::vector<uint32_t>{22, 21}));
}

// Fractions, negative numbers, texts and null are all reported as a missing id, and the message
// names the shared "arrange" and not the command that ran.
TEST(ArrangeStacking, IdsMustBeWholeNumbersAndSaturate) {
  constexpr uint32_t kTop = std::numeric_limits<uint32_t>::max();
  for (json id : {json(3.5), json(-1), json("3"), json(nullptr)}) {
    Engine engine = arranged_engine();
    EXPECT_EQ(error_text(engine_execute(engine, "arrange.bringForward", {{"id", id}})),
              "invalid parameters for `arrange`: missing `id`")
        << id;
  }
  Engine missing = arranged_engine();
  EXPECT_FALSE(engine_execute(missing, "arrange.sendBackward", json::array()).ok());

  // 2^32 + 1 does not wrap onto shape 1: it saturates onto the largest id.
  Engine engine = arranged_engine({1, kTop, 2});
  // 4294967297 becomes 4294967295, the id of the middle shape, which then drops to the bottom.
  // Wrapped to 1 it would name the shape already at the bottom, and the order would not change.
  run_ok(engine, "arrange.sendBackward", {{"id", (uint64_t(1) << 32) + 1}});
  EXPECT_EQ(ids_of(arranged_sheet(engine).shapes), (std::vector<uint32_t>{kTop, 1, 2}));
}

// Objects come out by kind and then in stacking order, with names made from the kind and the id.
// Only charts have a title field, and it is null when no title was set. A sheet without objects
// gives an empty array and not an error.
TEST(ArrangeSelectionPane, ListsShapesThenPicturesThenCharts) {
  Engine engine = arranged_engine({3});
  const json pane = run_ok(engine, "arrange.selectionPane", json::object());
  const json expected = json::parse(R"([
    {"kind":"shape","id":3,"name":"Rectangle 3","at":"B4","anchorMode":"moveAndSize"},
    {"kind":"image","id":11,"name":"Picture 11","at":"B1","anchorMode":"moveOnly"},
    {"kind":"image","id":12,"name":"Picture 12","at":"C1","anchorMode":"moveOnly"},
    {"kind":"chart","id":21,"name":"Chart 21","at":"F6","anchorMode":"moveAndSize","title":"Sales"},
    {"kind":"chart","id":22,"name":"Chart 22","at":"F6","anchorMode":"moveAndSize","title":null}
  ])");
  EXPECT_EQ(pane, expected);
  Engine blank = testing_support::engine_with_blank();
  EXPECT_EQ(run_ok(blank, "arrange.selectionPane", json::object()), json::array());
}

// The top left corner of an object measured from the corner of the sheet.
struct Box {
  double left, top;
};

// Resolves the anchor to a position on the sheet, so tests can compare places without caring which
// cell an object is anchored to.
Box box_of(const model::Sheet& sheet, const model::Shape& shape) {
  return {model::column_left(sheet, shape.anchor.cell.col) + shape.anchor.dx,
          model::row_top(sheet, shape.anchor.cell.row) + shape.anchor.dy};
}

// Two shapes: id 1 at (10, 15) sized 50 x 30 and id 2 at (40, 65) sized
// 100 x 10, over a resized column B and a hidden row 2.
Engine two_shapes() {
  // Shape 2 is anchored in row 3 with an offset of 45. The hidden row 2 adds no height, so row 3
  // starts at 20 and the shape's top is 65.
  Engine engine = testing_support::engine_with_blank();
  auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
  model::Sheet& sheet = model::make_sheet_mut(wb->sheets[0]);
  model::LineInfo wide;
  wide.size = 100;
  sheet.cols.mut().set(1, wide);
  model::LineInfo hidden;
  hidden.hidden = true;
  sheet.rows.mut().set(1, hidden);
  model::Shape a;
  a.id = 1;
  a.anchor = anchor_at(0, 0, 10, 15, 50, 30);
  model::Shape b;
  b.id = 2;
  b.anchor = anchor_at(2, 0, 40, 45, 100, 10);
  sheet.shapes = {a, b};
  engine.documents[0].workbook = std::move(wb);
  return engine;
}

// Together the shapes span 10 to 140 across and 15 to 75 down. Right puts shape 1 at 140 - 50 =
// 90; center is 75, giving 75 - 25 = 50 and 75 - 50 = 25; middle is 45, giving 45 - 15 = 30 and 45
// - 5 = 40. No align means left, and any unknown word, "Left" included, acts as middle. Fewer than
// two usable ids move nothing. The group command lines up on the left whatever align says.
TEST(ArrangeAlign, MovesTheListedObjectsToTheSharedEdge) {
  struct Case {
    const char* command;
    json params;
    Box first, second;
  } cases[] = {
      {"arrange.align", {{"ids", {1, 2}}}, {10, 15}, {10, 65}},
      {"arrange.align", {{"ids", {1, 2}}, {"align", "right"}}, {90, 15}, {40, 65}},
      {"arrange.align", {{"ids", {1, 2}}, {"align", "center"}}, {50, 15}, {25, 65}},
      {"arrange.align", {{"ids", {1, 2}}, {"align", "top"}}, {10, 15}, {40, 15}},
      {"arrange.align", {{"ids", {1, 2}}, {"align", "bottom"}}, {10, 45}, {40, 65}},
      {"arrange.align", {{"ids", {1, 2}}, {"align", "middle"}}, {10, 30}, {40, 40}},
      {"arrange.align", {{"ids", {1, 2}}, {"align", "Left"}}, {10, 30}, {40, 40}},
      {"arrange.align", {{"ids", {1, 2}}, {"align", "diagonal"}}, {10, 30}, {40, 40}},
      {"arrange.align", {{"ids", {1, "2"}}}, {10, 15}, {40, 65}},  // one usable id
      {"arrange.align", {{"ids", {1, 2}}, {"kind", "chart"}}, {10, 15}, {40, 65}},
      {"arrange.align", json::object(), {10, 15}, {40, 65}},
      {"arrange.group", {{"ids", {1, 2}}, {"align", "right"}}, {10, 15}, {10, 65}},
      {"arrange.group", {{"ids", {2, 1}}}, {10, 15}, {10, 65}},
  };
  for (const Case& c : cases) {
    Engine engine = two_shapes();
    run_ok(engine, c.command, c.params);
    const model::Sheet& sheet = arranged_sheet(engine);
    // Corners are compared on the sheet and with a small tolerance, because the anchors store
    // floats.
    const Box first = box_of(sheet, sheet.shapes[0]), second = box_of(sheet, sheet.shapes[1]);
    EXPECT_NEAR(first.left, c.first.left, 1e-3) << c.params;
    EXPECT_NEAR(first.top, c.first.top, 1e-3) << c.params;
    EXPECT_NEAR(second.left, c.second.left, 1e-3) << c.params;
    EXPECT_NEAR(second.top, c.second.top, 1e-3) << c.params;
    // Alignment moves objects but must not resize them.
    EXPECT_EQ(sheet.shapes[1].anchor.width, 100) << c.params;
  }
}

// A move must also choose a new anchor cell, not just stretch the offsets from the old one.
TEST(ArrangeAlign, ReanchorsOnTheCellThatHoldsTheCorner) {
  Engine engine = two_shapes();
  // Right edges meet at 140: shape 1 goes to left 90, inside the wide column
  // B that starts at 64; shape 2 stays in row 3 below the hidden row 2.
  run_ok(engine, "arrange.align", {{"ids", {1, 2}}, {"align", "right"}});
  const model::Sheet& sheet = arranged_sheet(engine);
  EXPECT_EQ(sheet.shapes[0].anchor.cell, (core::CellRef{0, 1}));
  // The new left edge of 90 less the 64 where column B starts.
  EXPECT_FLOAT_EQ(sheet.shapes[0].anchor.dx, 26);
  EXPECT_FLOAT_EQ(sheet.shapes[0].anchor.dy, 15);
  run_ok(engine, "arrange.align", {{"ids", {1, 2}}, {"align", "top"}});  // publishes a new sheet
  // With its top at 15 the shape now lies within row 1, which ends at 20, so its anchor leaves row
  // 3 and the offset becomes 15.
  EXPECT_EQ(arranged_sheet(engine).shapes[1].anchor.cell, (core::CellRef{0, 0}));
  EXPECT_FLOAT_EQ(arranged_sheet(engine).shapes[1].anchor.dy, 15);
}

TEST(ArrangeAlign, IdsPastThirtyTwoBitsDoNotWrap) {
  // Low 32 bits of 2^32 + 2 would name shape 2; saturation names none.
  Engine engine = two_shapes();
  run_ok(engine, "arrange.align", {{"ids", {1, (uint64_t(1) << 32) + 2}}});
  const model::Sheet& sheet = arranged_sheet(engine);
  // One usable id is too few to align, so shape 2 stays at 40. A wrapped id would have pulled it
  // to the left edge at 10.
  EXPECT_NEAR(box_of(sheet, sheet.shapes[1]).left, 40, 1e-3);
}

// With no parameters the shape turns by 90. An angle replaces the rotation, "by" is added to it,
// and the result is brought into 0 up to 360, so -90 gives 270. A flip mirrors the angle first and
// adds no turn of its own: 30 becomes 330, and a further 90 makes 420, which is 60. The angle 1e39
// is too large for a float and ends as 0.
TEST(ArrangeRotate, TurnsFlipsAndNormalises) {
  struct Case {
    float start;
    bool flip_h;
    json params;
    double rotation;
    bool flip_h_after, flip_v_after;
  } cases[] = {
      {0, false, json::object(), 90, false, false},
      {90, false, json::object(), 180, false, false},
      {0, false, {{"by", -90}}, 270, false, false},
      {0, false, {{"angle", 720}}, 0, false, false},
      {0, false, {{"angle", -30}}, 330, false, false},
      {0, false, {{"angle", 45}, {"by", 10}}, 55, false, false},
      {30, false, {{"flip", "horizontal"}}, 330, true, false},
      {330, true, {{"flip", "horizontal"}}, 30, false, false},
      {30, false, {{"flip", "horizontal"}, {"by", 90}}, 60, true, false},
      {30, false, {{"flip", "vertical"}}, 330, false, true},
      {10, false, {{"angle", 1e39}}, 0, false, false},
      {10, false, {{"id", -1}}, 100, false, false},  // not an id: topmost
      {10, false, {{"id", "2"}}, 100, false, false},
  };
  for (const Case& c : cases) {
    Engine engine = arranged_engine({1, 2});
    auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
    // Index 1 is the topmost of the two shapes, the one turned when no usable id is given.
    model::ShapeFormat& format = model::make_sheet_mut(wb->sheets[0]).shapes[1].format;
    format.rotation = c.start;
    format.flip_h = c.flip_h;
    engine.documents[0].workbook = std::move(wb);
    const json result = run_ok(engine, "arrange.rotate", c.params);
    EXPECT_EQ(result, (json{{"rotation", c.rotation}, {"flipH", c.flip_h_after}, {"flipV", c.flip_v_after}}))
        << c.params;
    EXPECT_FLOAT_EQ(arranged_sheet(engine).shapes[1].format.rotation, float(c.rotation)) << c.params;
    // The shape underneath must stay as it was, whichever way the target was chosen.
    EXPECT_EQ(arranged_sheet(engine).shapes[0].format.rotation, 0) << c.params;
  }
  Engine engine = arranged_engine({1, 2});
  expect_type_refused(engine, "arrange.rotate", {{"flip", true}}, "flip");
  expect_type_refused(engine, "arrange.rotate", {{"by", "90"}}, "by");
}

// Names the lower shape, so the id must win over the topmost default.
TEST(ArrangeRotate, TargetsByIdAndIsOneUndoStep) {
  Engine engine = arranged_engine({1, 2});
  run_ok(engine, "arrange.rotate", {{"id", 1}, {"angle", 15}});
  EXPECT_EQ(arranged_sheet(engine).shapes[0].format.rotation, 15);
  EXPECT_EQ(arranged_sheet(engine).shapes[1].format.rotation, 0);
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(arranged_sheet(engine).shapes[0].format.rotation, 0);
}

// Several cases share an engine, which works because a refused command leaves it unchanged. The
// cases also fix the order of checks: the flip word, then the shape, then the protection. An
// unknown id on a protected sheet is therefore reported as no such shape.
TEST(ArrangeErrors, EachCommandRefusesWithItsMessage) {
  Engine protected_engine = arranged_engine({1});
  {
    auto wb = std::make_shared<model::Workbook>(*protected_engine.documents[0].workbook);
    // Default protection does not allow objects to be edited.
    model::make_sheet_mut(wb->sheets[0]).protection = model::SheetProtection{};
    protected_engine.documents[0].workbook = std::move(wb);
  }
  Engine no_shapes = arranged_engine({});
  Engine shapes = arranged_engine({1});
  // Has no document open, for the last loop.
  Engine none = engine_new();
  struct Case {
    Engine* engine;
    const char* command;
    json params;
    const char* error;
  } cases[] = {
      {&shapes,
       "arrange.rotate",
       {{"flip", "Horizontal"}},
       "invalid parameters for `arrange.rotate`: flip must be horizontal or vertical"},
      {&shapes, "arrange.rotate", {{"id", 7}}, "invalid parameters for `arrange.rotate`: no such shape"},
      // The flip is checked before the shape is looked for.
      {&no_shapes,
       "arrange.rotate",
       {{"flip", "up"}},
       "invalid parameters for `arrange.rotate`: flip must be horizontal or vertical"},
      {&no_shapes, "arrange.rotate", json::object(),
       "invalid parameters for `arrange.rotate`: no such shape"},
      {&protected_engine, "arrange.rotate", json::object(),
       "The cell or chart you're trying to change is on a protected sheet."},
      {&protected_engine,
       "arrange.rotate",
       {{"id", 7}},
       "invalid parameters for `arrange.rotate`: no such shape"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_text(engine_execute(*c.engine, c.command, c.params)), c.error) << c.command << c.params;
  // None of the refused turns may have reached the shape.
  EXPECT_EQ(arranged_sheet(protected_engine).shapes[0].format.rotation, 0);

  // Stacking and alignment change the objects: a protection that does not
  // allow editing objects refuses them, one that does lets them run. The
  // pane only lists them.
  EXPECT_EQ(error_text(engine_execute(protected_engine, "arrange.bringForward", {{"id", 1}})),
            "The cell or chart you're trying to change is on a protected sheet.");
  EXPECT_EQ(error_text(engine_execute(protected_engine, "arrange.align",
                                      {{"kind", "shape"}, {"ids", {1}}, {"align", "left"}})),
            "The cell or chart you're trying to change is on a protected sheet.");
  run_ok(protected_engine, "arrange.selectionPane", json::object());
  {
    auto wb = std::make_shared<model::Workbook>(*protected_engine.documents[0].workbook);
    // Only this permission changes; the sheet stays protected, and the command refused before must
    // now run.
    model::make_sheet_mut(wb->sheets[0]).protection->edit_objects = true;
    protected_engine.documents[0].workbook = std::move(wb);
  }
  run_ok(protected_engine, "arrange.bringForward", {{"id", 1}});

  // Without a workbook every command of the group gives the same refusal under its own name, even
  // the pane that only lists and the commands that have no use for the id.
  for (const char* command : {"arrange.bringForward", "arrange.sendBackward", "arrange.selectionPane",
                              "arrange.align", "arrange.group", "arrange.rotate"}) {
    EXPECT_EQ(error_text(engine_execute(none, command, {{"id", 1}})),
              std::string("command `") + command + "` is not available right now: no workbook open");
  }
}

}  // namespace
}  // namespace engine

// Ink: the drawing tools, strokes and their conversion to shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/drawing.h"
#include "model/sheet_geometry.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::error_text;
using testing_support::run_ok;

// New shapes go to the end of the list, so this is the latest one. Call it only once a shape
// exists, and fetch it again after a command, which may put a new workbook in the document.
const model::Shape& last_shape(const Engine& engine) {
  return engine.documents[0].workbook->sheets[0]->shapes.back();
}

// One engine runs through all the steps, so their order matters. Without `on`, draw.pen toggles:
// off, then pen, then off again. Choosing the pen replaces the eraser and the other way round, and
// the lasso clears the tool and returns null.
TEST(DrawTools, PenEraserAndLasso) {
  Engine engine = engine_with_blank();
  EXPECT_EQ(run_ok(engine, "draw.pen", {{"on", false}}), json({{"color", ""}, {"tool", ""}, {"width", 0.0}}));
  EXPECT_EQ(run_ok(engine, "draw.pen", {})["tool"], "pen");
  EXPECT_EQ(run_ok(engine, "draw.pen", {})["tool"], "");
  EXPECT_EQ(run_ok(engine, "draw.eraser", {}), json({{"tool", "eraser"}}));
  EXPECT_EQ(run_ok(engine, "draw.pen", {{"on", true}})["tool"], "pen");
  EXPECT_EQ(error_text(engine_execute(engine, "draw.eraser", {{"on", "yes"}})),
            "invalid parameters for `draw.eraser`: `on` must be true or false");
  EXPECT_EQ(run_ok(engine, "draw.eraser", {}), json({{"tool", "eraser"}}));
  EXPECT_EQ(run_ok(engine, "draw.lasso", {}), json());
  EXPECT_EQ(engine.ink_tool, "");

  struct Case {
    json params;
    double width;
    const char* color;
  };
  // Widths are held to 0.5 through 40, so 100 gives 40 and 0.1 gives 0.5. The last case names no
  // width and keeps the 0.5 of the case before it, so the rows can't be reordered.
  const Case cases[] = {
      {{{"width", 100}}, 40, ""}, {{{"width", 0.1}}, 0.5, ""}, {{{"color", "blue"}}, 0.5, "blue"}};
  for (const Case& c : cases) {
    const json r = run_ok(engine, "draw.pen", c.params);
    EXPECT_EQ(r["width"], c.width) << c.params;
    EXPECT_EQ(r["color"], c.color) << c.params;
  }
  EXPECT_EQ(engine.documents[0].undo.size(), 0u);
}

TEST(DrawStroke, AnchorTextColoursAndWidth) {
  Engine engine = engine_with_blank();
  EXPECT_EQ(run_ok(engine, "draw.stroke", {{"points", {{100, 50}, {130, 80}}}}), json({{"shape", 1}}));
  const model::Shape& s = last_shape(engine);
  EXPECT_EQ(s.kind, model::ShapeKind::Ink);
  // Points are stored as offsets from the anchor with one decimal: (130, 80) less (100, 50) is
  // 30.0,30.0.
  EXPECT_EQ(s.text, "0.0,0.0;30.0,30.0");
  EXPECT_EQ(s.anchor.width, 30);
  EXPECT_EQ(s.anchor.height, 30);
  EXPECT_EQ(s.anchor.mode, model::AnchorMode::Absolute);
  // The pen width shows up in the fill: 2.5 below gives 0x030000, while strokes without a width
  // get 0x020000. The line holds the colour asked for.
  EXPECT_EQ(s.fill, model::Color::from_rgb(0x020000));
  EXPECT_EQ(s.line, model::Color::from_rgb(0x1F5FC9));
  const model::Sheet& sheet = *engine.documents[0].workbook->sheets[0];
  EXPECT_NEAR(model::column_left(sheet, s.anchor.cell.col) + s.anchor.dx, 100, 1e-3);
  EXPECT_NEAR(model::row_top(sheet, s.anchor.cell.row) + s.anchor.dy, 50, 1e-3);

  struct Case {
    json params;
    const char* text;
    uint32_t fill;
    uint32_t line;
  };
  // Bad input is dropped point by point: (10, "x") goes and the other two remain. In the third row
  // the anchor stops at the sheet's left edge, so -10 stays -10.0, while y is measured from 4 and
  // 18.26 becomes 14.3. An unknown colour falls back to the default.
  const Case cases[] = {
      {{{"points", {{0, 0}, {10, "x"}, {20, 5}}}}, "0.0,0.0;20.0,5.0", 0x020000, 0x1F5FC9},
      {{{"points", {{5, 5}, {5, 5}}}, {"width", 2.5}, {"color", "#00FF00"}},
       "0.0,0.0;0.0,0.0",
       0x030000,
       0x00FF00},
      {{{"points", {{-10, 4}, {12.54, 18.26}}}, {"color", "nonsense"}},
       "-10.0,0.0;12.5,14.3",
       0x020000,
       0x1F5FC9},
      // Points past the sheet's far edge are skipped, not anchored to its last cell.
      {{{"points", {{1, 1}, {1e12, 1}, {3, 3}}}}, "0.0,0.0;2.0,2.0", 0x020000, 0x1F5FC9},
  };
  for (const Case& c : cases) {
    run_ok(engine, "draw.stroke", c.params);
    EXPECT_EQ(last_shape(engine).text, c.text) << c.params;
    EXPECT_EQ(last_shape(engine).fill, model::Color::from_rgb(c.fill)) << c.params;
    EXPECT_EQ(last_shape(engine).line, model::Color::from_rgb(c.line)) << c.params;
    EXPECT_GE(last_shape(engine).anchor.width, 1);
  }
  EXPECT_EQ(error_text(engine_execute(engine, "draw.stroke", {{"points", "0,0;1,1"}})),
            "invalid parameters for `draw.stroke`: `points` must be an array");
  // The infinite point is skipped before the points are counted, so that stroke fails for having
  // one point left, with the same message as a missing list.
  for (const json& bad : {json::object(), json{{"points", {{0, 0}}}},
                          json{{"points", {{0, 0}, {std::numeric_limits<double>::infinity(), 0}}}}}) {
    EXPECT_EQ(error_text(engine_execute(engine, "draw.stroke", bad)),
              "invalid parameters for `draw.stroke`: a stroke needs at least two points")
        << bad;
  }
}

json loop_through(std::initializer_list<std::pair<double, double>> corners) {
  json points = json::array();
  for (auto [x, y] : corners) points.push_back({x, y});
  return points;
}

TEST(InkToShape, ClassifiesAndConverts) {
  struct Case {
    json points;
    const char* kind;
  };
  // The first three outlines end within 2 units of their start; the last ends about 141 away and
  // is a line. The diamond has four corners like the rectangle, but they touch the middles of its
  // bounding box's sides, and it becomes an ellipse.
  const Case cases[] = {
      {loop_through({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 1}}), "Rectangle"},
      {loop_through({{50, 0}, {100, 100}, {0, 100}, {49, 1}}), "Triangle"},
      {loop_through({{50, 0}, {100, 50}, {50, 100}, {0, 50}, {49, 1}}), "Ellipse"},
      {loop_through({{0, 0}, {100, 100}}), "Line"},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_blank();
    run_ok(engine, "draw.stroke", {{"points", c.points}, {"color", "#112233"}});
    EXPECT_EQ(run_ok(engine, "draw.inkToShape", {}), json({{"kind", c.kind}})) << c.points;
    const model::Shape& s = last_shape(engine);
    EXPECT_EQ(s.text, "");
    EXPECT_EQ(s.line, model::Color::from_rgb(0x112233));
    // A line takes its stroke colour as fill too; the other kinds get the automatic fill, so the
    // width that the ink kept there is gone.
    EXPECT_EQ(s.fill, std::string(c.kind) == "Line" ? s.line : model::Color::automatic());
    EXPECT_EQ(s.anchor.mode, model::AnchorMode::Absolute);
  }

  Engine engine = engine_with_blank();
  EXPECT_EQ(error_text(engine_execute(engine, "draw.inkToShape", {})),
            "invalid parameters for `draw.inkToShape`: no ink stroke to convert");
  run_ok(engine, "insert.shape", {});                               // id 1, a rectangle
  run_ok(engine, "draw.stroke", {{"points", {{0, 0}, {50, 50}}}});  // id 2
  // An id that names a shape other than ink is refused, and the stroke is still there to convert
  // afterwards.
  EXPECT_FALSE(engine_execute(engine, "draw.inkToShape", {{"id", 1}}).ok());
  EXPECT_EQ(run_ok(engine, "draw.inkToShape", {{"id", 2}}), json({{"kind", "Line"}}));
}

}  // namespace
}  // namespace engine

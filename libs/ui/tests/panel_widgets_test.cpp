// Widgets drawn inside panels and the File screen: its rows, tiles and icon
// buttons, the names and watch grids, the shape size rows and turned
// objects, checked through headless frames.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "model/drawing.h"
#include "toolkit/accessibility.h"
#include "toolkit/testing/access_nodes.h"
#include "ui/backstage/backstage_rows_tiles.h"
#include "ui/panes/format_panes.h"
#include "ui/panes/object_lists.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"
#include "ui/widgets/object_turn.h"
#include "ui/widgets/pane_grids.h"
#include "ui/widgets/print_preview_nav.h"

namespace ui {
namespace {

using Json = nlohmann::json;
using painter::Rect;
using painter::Vec2;

namespace panel_widgets_test {

// Frames of widget code in a window of a given size, with the texts each
// frame drew and where.
struct PanelWidgetFrames {
  // One context serves all frames of a test, so focus, an open editor and widget positions carry
  // over from one call of frame to the next.
  tk::Context ctx{testing::interface_test_fonts()};
  double now = 0;
  std::vector<std::pair<std::string, Rect>> texts;
  PanelWidgetFrames() { install_visuals(ctx, false); }
  // Runs the widget code for one frame with the given input. Afterwards `texts` holds what that
  // frame drew, and nothing from earlier frames.
  void frame(const std::function<void(tk::Ui&)>& build, std::vector<tk::Event> events = {},
             Vec2 size = {1000, 800}) {
    tk::RawInput in;
    in.screen_rect = Rect{{0, 0}, size};
    // The clock moves on a tenth of a second per frame, so no two frames share a time.
    in.time = now += 0.1;
    in.events = std::move(events);
    texts.clear();
    ctx.run(in, [&](tk::Context& c) {
      // The root id is the same in each frame, which lets a widget keep its identity between the
      // frame that lays it out and the frame that clicks it.
      tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("root"), c.available_rect(), c.screen_rect());
      build(ui);
      // Reads the paint list of the root's own layer after the widgets are built. Text on another
      // layer, or nested inside a list shape, is not recorded, so text_at cannot find it.
      for (const painter::ShapeWithClip& s : c.layers().list(ui.layer()))
        if (auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job)
          texts.emplace_back(t->galley->job->text, t->galley->rect.translate(t->pos));
    });
  }
  // Matches the whole text, not a part of it, and returns the first match in paint order. Nothing
  // is returned when the last frame did not draw the text.
  std::optional<Rect> text_at(std::string_view text) const {
    for (const auto& [t, r] : texts)
      if (t == text) return r;
    return std::nullopt;
  }
  // The move, press and release arrive in a single frame. Tests run the widget code at least once
  // beforehand, so that a widget is already laid out under the point.
  static std::vector<tk::Event> click(Vec2 p) {
    return {tk::PointerMovedEvent{p}, tk::PointerButtonEvent{p, tk::PointerButton::Primary, true, {}},
            tk::PointerButtonEvent{p, tk::PointerButton::Primary, false, {}}};
  }
};

// Any other kind of shape gives an empty list, so a caller's check of the point count fails
// cleanly instead of std::get throwing.
std::vector<Vec2> path_points(const painter::Shape& s) {
  const auto* path = std::get_if<painter::PolylineShape>(&s.v);
  return path ? path->points : std::vector<Vec2>{};
}

// Turning uses floating-point sines and cosines, so points are compared within a thousandth and
// not exactly.
void expect_near(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

}  // namespace panel_widgets_test

using namespace panel_widgets_test;

TEST(BackstageWidgets, RowsAreAtMostTheContentWidthAndTilesFixed) {
  // The two areas lie on either side of the limit: 1000 is wider than the 760 a row may take, so
  // the row stops there, while 500 is narrower and is filled.
  for (auto [area, width] : {std::pair{1000.f, 760.f}, std::pair{500.f, 500.f}}) {
    PanelWidgetFrames f;
    tk::Response row, tile;
    f.frame([&](tk::Ui& ui) {
      tk::Ui narrow = ui.child(Rect{{0, 0}, {area, 800}}, tk::Direction::TopDown, "area");
      row = backstage_row(narrow, Icon::WorkbookFile, "Budget.xlsx", "/home/user");
      tile = backstage_tile(narrow, Icon::BrowseFolder, "Browse");
    });
    EXPECT_FLOAT_EQ(row.rect.width(), width) << area;
    EXPECT_FLOAT_EQ(row.rect.height(), 56);
    EXPECT_EQ(tile.rect.size(), (Vec2{96, 88}));
    ASSERT_TRUE(f.text_at("Budget.xlsx"));
    // The file name starts 52 points from the row's left edge, in the wide and the narrow area
    // alike.
    EXPECT_FLOAT_EQ(f.text_at("Budget.xlsx")->min.x, row.rect.min.x + 52);
  }
}

TEST(BackstageWidgets, RowsAndTilesReportThemselvesAsButtons) {
  PanelWidgetFrames f;
  // Switched on before the frame, since the nodes are gathered while the widgets are built. They
  // are copied inside the frame, after both widgets have been added.
  f.ctx.set_accessibility_enabled(true);
  std::vector<tk::AccessNode> nodes;
  f.frame([&](tk::Ui& ui) {
    (void)backstage_row(ui, Icon::WorkbookFile, "Budget.xlsx", "/home/user");
    (void)backstage_tile(ui, Icon::BrowseFolder, "Browse");
    nodes = ui.ctx().access_nodes();
  });
  for (const char* name : {"Budget.xlsx", "Browse"}) {
    const tk::AccessNode* node = tk::access_node_by_name(nodes, name);
    ASSERT_NE(node, nullptr) << name;
    EXPECT_EQ(node->role, tk::AccessRole::Button) << name;
  }
}

TEST(BackstageWidgets, ADisabledIconButtonNeverReportsAClick) {
  // The enabled case shows that the click really lands on the button. Without it, the disabled
  // case would also pass if the point missed.
  for (bool enabled : {true, false}) {
    PanelWidgetFrames f;
    bool clicked = false;
    auto build = [&](tk::Ui& ui) { clicked = nav_icon_button(ui, Icon::ChevronRight, enabled, "Next page"); };
    f.frame(build);
    // `clicked` is overwritten in each frame, so after this one it holds the answer for the click
    // and not for the layout frame before it.
    f.frame(build, PanelWidgetFrames::click({13, 12}));
    EXPECT_EQ(clicked, enabled);
  }
}

TEST(PaneGrids, NamesGridShowsAndSelects) {
  // The second name refers to a number, 7, instead of text, so the grid has to accept both kinds
  // of JSON value.
  const Json names = Json::array({
      {{"name", "Rate"}, {"refersTo", "=0.05"}, {"scope", "Workbook"}},
      {{"name", "Total"}, {"refersTo", 7}, {"scope", "Sheet1"}},
  });
  // The second name's value is not given: its cell stays empty.
  const std::string values[] = {std::string(40, 'r')};
  PanelWidgetFrames f;
  uint32_t selected = 0;
  auto build = [&](tk::Ui& ui) { names_grid(ui, names, values, selected); };
  f.frame(build);
  f.frame(build);
  // The value is 40 letters long and the grid draws 30 of them. As text_at compares whole texts, a
  // longer or shorter cut would fail.
  EXPECT_TRUE(f.text_at(std::string(30, 'r')));
  EXPECT_TRUE(f.text_at("Refers To"));
  ASSERT_TRUE(f.text_at("Total"));
  EXPECT_FALSE(f.text_at("null")) << "a missing value is an empty cell";
  // The row of "Total" is the second, so the click changes `selected` from 0 to 1 through the
  // reference given to the grid.
  f.frame(build, PanelWidgetFrames::click(f.text_at("Total")->center()));
  EXPECT_EQ(selected, 1u);

  const Json none = Json::array();
  f.frame([&](tk::Ui& ui) { names_grid(ui, none, {}, selected); });
  EXPECT_TRUE(f.text_at("No names defined"));
}

TEST(PaneGrids, WatchGridListsWatchesAndRemovesOne) {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  PanelWidgetFrames f;
  f.frame([&](tk::Ui& ui) { watch_grid(ui, Json::array(), engine); });
  EXPECT_TRUE(f.text_at("Cell") && f.text_at("Value") && f.text_at("Formula"));
  // Empty texts are left out of the count, so the three that remain are the header titles checked
  // just above.
  EXPECT_EQ(std::ranges::count_if(f.texts, [](const auto& t) { return !t.first.empty(); }), 3)
      << "an empty list shows only its header";

  ASSERT_TRUE(engine::engine_execute_text(engine, "cell.set", {{"cell", "B5"}, {"input", "=2*3"}}));
  auto watches = engine::engine_execute_text(engine, "formulas.watchWindow", {{"add", "Sheet1!B5"}});
  ASSERT_TRUE(watches) << watches.error();
  // The command's answer is accepted either as an object holding "watches" or as the bare list.
  // The same unwrapping is repeated after the removal.
  const Json list = watches->is_object() && watches->contains("watches") ? (*watches)["watches"] : *watches;
  ASSERT_TRUE(list.is_array()) << watches->dump();
  ASSERT_EQ(list.size(), 1u);
  auto build = [&](tk::Ui& ui) { watch_grid(ui, list, engine); };
  f.frame(build);
  f.frame(build);
  const std::string cell = list[0].value("cell", "");
  ASSERT_TRUE(f.text_at(cell)) << list.dump();
  // The delete button is looked up by its shape: a clickable widget of 20 by 20. With one watch in
  // the list there is one row to find it in; more rows would leave the last match.
  std::optional<Rect> button;
  for (const tk::WidgetRect& w : f.ctx.prev_widgets())
    if (w.sense.click && w.rect.size() == Vec2{20, 20}) button = w.rect;
  ASSERT_TRUE(button) << "the row's delete button";
  f.frame(build, PanelWidgetFrames::click(button->center()));
  // Without "add" the command changes nothing and returns the current watches. Asking the engine
  // proves that the click removed the watch itself, since `list` is a fixed copy that the grid
  // would go on drawing.
  auto after = engine::engine_execute_text(engine, "formulas.watchWindow", Json::object());
  ASSERT_TRUE(after);
  const Json left = after->is_object() && after->contains("watches") ? (*after)["watches"] : *after;
  EXPECT_TRUE(left.empty()) << after->dump();
}

// A watched value reads as its cell shows it, in the cell's number format,
// where the listing gives it to a program in the General form.
TEST(PaneGrids, WatchGridShowsValuesAsTheCellsDo) {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  ASSERT_TRUE(engine::engine_execute_text(engine, "cell.set", {{"cell", "B1"}, {"input", "=300000*1"}}));
  ASSERT_TRUE(
      engine::engine_execute_text(engine, "home.numberFormat", {{"range", "B1"}, {"code", "$#,##0.00"}}));
  // No number format is set for B2. The watch must still read as a date, not as the day number a
  // date is stored as.
  ASSERT_TRUE(
      engine::engine_execute_text(engine, "cell.set", {{"cell", "B2"}, {"input", "=DATE(2027,1,1)"}}));
  ASSERT_TRUE(engine::engine_execute_text(engine, "formulas.watchWindow", {{"add", "Sheet1!B1"}}));
  // The answer to the second command is the one kept, because it lists both watches.
  auto watches = engine::engine_execute_text(engine, "formulas.watchWindow", {{"add", "Sheet1!B2"}});
  ASSERT_TRUE(watches);
  PanelWidgetFrames f;
  auto build = [&](tk::Ui& ui) { watch_grid(ui, *watches, engine); };
  f.frame(build);
  f.frame(build);
  EXPECT_TRUE(f.text_at("$300,000.00")) << watches->dump();
  EXPECT_TRUE(f.text_at("1/1/2027")) << watches->dump();
  EXPECT_FALSE(f.text_at("300000")) << "the General form is a program's";
}

// Each case clicks the value shown, types over it and presses Enter, then compares the whole
// parameter object the grid hands back. A value left alone must not appear in it, so one edit
// changes one property.
TEST(PaneGrids, ShapeSizeValuesAreHeldToTheirRanges) {
  struct Case {
    const char* shown;
    const char* typed;
    Json params;
  };
  // The shape starts with height 100, width 60 and rotation 30. A height of 20000 is held to
  // 10000, a width of 0 is raised to 1 and a turn of -400 stops at -360, while 45.5 passes
  // unchanged. 1e999 is too large for a double and gives a null height, not the upper limit.
  const Case cases[] = {
      {"100 pt", "20000", {{"kind", "shape"}, {"id", 5}, {"height", 10000}}},
      {"60 pt", "0", {{"kind", "shape"}, {"id", 5}, {"width", 1}}},
      {"30\xC2\xB0", "-400", {{"kind", "shape"}, {"id", 5}, {"rotation", -360}}},
      {"30\xC2\xB0", "45.5", {{"kind", "shape"}, {"id", 5}, {"rotation", 45.5}}},
      {"100 pt", "1e999", {{"kind", "shape"}, {"id", 5}, {"height", nullptr}}},
  };
  for (const Case& c : cases) {
    PanelWidgetFrames f;
    std::optional<Json> params;
    auto build = [&](tk::Ui& ui) { shape_size_grid(ui, 5, 100, 60, 30, params); };
    f.frame(build);
    f.frame(build);
    ASSERT_TRUE(f.text_at(c.shown)) << c.shown;
    f.frame(build, PanelWidgetFrames::click(f.text_at(c.shown)->center()));
    EXPECT_FALSE(params) << "a click alone changes nothing";
    // Typing replaces the number shown. Added to the end of 30, the typed 45.5 would read 3045.5
    // and could not come back as 45.5.
    f.frame(build, {tk::TextEvent{c.typed}});
    EXPECT_FALSE(params) << c.typed << ": the shape takes a typed number once it is committed";
    // Enter commits the edit, and `params` is filled in that same frame.
    f.frame(build, {tk::KeyEvent{tk::Key::Enter, std::nullopt, true, false, {}}});
    ASSERT_TRUE(params) << c.typed;
    EXPECT_EQ(*params, c.params) << c.typed;
  }
}

TEST(TurnedObjects, FlipsAndTurnsKeepOrReverseThePath) {
  // The centre of this box, (50, 25), is the point everything turns about. A half turn takes (10,
  // 10) to (100 - 10, 50 - 10), which is (90, 40).
  const Rect box{{0, 0}, {100, 50}};
  const std::vector<Vec2> tri = {{10, 10}, {90, 10}, {50, 40}};
  struct Case {
    ObjectTurn turn;
    std::vector<Vec2> want;
  };
  // Mirroring alone would turn a clockwise path into an anticlockwise one; reversing the order
  // restores its direction. For the quarter turn, (10, 10) lies (-40, -15) from the centre, which
  // becomes (15, -40) and so lands on (65, -15).
  const Case cases[] = {
      {{0, false, false}, tri},
      // Both flips are a half turn: the points keep their order.
      {{0, true, true}, {{90, 40}, {10, 40}, {50, 10}}},
      {{180, false, false}, {{90, 40}, {10, 40}, {50, 10}}},
      // One flip mirrors and reverses the order.
      {{0, true, false}, {{50, 40}, {10, 10}, {90, 10}}},
      {{0, false, true}, {{50, 10}, {90, 40}, {10, 40}}},
      // A quarter turn clockwise on the screen: right of the centre goes below it.
      {{90, false, false}, {{65, -15}, {65, 65}, {35, 25}}},
  };
  for (const Case& c : cases) {
    painter::Shape shape = painter::PolylineShape{tri, true, painter::PaintColor::black(), {}};
    rotate_flip_shapes(shape, c.turn, box);
    const std::vector<Vec2> got = path_points(shape);
    // The sizes must agree before the loop, which indexes both lists by the same number.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) expect_near(got[i], c.want[i], "point");
  }
}

TEST(TurnedObjects, EveryKindOfPaintedShape) {
  const Rect box{{0, 0}, {100, 50}};
  const ObjectTurn half{180, false, false};
  // A rectangle becomes a closed path of its corners with its fill and stroke.
  painter::RectShape framed;
  framed.rect = {{10, 10}, {30, 20}};
  framed.radii = painter::CornerRadii::same(4);
  framed.fill = painter::PaintColor::black();
  framed.stroke = {2, painter::PaintColor::white()};
  painter::Shape rect = framed;
  rotate_flip_shapes(rect, half, box);
  const auto* path = std::get_if<painter::PolylineShape>(&rect.v);
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->closed);
  // There are four points although the radii are 4: the path has plain corners, and the rounding
  // is not carried over.
  ASSERT_EQ(path->points.size(), 4u);
  expect_near(path->points[0], {90, 40}, "first corner");
  EXPECT_EQ(path->fill, painter::PaintColor::black());
  EXPECT_FLOAT_EQ(path->stroke.width, 2);
  painter::RectShape unstroked;
  unstroked.rect = {{10, 10}, {30, 20}};
  unstroked.fill = painter::PaintColor::black();
  painter::Shape bare = unstroked;
  rotate_flip_shapes(bare, half, box);
  EXPECT_FLOAT_EQ(std::get<painter::PolylineShape>(bare.v).stroke.width, 0) << "no stroke without width";

  // Members of a list, circles, segments and curves move like points.
  painter::ListShape list;
  // All members turn about the centre of the object's box, not about their own middles, so a group
  // keeps its arrangement.
  list.shapes.push_back(painter::CircleShape{{10, 10}, 3, {}, {}});
  list.shapes.push_back(painter::SegmentShape{{0, 0}, {10, 0}, {}});
  list.shapes.push_back(painter::CubicShape{{{0, 0}, {10, 0}, {20, 0}, {30, 0}}, false, {}, {}});
  painter::Shape group = std::move(list);
  rotate_flip_shapes(group, half, box);
  const auto& members = std::get<painter::ListShape>(group.v).shapes;
  expect_near(std::get<painter::CircleShape>(members[0].v).center, {90, 40}, "circle");
  // A turn moves the circle's centre and leaves its radius alone. The segment's end (10, 0) goes
  // to (90, 50), and the curve's last point (30, 0) to (70, 50).
  EXPECT_FLOAT_EQ(std::get<painter::CircleShape>(members[0].v).radius, 3);
  expect_near(std::get<painter::SegmentShape>(members[1].v).b, {90, 50}, "segment");
  expect_near(std::get<painter::CubicShape>(members[2].v).curve.p3, {70, 50}, "curve");

  // A shared mesh is copied, never changed under its other users.
  auto mesh = std::make_shared<painter::Mesh>();
  mesh->vertices.push_back({{10, 10}, {}, painter::PaintColor::white()});
  painter::Shape meshed = painter::MeshShape{mesh};
  rotate_flip_shapes(meshed, half, box);
  expect_near(mesh->vertices[0].pos, {10, 10}, "original mesh");
  expect_near(std::get<painter::MeshShape>(meshed.v).mesh->vertices[0].pos, {90, 40}, "turned mesh");

  // Nothing to turn: the shape is left as it was.
  painter::RectShape plain;
  // Staying a rectangle is the point here: a turn would replace it with a path, even where the
  // corners ended up in the same places.
  plain.rect = {{10, 10}, {30, 20}};
  painter::Shape same = plain;
  rotate_flip_shapes(same, {0, false, false}, box);
  EXPECT_TRUE(std::holds_alternative<painter::RectShape>(same.v));
  rotate_flip_shapes(same, {NAN, false, false}, box);
  EXPECT_TRUE(std::holds_alternative<painter::RectShape>(same.v)) << "a rotation that is not a number";
}

TEST(TurnedObjects, TextTurnsAboutItsMiddleWithoutMirroredGlyphs) {
  PanelWidgetFrames f;
  std::shared_ptr<const painter::Galley> galley;
  // Laying out text needs the context's fonts, so the galley is made inside a frame. It is shared
  // and outlives that frame.
  f.frame(
      [&](tk::Ui& ui) { galley = ui.painter().layout("Label", ui_font(12), painter::PaintColor::black()); });
  ASSERT_TRUE(galley);
  const Rect box{{0, 0}, {200, 100}};
  painter::TextShape text;
  text.galley = galley;
  text.pos = {20, 10};
  // The galley's rectangle is relative to the text's position, so the two are added to get the
  // middle in window coordinates.
  const Vec2 middle = text.pos + galley->rect.center();
  // The turns cover a single flip, a plain quarter turn and both flips with an angle. Flips move
  // the text but add nothing to its angle: the last case still expects 30 degrees, not 210.
  for (ObjectTurn turn :
       {ObjectTurn{0, true, false}, ObjectTurn{90, false, false}, ObjectTurn{30, true, true}}) {
    painter::Shape shape = text;
    rotate_flip_shapes(shape, turn, box);
    const auto& t = std::get<painter::TextShape>(shape.v);
    // A text's angle turns it about its position, not its middle. The middle is therefore found by
    // rotating its offset and adding the new position, which has to have moved to make up for the
    // difference.
    const Vec2 moved = t.pos + painter::rotate(galley->rect.center(), t.angle);
    // The middle lands where the turn takes that point.
    painter::Shape point = painter::CircleShape{middle, 1, {}, {}};
    // A circle at the same middle goes through the same function and serves as the reference, so
    // the text is checked against the way points move.
    rotate_flip_shapes(point, turn, box);
    expect_near(moved, std::get<painter::CircleShape>(point.v).center, "text middle");
    // Turns are given in degrees and text angles in radians: 30 degrees is about 0.5236.
    EXPECT_NEAR(t.angle, turn.rotation * M_PI / 180, 1e-5);
  }
}

}  // namespace
}  // namespace ui

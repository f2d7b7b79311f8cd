// Chart display lists become painter shapes: scaled coordinates, strokes
// that keep half their width, dashes, convex and ribbon polygons, wedges.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "chart/layout.h"
#include "grid_test_support.h"
#include "ui/chartview/chart_mesh_cache.h"
#include "ui/chartview/chart_view.h"

namespace ui::chartview {
namespace {

// The shapes a primitive list paints, collected from a frame's layer.
std::vector<painter::Shape> painted(const chart::PrimitiveList& list, float scale, float ox = 10,
                                    float oy = 20) {
  // A fresh context for each call, so no shape or cached state of an earlier list can leak into
  // the result.
  tk::Context ctx(ui::testing::interface_test_fonts());
  std::vector<painter::Shape> shapes;
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {400, 300}};
  ctx.run(in, [&](tk::Context& c) {
    tk::Panel::central().frame(tk::Frame::none()).show(c, [&](tk::Ui& ui) {
      // Whatever the layer already holds is counted first, so only shapes added by paint_chart are
      // returned.
      size_t first = ui.painter().shape_count();
      paint_chart(ui.painter(), ox, oy, list, scale);
      // The shapes are copied out while the frame is still being built, so the caller can inspect
      // them after the context is gone.
      for (const auto& s : c.layer_shapes_since_for_testing(ui.layer(), first)) shapes.push_back(s.shape);
    });
  });
  return shapes;
}

TEST(ChartView, RectanglesScaleAndStrokesKeepHalfTheirWidth) {
  // The numbers after the stroke are x, y, width, height and corner radius. With the default
  // origin (10, 20) and scale 0.25, the left edge is 10 + 4 × 0.25 = 11 and the top 20 + 6 × 0.25
  // = 21.5; the 10 by 20 size shrinks to 2.5 by 5.
  chart::RectPrim r{
      chart::Stroke{chart::Rgba::hex(0x112233), 2}, 4, 6, 10, 20, 2.6f, chart::Rgba::hex(0xFF0000)};
  auto shapes = painted({r}, 0.25f);
  // The fill comes first and the outline second, so the outline is painted on top.
  ASSERT_EQ(shapes.size(), 2u);
  auto* fill = std::get_if<painter::RectShape>(&shapes[0].v);
  auto* stroke = std::get_if<painter::RectShape>(&shapes[1].v);
  ASSERT_TRUE(fill && stroke);
  EXPECT_EQ(fill->rect.min, (painter::Vec2{11, 21.5f}));
  EXPECT_EQ(fill->rect.max, (painter::Vec2{13.5f, 26.5f}));
  EXPECT_EQ(fill->radii.tl, 1);              // 2.6 × 0.25 rounds to 1
  EXPECT_FLOAT_EQ(stroke->stroke.width, 1);  // 2 × max(0.25, 0.5)
  // The outline runs inside the filled rectangle, not across its edge.
  EXPECT_EQ(stroke->rect.min, fill->rect.min);
  EXPECT_EQ(stroke->rect.max, fill->rect.max);
  EXPECT_EQ(stroke->placement, painter::StrokePlacement::Inside);
}

TEST(ChartView, DashedLinesScaleTheirDashes) {
  chart::PolylinePrim line{{{0, 0}, {14, 0}}, chart::Rgba::hex(0), 1, true};
  auto shapes = painted({line}, 2, 0, 0);
  // 28 points of 8-point dashes and 6-point gaps: dashes at 0, 14 and 28 (the last one cut short).
  ASSERT_GE(shapes.size(), 2u);
  // A dash may arrive as a segment or as a polyline; either way its first point is where it
  // starts. The origin is (0, 0) here, so these are plain distances along the line.
  std::vector<float> starts;
  for (const auto& s : shapes)
    if (auto* seg = std::get_if<painter::SegmentShape>(&s.v))
      starts.push_back(seg->a.x);
    else if (auto* pl = std::get_if<painter::PolylineShape>(&s.v))
      starts.push_back(pl->points.front().x);
  ASSERT_FALSE(starts.empty());
  EXPECT_FLOAT_EQ(starts[0], 0);
  if (starts.size() > 1) {
    EXPECT_FLOAT_EQ(starts[1], 14);
  }
  // A line of a single point has no length and must paint nothing.
  EXPECT_TRUE(painted({chart::PolylinePrim{{{1, 1}}, {}, 1, false}}, 1).empty());
}

TEST(ChartView, PolygonsFillAsPathsOrRibbons) {
  EXPECT_TRUE(polygon_turns_one_way({{0, 0}, {1, 1}, {2, 2}, {3, 3}}));  // collinear: no turn counts
  EXPECT_TRUE(polygon_turns_one_way({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
  // At (4, 0) the cross product of the two edges is 4, at (2, 1) it is -8: the sign changes, so
  // the outline turns both ways.
  EXPECT_FALSE(polygon_turns_one_way({{0, 0}, {4, 0}, {2, 1}, {4, 4}, {0, 4}}));
  auto convex = painted(
      {chart::PolygonPrim{{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, std::nullopt, chart::Rgba::hex(0x00FF00)}}, 1);
  ASSERT_EQ(convex.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<painter::PolylineShape>(convex[0].v));
  // The points (2, 1) and (1, 2) are both notches, so this outline must come out as a mesh and not
  // as the filled path the square gets.
  auto concave =
      painted({chart::PolygonPrim{{{0, 0}, {4, 0}, {2, 1}, {4, 4}, {0, 4}, {1, 2}}, std::nullopt, {}}}, 1);
  ASSERT_EQ(concave.size(), 1u);
  auto* mesh = std::get_if<painter::MeshShape>(&concave[0].v);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->mesh->vertices.size(), 8u);  // k = 1, 2 for six points
}

TEST(ChartView, AQuarterWedgeTakesThirtyTwoSteps) {
  chart::WedgePrim w;
  w.cx = 50;
  w.cy = 50;
  w.outer_radius = 10;
  w.end_angle = std::numbers::pi_v<float> / 2;
  w.fill = chart::Rgba::hex(0x0000FF);
  auto shapes = painted({w}, 1, 0, 0);
  ASSERT_EQ(shapes.size(), 1u);
  auto* mesh = std::get_if<painter::MeshShape>(&shapes[0].v);
  ASSERT_TRUE(mesh);
  // Thirty-two steps have 33 ends, and each end adds a pair of vertices, the outer one first. So
  // index 0 is the outer rim at the start and 2 × 32 the outer rim at the end.
  EXPECT_EQ(mesh->mesh->vertices.size(), 2u * 33);
  EXPECT_NEAR(mesh->mesh->vertices.front().pos.y, 40, 1e-4);  // 12 o'clock
  EXPECT_NEAR(mesh->mesh->vertices[2 * 32].pos.x, 60, 1e-4);  // 3 o'clock
}

using painter::PaintColor;
using painter::Vec2;

// The colour a frame's meshes give a point: the last triangle covering it,
// in draw order, within its mesh's clip; transparent when none does.
PaintColor colour_at(const std::vector<painter::ClippedMesh>& meshes, Vec2 q) {
  PaintColor found = PaintColor::transparent();
  for (const painter::ClippedMesh& cm : meshes) {
    const painter::Mesh* m = cm.mesh();
    if (!m || !cm.clip.contains(q)) continue;
    // Writing the bound as i + 2 keeps the unsigned arithmetic from wrapping on an empty index
    // list, and leaves out an incomplete last triple.
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
      const Vec2 a = m->vertices[m->indices[i]].pos, b = m->vertices[m->indices[i + 1]].pos,
                 c = m->vertices[m->indices[i + 2]].pos;
      // Twice the signed area of the triangle u, v, w; the sign tells on which side of the line
      // from u to v the point w lies. For u (0, 0) and v (4, 0), the point (1, 1) gives 4 and (1,
      // -1) gives -4.
      auto side = [&](Vec2 u, Vec2 v, Vec2 w) {
        return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
      };
      // A triangle without area paints nothing, even where its line runs.
      if (std::fabs(side(a, b, c)) < 1e-4f) continue;
      // The point is inside when all three sides agree in sign. Both signs are accepted because
      // triangles may wind either way, and zero counts as inside, so a point on a shared edge
      // takes the later triangle's colour.
      const float d1 = side(a, b, q), d2 = side(b, c, q), d3 = side(c, a, q);
      if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0))
        found = m->vertices[m->indices[i]].color;
    }
  }
  // This is the colour of one corner, neither interpolated nor blended with what lies below, so it
  // is exact only for points in evenly coloured triangles, away from softened edges.
  return found;
}

// Pies and doughnuts painted at zooms from half to four times, on screens of
// one and two pixels per point, drawn directly and from the chart mesh cache:
// every slice shows its own colour near both its edges and in its middle.
TEST(ChartView, EverySliceIsPaintedAtEveryZoom) {
  struct Case {
    model::ChartKind kind;
    std::vector<double> values;
  } cases[] = {
      {model::ChartKind::Pie, {45, 20, 12, 10, 8, 5}},
      {model::ChartKind::Pie, {48.2, 39.15, 55.3, 61.02, 28.74, 72.41}},
      {model::ChartKind::Pie, {70, 20, 10}},  // a slice over half the turn
      {model::ChartKind::Pie, {5, 95}},
      {model::ChartKind::Doughnut, {45, 20, 12, 10, 8, 5}},
      {model::ChartKind::Doughnut, {10, 90}},
  };
  // Six colours for at most six values, so slices of one pie can be told apart. A case with more
  // values needs more colours here, or a neighbour painted over a slice could go unnoticed.
  const chart::Rgba palette[] = {chart::Rgba::hex(0x156082), chart::Rgba::hex(0xE97132),
                                 chart::Rgba::hex(0x196B24), chart::Rgba::hex(0x0F9ED5),
                                 chart::Rgba::hex(0xA02B93), chart::Rgba::hex(0x4EA72E)};
  for (const Case& k : cases) {
    model::Chart c;
    c.kind = k.kind;
    chart::ChartSeriesData data;
    chart::SeriesData s;
    s.name = "Share";
    s.values = k.values;
    s.color = palette[0];
    data.series.push_back(s);
    data.palette.assign(std::begin(palette), std::end(palette));
    const float cw = 300, ch = 200;
    chart::PrimitiveList list = chart::layout_chart(
        c, data, cw, ch, [](std::string_view t, float size, bool) { return float(t.size()) * size / 2; });
    // These point into list, which must not change while they are used. They are matched to the
    // values by position, hence the check that there is one wedge for each value.
    std::vector<const chart::WedgePrim*> wedges;
    for (const auto& p : list)
      if (auto* w = std::get_if<chart::WedgePrim>(&p)) wedges.push_back(w);
    ASSERT_EQ(wedges.size(), k.values.size());
    double total = 0;
    for (double v : k.values) total += v;
    for (float ppp : {1.0f, 2.0f})
      for (float scale : {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f})
        for (bool cached : {false, true}) {
          tk::Context ctx(ui::testing::interface_test_fonts());
          // The cache starts empty for each combination, so the cached path tessellates the chart
          // and draws the resulting meshes within the same frame.
          ChartMeshCache cache;
          const Vec2 origin{20, 30};
          auto paint = [&](tk::Painter& p) { paint_chart(p, origin.x, origin.y, list, scale); };
          tk::RawInput in;
          // Large enough for the highest zoom: at 4 the 300 by 200 chart reaches from (20, 30) to
          // (1220, 830). A smaller screen could clip slices away and fail the colour checks.
          in.screen_rect = painter::Rect{{0, 0}, {1400, 900}};
          in.native_pixels_per_point = ppp;
          tk::FullOutput out = ctx.run(in, [&](tk::Context& cx) {
            tk::Panel::central().frame(tk::Frame::none()).show(cx, [&](tk::Ui& ui) {
              if (!cached) return paint(ui.painter());
              const painter::Rect box{origin, origin + Vec2{cw * scale, ch * scale}};
              // The fields not set here keep their defaults, which is enough because this cache
              // holds a single chart.
              ChartMeshKey key;
              key.zoom = scale;
              key.ppp = ui.painter().pixels_per_point();
              key.size = box.size();
              for (const auto& mesh : chart_meshes(ui.painter(), cache, key, box, paint))
                ui.painter().add(painter::MeshShape{mesh, cx.fonts().system.atlas().size()});
            });
          });
          double before = 0;
          for (size_t i = 0; i < k.values.size(); ++i) {
            const chart::WedgePrim& w = *wedges[i];
            // The slice's angles are worked out again from the values, not read from the wedge, so
            // a wedge laid out at the wrong place is caught too. For 70, 20, 10 the second slice
            // runs from 252 to 324 degrees.
            const double a0 = 2 * std::numbers::pi * before / total;
            before += k.values[i];
            const double a1 = 2 * std::numbers::pi * before / total;
            const double r0 = w.inner_radius, r1 = w.outer_radius;
            for (double f : {0.2, 0.5, 0.8}) {
              // The samples near the edges sit three quarters of the way out, where a narrow slice
              // is wider. A slice of 5 in 100 spans 18 degrees, so its first sample is just 3.6
              // degrees from the edge.
              const double a = a0 + f * (a1 - a0), r = r0 + (r1 - r0) * (f == 0.5 ? 0.5 : 0.75);
              // Angles run clockwise from 12 o'clock and y grows downwards: angle 0 gives the
              // point straight above the centre, a quarter turn the one to its right.
              const Vec2 q{origin.x + scale * float(w.cx + r * std::sin(a)),
                           origin.y + scale * float(w.cy - r * std::cos(a))};
              EXPECT_EQ(colour_at(out.meshes, q),
                        PaintColor::from_straight_alpha(w.fill.r, w.fill.g, w.fill.b, w.fill.a))
                  << "kind " << int(k.kind) << ", slice " << i << " of " << k.values.size() << " at "
                  << int(f * 100) << "% of its span, zoom " << scale << ", " << ppp << " px/pt"
                  << (cached ? ", cached" : "");
            }
          }
        }
  }
}

TEST(ChartView, ChartKindIcons) {
  struct Case {
    const char* kind;
    uint8_t icon;
  } cases[] = {{"column", 61}, {"waterfall", 61}, {"line", 62}, {"radar", 62}, {"doughnut", 63},
               {"bubble", 64}, {"Column", 59},    {"", 59},     {"stock", 59}};
  for (const Case& c : cases) EXPECT_EQ(chart_kind_icon(c.kind), c.icon) << c.kind;
}

TEST(ChartView, CellSparklinesDrawInTheirCells) {
  grid::testing::GridWindow w;
  for (int i = 1; i <= 6; ++i) w.set("A" + std::to_string(i), std::to_string(i * i % 7));
  auto book = std::make_shared<model::Workbook>(*w.doc().workbook);
  model::Sparkline s;
  s.cell = {0, 2};
  s.source = "Sheet1!A1:A6";
  model::make_sheet_mut(book->sheets[0]).sparklines.push_back(s);
  w.doc().workbook = book;
  ++w.doc().version;
  // This frame creates the viewport that the cell's rectangle is computed from.
  w.frame();
  size_t lines = 0;
  // Row 0, column 2 is the sparkline's own cell, C1, not the source cells in column A.
  painter::Rect cell = grid::grid_cell_rect(*w.grid.viewport, w.sheet(), 0, 2);
  w.frame({}, [&](tk::Ui& ui) {
    // The sparkline is recognised by its six points, one for each source cell, and by starting
    // inside its cell, with 0.01 of slack for rounding. Changing the number of source values means
    // changing the 6 as well.
    for (const painter::ShapeWithClip& sc : ui.ctx().layers().list(ui.layer()))
      if (auto* pl = std::get_if<painter::PolylineShape>(&sc.shape.v); pl && pl->points.size() == 6)
        if (cell.expand(0.01f).contains(pl->points.front())) ++lines;
  });
  EXPECT_EQ(lines, 1u);
}

}  // namespace
}  // namespace ui::chartview

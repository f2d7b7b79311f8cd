/*
 * Checks how outlines become paths of positions with normals, and how those paths become
 * triangles. The outline functions fill a Path, which fill_convex or stroke_with_fill then turns
 * into vertices and indices appended to a Mesh. The expected counts follow from the number of path
 * points, the stroke width compared with the fringe, and whether the path is closed or filled.
 * Later tests cover throwing colour callbacks, non-finite input and folded outlines, where the
 * mesh must still be valid or finite.
 */
#include "painter/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace painter {
namespace {

constexpr float kEps = 1e-4f;

TEST(Path, OpenTwoPointsEqualsSegment) {
  Path a, b;
  outline_open(a, {{0, 0}, {10, 0}});
  outline_segment(b, {0, 0}, {10, 0});
  ASSERT_EQ(a.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(a[i].pos, b[i].pos);
    EXPECT_EQ(a[i].normal, b[i].normal);
  }
  // A segment going right has its normal pointing up.
  EXPECT_NEAR(a[0].normal.y, -1, kEps);
}

// Axis-aligned segments take a shortcut past hypot; it must give the very
// same normals, bit for bit, as the general formula.
TEST(Path, SegmentNormalMatchesHypotExactly) {
  const float inf = std::numeric_limits<float>::infinity();
  const Vec2 deltas[] = {{3, 0},      {-3, 0},    {0, 7},   {0, -7},   {0, 0}, {-0.f, 0},
                         {1e-30f, 0}, {0, 3e38f}, {inf, 0}, {0, -inf}, {3, 4}, {-1e-3f, 2e-3f}};
  for (Vec2 d : deltas) {
    SCOPED_TRACE(::testing::Message() << d.x << "," << d.y);
    const Vec2 a{1, 2}, b = a + d;
    // Taken back from the rounded points, not from d: 1 + 1e-30f is 1, so that case is really a
    // segment of no length.
    const Vec2 s = b - a;
    const float len = std::hypot(s.x, s.y);
    const Vec2 u = len > 0 ? s / len : s;
    const Vec2 expected{u.y, -u.x};
    const Vec2 got = segment_normal(a, b);
    // Comparing bytes tells -0 from 0 and lets equal NaNs match, as in the infinite cases, where
    // inf / inf is NaN; == would do neither.
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << got.x << "," << got.y;
  }
}

TEST(Path, RightAngleGetsOneMiterPoint) {
  Path p;
  outline_open(p, {{0, 0}, {10, 0}, {10, 10}});
  ASSERT_EQ(p.size(), 3u);
  // The edge normals are (0, -1) and (1, 0). The joint normal (1, -1) keeps both edges one unit
  // away, so it is longer than a unit vector.
  EXPECT_NEAR(p[1].normal.length(), std::sqrt(2.f), kEps);
}

TEST(Path, SharpCornerIsCutWithTwoPoints) {
  Path p;
  // Turns by 135 degrees at (10, 0).
  outline_open(p, {{0, 0}, {10, 0}, {0, 10}});
  // Two ends and two points for the corner. One mitre point would need a normal of about 2.6 units
  // here, so the corner gets two normals at the same position.
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[1].pos, p[2].pos);
}

TEST(Path, DuplicatedPointTakesNeighbourNormal) {
  Path p;
  // The doubled point makes a segment of no length, which has no direction of its own; its normal
  // must come from the segments beside it.
  outline_open(p, {{0, 0}, {10, 0}, {10, 0}, {20, 0}});
  ASSERT_EQ(p.size(), 4u);
  for (const NormalPoint& n : p) {
    EXPECT_NEAR(n.normal.x, 0, kEps);
    EXPECT_NEAR(n.normal.y, -1, kEps);
  }
}

TEST(PathDeathTest, TooFewPointsStops) {
  Path p;
  EXPECT_DEATH(outline_open(p, {{0, 0}}), "A path needs at least two points, but got 1");
  EXPECT_DEATH(outline_closed(p, {}), "A path needs at least two points, but got 0");
}

TEST(Path, CirclePointCounts) {
  struct Case {
    float r;
    size_t points;
  } cases[] = {{2, 9}, {2.5f, 17}, {5, 17}, {17.9f, 33}, {18, 65}, {50, 129}};
  for (const Case& c : cases) {
    Path p;
    outline_circle(p, {0, 0}, c.r);
    ASSERT_EQ(p.size(), c.points) << c.r;
    EXPECT_EQ(p.front().pos, p.back().pos);
  }
}

TEST(Path, QuarterCircles) {
  std::vector<Vec2> pts;
  // Without a radius the quarter shrinks to its centre, given once.
  quarter_circle_points(pts, {5, 5}, 0, 1);
  EXPECT_EQ(pts, (std::vector<Vec2>{{5, 5}}));
  pts.clear();
  quarter_circle_points(pts, {0, 0}, 10, 0);  // right to bottom, 32-point table
  // A quarter of 32 points is eight steps, and both ends are included, hence nine.
  ASSERT_EQ(pts.size(), 9u);
  EXPECT_NEAR(pts.front().x, 10, kEps);
  EXPECT_NEAR(pts.back().y, 10, kEps);
  pts.clear();
  quarter_circle_points(pts, {0, 0}, 10, -3);  // negative saturates to 0
  EXPECT_NEAR(pts.front().x, 10, kEps);
}

TEST(Path, RoundedRectPoints) {
  std::vector<Vec2> pts;
  rounded_rect_points(pts, {{0, 0}, {10, 10}}, 5, 5, 5, 5);
  // Four quarters of five points would make 20, but with radius 5 on a side of 10 neighbouring
  // quarters meet, and the four shared points are kept once.
  EXPECT_EQ(pts.size(), 16u);
  rounded_rect_points(pts, {{0, 0}, {10, 10}}, 0, 0, 0, 0);
  // The call replaces what pts held: four points, not 16 + 4.
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_EQ(pts[0], (Vec2{0, 0}));
  EXPECT_EQ(pts[1], (Vec2{10, 0}));
  std::vector<Vec2> clamped;
  // A radius of 20 is limited to half the side, 5, so both calls must give the same points.
  rounded_rect_points(clamped, {{0, 0}, {10, 10}}, 20, 20, 20, 20);
  rounded_rect_points(pts, {{0, 0}, {10, 10}}, 5, 5, 5, 5);
  EXPECT_EQ(clamped, pts);
}

TEST(Fill, ConvexCountsAndOrientation) {
  Path p;
  // Counter-clockwise on screen.
  outline_closed(p, {{0, 0}, {0, 10}, {10, 10}});
  EXPECT_LT(signed_area(p), 0);
  Mesh m;
  fill_convex(1, p, PaintColor::white(), m);
  // The fill turns the path round in place when its area is negative, so the caller's path is
  // changed by the call.
  EXPECT_GT(signed_area(p), 0);
  EXPECT_EQ(m.vertices.size(), 6u);
  // One inner triangle, and two for the fringe along each of the three edges.
  EXPECT_EQ(m.indices.size(), 3u * (1 + 2 * 3));
  EXPECT_TRUE(mesh_is_valid(m));

  Mesh none;
  Path two;
  outline_segment(two, {0, 0}, {1, 1});
  // Neither a path of two points nor a transparent colour adds anything to the mesh.
  fill_convex(1, two, PaintColor::white(), none);
  fill_convex(1, p, PaintColor::transparent(), none);
  EXPECT_TRUE(none.is_empty());
}

// Runs clockwise on screen, so its signed area is positive and a fill has no need to reverse it.
Path square(float size) {
  Path p;
  outline_closed(p, {{0, 0}, {size, 0}, {size, size}, {0, size}});
  return p;
}

TEST(Stroke, ThickClosedOutlineWithFill) {
  Path p = square(20);
  Mesh m;
  PathLineStyle s{3, StrokeColor(PaintColor::black()), StrokePlacement::Middle};
  stroke_with_fill(1, p, true, s, PaintColor::white(), m);
  EXPECT_EQ(m.vertices.size(), 16u);
  // Each of the four edges joins four rings with three bands of two triangles, 6 * 4, and the
  // inside takes two more.
  EXPECT_EQ(m.indices.size(), 3u * (6 * 4 + 2));
  EXPECT_EQ(m.vertices[3].color, PaintColor::white());  // innermost ring in the fill colour
  EXPECT_TRUE(mesh_is_valid(m));
}

TEST(Stroke, ThinOutlineFadesCentre) {
  Path p = square(20);
  Mesh m;
  PathLineStyle s{0.9f, StrokeColor(PaintColor::black()), StrokePlacement::Middle};
  stroke_with_fill(1, p, true, s, PaintColor::white(), m);
  EXPECT_EQ(m.vertices.size(), 12u);
  // The stroke is thinner than the fringe, so it has a single centre vertex between two outer
  // ones, and its lost width becomes opacity: 0.9 / 1.
  EXPECT_EQ(m.vertices[1].color, PaintColor::black().faded(0.9f));
}

TEST(Stroke, ZeroWidthDrawsOnlyFill) {
  Path p = square(20);
  Mesh m;
  stroke_with_fill(1, p, true, {0, StrokeColor(PaintColor::black()), StrokePlacement::Middle},
                   PaintColor::white(), m);
  EXPECT_EQ(m.vertices.size(), 8u);  // fill_convex: two per point
}

TEST(Stroke, InvisibleInsideOutlineShrinksFill) {
  Path p = square(20);
  Mesh m;
  // A fringe of 0 keeps soft edges out of the bounds, so the fill alone is measured: 2 in from 0
  // and from 20, although the stroke itself is invisible.
  stroke_with_fill(0, p, true, {2, StrokeColor(PaintColor::transparent()), StrokePlacement::Inside},
                   PaintColor::white(), m);
  Rect b = m.bounds();
  EXPECT_NEAR(b.min.x, 2, kEps);
  EXPECT_NEAR(b.max.x, 18, kEps);
}

TEST(Stroke, OpenThickLineExtendsEnds) {
  Path p;
  outline_segment(p, {0, 0}, {10, 0});
  Mesh m;
  stroke_with_fill(1, p, false, {3, StrokeColor(PaintColor::black()), StrokePlacement::Middle},
                   PaintColor::transparent(), m);
  Rect b = m.bounds();
  // Each end moves out by the fringe, 1, and not by half the stroke width, 1.5.
  EXPECT_NEAR(b.min.x, -1, kEps);
  EXPECT_NEAR(b.max.x, 11, kEps);
  // Two triangles for each end cap and six for the single segment.
  EXPECT_EQ(m.indices.size(), 3u * (2 + 6 + 2));
}

TEST(Stroke, ByPositionColourIsEvaluatedPerVertex) {
  Path p = square(20);
  Mesh m;
  int calls = 0;
  auto f = StrokeColor::positional([&calls](const Rect& bounds, Vec2 q) {
    ++calls;
    EXPECT_LE(bounds.min.x, q.x);
    return q.x < 10 ? PaintColor::black() : PaintColor::white();
  });
  stroke_with_fill(1, p, true, {3, f, StrokePlacement::Middle}, PaintColor::transparent(), m);
  // Four corners with two solid vertices each. The outer fringe and the unfilled inside are
  // transparent and ask for no colour.
  EXPECT_EQ(calls, 8);
}

// Every fill and stroke branch, open and closed, with and without fill and
// fringe: the exact vertex and triangle counts, and appending to a mesh that
// already holds vertices gives the same triangles shifted by its size.
TEST(Stroke, EveryBranchAppendsExactCountsAtAnyOffset) {
  // For n points, a fringed fill has 2n vertices and n - 2 + 2n triangles. Strokes have 2n, 3n or
  // 4n vertices for no fringe, thin and thick, with 2, 4 or 6 triangles per edge. An open path has
  // n - 1 edges, and a thick one adds two caps of two triangles: 6 * 4 + 4 = 28. Filling adds n -
  // 2 triangles, and n more vertices only when there is no fringe.
  struct Case {
    const char* name;
    float fringe, width;
    bool closed, filled;
    size_t vertices, triangles;
  };
  // A five-point path: n = 5.
  const Case cases[] = {
      {"fill only, fringe", 1, 0, true, true, 10, 3 + 10},
      {"fill only, no fringe", 0, 0, true, true, 5, 3},
      {"no fringe, closed, filled", 0, 2, true, true, 10 + 5, 10 + 3},
      {"no fringe, open", 0, 2, false, false, 10, 8},
      {"thin, closed, filled", 1, 0.5f, true, true, 15, 20 + 3},
      {"thin, open", 1, 0.5f, false, false, 15, 16},
      {"thick, closed, filled", 1, 3, true, true, 20, 30 + 3},
      {"thick, closed", 1, 3, true, false, 20, 30},
      {"thick, open", 1, 3, false, false, 20, 28},
  };
  // Gentle corners: an open outline cuts none of them with a second point.
  const std::vector<Vec2> points = {{0, 0}, {20, 0}, {28, 10}, {20, 20}, {0, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds a new path for every drawing, because filling may reverse a path and the two meshes
    // must start from the same one.
    auto draw = [&](Mesh& m) {
      Path p;
      if (c.closed)
        outline_closed(p, points);
      else
        outline_open(p, points);
      stroke_with_fill(c.fringe, p, c.closed,
                       {c.width, StrokeColor(PaintColor::black()), StrokePlacement::Middle},
                       c.filled ? PaintColor::white() : PaintColor::transparent(), m);
    };
    Mesh alone;
    draw(alone);
    EXPECT_EQ(alone.vertices.size(), c.vertices);
    EXPECT_EQ(alone.indices.size(), 3 * c.triangles);
    EXPECT_TRUE(mesh_is_valid(alone));

    Mesh after;
    for (int i = 0; i < 7; ++i) after.add_colored_vertex({float(i), 0}, PaintColor::black());
    after.add_triangle(0, 1, 2);
    draw(after);
    ASSERT_EQ(after.vertices.size(), 7 + alone.vertices.size());
    ASSERT_EQ(after.indices.size(), 3 + alone.indices.size());
    // Seven earlier vertices shift each index by 7, and one earlier triangle puts the new indices
    // from slot 3 on.
    for (size_t i = 0; i < alone.indices.size(); ++i) EXPECT_EQ(after.indices[3 + i], alone.indices[i] + 7);
    for (size_t i = 0; i < alone.vertices.size(); ++i) {
      EXPECT_EQ(after.vertices[7 + i].pos, alone.vertices[i].pos);
      EXPECT_EQ(after.vertices[7 + i].color, alone.vertices[i].color);
    }
  }
}

TEST(Stroke, ThrowingColourCallbackLeavesAValidMesh) {
  Path p = square(20);
  Mesh m;
  // Corners near x = 0 get a colour and those near x = 20 throw, so the exception can come when
  // part of the mesh is already written.
  auto f = StrokeColor::positional([](const Rect&, Vec2 q) -> PaintColor {
    if (q.x > 10) throw std::runtime_error("no colour here");
    return PaintColor::black();
  });
  EXPECT_THROW(stroke_with_fill(1, p, true, {3, f, StrokePlacement::Middle}, PaintColor::white(), m),
               std::runtime_error);
  EXPECT_TRUE(mesh_is_valid(m));

  // Storage a cleared mesh keeps holds its old indices, which would point
  // past the new vertices if the slots left unwritten kept them.
  Mesh reused;
  Path big = square(500);
  stroke_with_fill(1, big, true, {3, StrokeColor(PaintColor::black()), StrokePlacement::Middle},
                   PaintColor::white(), reused);
  // Far above the vertex count of any mesh here, so even one leftover index would make the mesh
  // invalid. The later clear() keeps the storage, with these values, for the next call to write
  // into.
  for (uint32_t& i : reused.indices) i = 1000000;
  reused.vertices.clear();
  reused.indices.clear();
  EXPECT_THROW(stroke_with_fill(1, p, true, {3, f, StrokePlacement::Middle}, PaintColor::white(), reused),
               std::runtime_error);
  EXPECT_TRUE(mesh_is_valid(reused));
}

TEST(Fill, NanGeometryDoesNotCrash) {
  float nan = std::nanf("");
  Path p;
  outline_closed(p, {{nan, 0}, {10, nan}, {INFINITY, 10}});
  Mesh m;
  stroke_with_fill(1, p, true, {2, StrokeColor(PaintColor::black()), StrokePlacement::Inside},
                   PaintColor::white(), m);
  EXPECT_TRUE(mesh_is_valid(m));
}

// A closed path that turns straight back on itself, as the outline of a
// turned box of no width does, keeps finite normals and vertices.
TEST(Fill, APathFoldedBackOnItselfStaysFinite) {
  Path p;
  // The long edges run down and back up, so their normals are opposite and add up to zero; scaling
  // that sum to a mitre would divide by zero. The doubled points add edges of no length as well.
  outline_closed(p, {{5, 0}, {5, 0}, {5, 10}, {5, 10}});
  for (const NormalPoint& q : p) EXPECT_TRUE(std::isfinite(q.normal.x) && std::isfinite(q.normal.y));
  Mesh m;
  stroke_with_fill(1, p, true, {1, StrokeColor(PaintColor::black()), StrokePlacement::Middle}, PaintColor::white(),
                   m);
  for (const MeshVertex& v : m.vertices) EXPECT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
}

}  // namespace
}  // namespace painter

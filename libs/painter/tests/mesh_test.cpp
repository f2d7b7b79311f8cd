/*
 * Checks premultiplied colour arithmetic, the joining and validity of meshes, and the turning of
 * point rectangles into pixel viewports. Tables of inputs with exact results drive the colour and
 * viewport cases. The mesh tests share one helper of four default vertices and two triangles,
 * since only counts, indices and texture matter to them.
 */
#include "painter/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace painter {
namespace {

TEST(PaintColor, StraightAlphaConversion) {
  struct Case {
    uint8_t r, g, b, a;
    PaintColor want;
  } cases[] = {
      {255, 0, 0, 128, {128, 0, 0, 128}},   {255, 255, 255, 0, {0, 0, 0, 0}},
      {10, 20, 30, 255, {10, 20, 30, 255}}, {255, 255, 255, 1, {1, 1, 1, 1}},
      {100, 200, 50, 77, {30, 60, 15, 77}},
  };
  for (const Case& c : cases) EXPECT_EQ(PaintColor::from_straight_alpha(c.r, c.g, c.b, c.a), c.want);
}

TEST(PaintColor, FadingRoundsHalfUp) {
  // 255 * 0.5 = 127.5 gives 128 and 1 * 0.5 gives 1, so halves go up; alpha fades with the colour.
  EXPECT_EQ((PaintColor{255, 100, 1, 255}).faded(0.5f), (PaintColor{128, 50, 1, 128}));
  EXPECT_EQ((PaintColor{255, 255, 255, 255}).faded(0.0f), PaintColor::transparent());
  // Factors above 1 brighten and saturate: 200 * 2 stops at 255.
  EXPECT_EQ((PaintColor{200, 0, 0, 200}).faded(2.0f), (PaintColor{255, 0, 0, 255}));
}

Mesh quad(TextureId t) {
  Mesh m;
  m.texture = t;
  m.vertices.assign(4, MeshVertex{});
  m.indices = {0, 1, 2, 2, 1, 3};
  return m;
}

TEST(Mesh, AppendOffsetsIndicesAndAdoptsTextureWhenEmpty) {
  Mesh target;
  mesh_append(target, quad(TextureId::user(7)));
  EXPECT_EQ(target.texture, TextureId::user(7));
  mesh_append(target, quad(TextureId::user(7)));
  ASSERT_EQ(target.indices.size(), 12u);
  // The second quad's indices move up by the four vertices already there: 0 becomes 4, 3 becomes
  // 7.
  EXPECT_EQ(target.indices[6], 4u);
  EXPECT_EQ(target.indices[11], 7u);
  EXPECT_EQ(target.vertices.size(), 8u);
}

TEST(MeshDeathTest, AppendWithOtherTextureStops) {
  Mesh target = quad(TextureId::managed(0));
  EXPECT_DEATH(mesh_append(target, quad(TextureId::user(1))), "Can't merge Mesh using different textures");
}

TEST(Mesh, Validity) {
  Mesh m = quad(TextureId{});
  EXPECT_TRUE(mesh_is_valid(m));
  m.indices.push_back(4);
  EXPECT_FALSE(mesh_is_valid(m));
  EXPECT_TRUE(mesh_is_valid(Mesh{}));
}

TEST(Viewport, FromPoints) {
  struct Case {
    Rect r;
    float ppp;
    // The third number counts from the screen's bottom edge: 100 - 70 = 30 in the first case.
    PixelViewport want;
  } cases[] = {
      {{{10, 20}, {110, 70}}, 1, {10, 20, 30, 100, 50}},
      {{{10, 20}, {110, 70}}, 2, {20, 40, 0, 180, 60}},     // right and bottom clamped to the screen
      {{{-10, -10}, {10, 10}}, 1, {0, 0, 90, 10, 10}},      // partly off screen
      {{{50, 10}, {40, 20}}, 1, {50, 10, 80, 0, 10}},       // right left of left: width 0
      {{{0.5f, 0.5f}, {1.5f, 1.5f}}, 1, {1, 1, 98, 1, 1}},  // halves round away from zero
  };
  for (const Case& c : cases) EXPECT_EQ(viewport_from_points(c.r, c.ppp, 200, 100), c.want);
}

TEST(Viewport, NonFiniteRectangleDoesNotCrash) {
  float nan = std::nanf("");
  PixelViewport v = viewport_from_points({{nan, -INFINITY}, {INFINITY, nan}}, 1, 200, 100);
  EXPECT_GE(v.width_px, 0);
  EXPECT_GE(v.height_px, 0);
}

}  // namespace
}  // namespace painter

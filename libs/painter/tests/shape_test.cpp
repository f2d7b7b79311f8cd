#include "painter/shape.h"

#include <gtest/gtest.h>

namespace painter {
namespace {

std::vector<std::pair<Vec2, Vec2>> segments(const std::vector<Shape>& shapes) {
  std::vector<std::pair<Vec2, Vec2>> out;
  for (const Shape& s : shapes) {
    const auto& seg = std::get<SegmentShape>(s.v);
    out.push_back({seg.a, seg.b});
  }
  return out;
}

TEST(Shapes, DashedLine) {
  LineStyle st{1, PaintColor::black()};
  std::vector<Shape> out;
  dashed_line({{0, 0}}, st, {4}, {2}, out);
  dashed_line({{1, 1}, {1, 1}}, st, {4}, {2}, out);
  EXPECT_TRUE(out.empty());

  dashed_line({{0, 0}, {10, 0}}, st, {4}, {2}, out);
  auto segs = segments(out);
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(segs[0], std::make_pair(Vec2{0, 0}, Vec2{4, 0}));
  EXPECT_EQ(segs[1], std::make_pair(Vec2{6, 0}, Vec2{10, 0}));

  out.clear();
  dashed_line({{0, 0}, {3, 0}, {3, 10}}, st, {4}, {2}, out);
  segs = segments(out);
  ASSERT_GE(segs.size(), 2u);
  // The first dash crosses the corner as two segments meeting there.
  EXPECT_EQ(segs[0], std::make_pair(Vec2{0, 0}, Vec2{3, 0}));
  EXPECT_EQ(segs[1], std::make_pair(Vec2{3, 0}, Vec2{3, 1}));
}

TEST(ShapesDeathTest, DashedLineMismatchStops) {
  std::vector<Shape> out;
  EXPECT_DEATH(dashed_line({{0, 0}, {1, 0}}, {}, {1, 2}, {1}, out),
               "Mismatched dash and gap lengths, got dash_lengths: 2, gap_lengths: 1");
}

TEST(Shapes, DottedLine) {
  std::vector<Shape> out;
  dotted_line({{0, 0}, {10, 0}}, 5, 1, PaintColor::black(), out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::get<CircleShape>(out[1].v).center, (Vec2{5, 0}));
  out.clear();
  dotted_line({{0, 0}, {10, 0}}, 0, 1, PaintColor::black(), out);  // zero spacing never loops forever
  EXPECT_TRUE(out.empty());
}

TEST(Shapes, ImageQuad) {
  Shape s = shape_image(TextureId::user(3), {{0, 0}, {10, 20}}, {{0, 0}, {1, 1}}, PaintColor::white());
  const Mesh& m = *std::get<MeshShape>(s.v).mesh;
  EXPECT_EQ(m.indices, (MeshVector<uint32_t>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(m.vertices[1].pos, (Vec2{10, 0}));
  EXPECT_EQ(m.vertices[2].pos, (Vec2{0, 20}));
  EXPECT_EQ(m.texture, TextureId::user(3));
}

TEST(Shapes, TransformRectangleRadii) {
  RectShape r;
  r.rect = {{0, 0}, {10, 10}};
  r.radii = CornerRadii::same(200);
  Shape s = r;
  shape_transform(s, {2, {1, 1}});
  EXPECT_EQ(std::get<RectShape>(s.v).radii, CornerRadii::same(255));
  EXPECT_EQ(std::get<RectShape>(s.v).rect.max, (Vec2{21, 21}));
  r.radii = CornerRadii::same(3);
  Shape t = r;
  shape_transform(t, {0.5f, {}});
  EXPECT_EQ(std::get<RectShape>(t.v).radii, CornerRadii::same(1));
}

TEST(Shapes, TransformCopiesSharedMesh) {
  Shape s = shape_image(TextureId::user(1), {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}, PaintColor::white());
  auto original = std::get<MeshShape>(s.v).mesh;
  shape_transform(s, {1, {5, 0}});
  EXPECT_EQ(original->vertices[0].pos, (Vec2{0, 0}));
  EXPECT_EQ(std::get<MeshShape>(s.v).mesh->vertices[0].pos, (Vec2{5, 0}));
}

TEST(Shapes, VisualBounds) {
  EXPECT_EQ(shape_visual_bounds(CircleShape{{0, 0}, 10, PaintColor::transparent(), {0, PaintColor::black()}}),
            Rect::nothing());
  Rect c = shape_visual_bounds(CircleShape{{0, 0}, 10, PaintColor::white(), {2, PaintColor::black()}});
  EXPECT_EQ(c, (Rect{{-11, -11}, {11, 11}}));
  RectShape r;
  r.rect = {{0, 0}, {10, 10}};
  r.fill = PaintColor::white();
  r.stroke = {2, PaintColor::black()};
  r.placement = StrokePlacement::Outside;
  r.blur = 4;
  EXPECT_EQ(shape_visual_bounds(r), (Rect{{-4, -4}, {14, 14}}));
  ListShape list;
  list.shapes.push_back(SegmentShape{{0, 0}, {10, 0}, {2, PaintColor::black()}});
  list.shapes.push_back(EmptyShape{});
  EXPECT_EQ(shape_visual_bounds(list), (Rect{{-1, -1}, {11, 1}}));
}

}  // namespace
}  // namespace painter

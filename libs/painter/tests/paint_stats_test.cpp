/*
 * Checks the counts and byte totals gathered from a frame of shapes, and then those added for the
 * meshes made from it. The first result is passed on to the second call, which returns a new
 * total.
 */
#include "painter/paint_stats.h"

#include <gtest/gtest.h>

namespace painter {
namespace {

TEST(PaintStats, EmptyFrame) {
  DrawStats s = draw_stats_from_shapes({});
  EXPECT_EQ(s.shapes.element_width, (ElementWidth{ElementWidth::Kind::Uniform, sizeof(ShapeWithClip)}));
  EXPECT_EQ(s.shapes.allocations, 1u);
  EXPECT_EQ(s.shapes.elements, 0u);
  EXPECT_EQ(s.text_shapes.element_width.kind, ElementWidth::Kind::Unset);
  EXPECT_EQ(s.vertices.bytes, 0u);
}

TEST(PaintStats, ListsTextMeshesAndOutput) {
  ListShape list;
  PolylineShape poly;
  poly.points = {{0, 0}, {1, 1}, {2, 0}};
  list.shapes = {CircleShape{}, poly};
  auto galley = std::make_shared<Galley>();
  auto job = std::make_shared<TextJob>();
  job->text = "hello";
  galley->job = job;
  TextShape text;
  text.galley = galley;
  struct Cb : PaintCallbackObject {};
  std::vector<ShapeWithClip> frame{{Rect::everything(), list},
                                   {Rect::everything(), text},
                                   {Rect::everything(), CallbackShape{{}, std::make_shared<Cb>()}}};
  DrawStats s = draw_stats_from_shapes(frame);
  // The frame's vector and the list's own vector hold elements of different sizes, so no single
  // width fits.
  EXPECT_EQ(s.shapes.element_width.kind, ElementWidth::Kind::Mixed);
  // Three entries in the frame and two inside the list: 3 + 2 = 5.
  EXPECT_EQ(s.shapes.elements, 5u);
  // Just the polyline's three points; the circle owns none.
  EXPECT_EQ(s.path_shapes.elements, 3u);
  EXPECT_EQ(s.text_shapes.allocations, 2u);  // no rows: the job text and the row list
  EXPECT_EQ(s.text_shapes.elements, 5u);
  EXPECT_EQ(s.text_shapes.bytes, 5u);
  EXPECT_EQ(s.callbacks, 1u);

  Mesh m;
  m.vertices.assign(4, MeshVertex{});
  m.indices = {0, 1, 2};
  std::vector<ClippedMesh> out{{Rect::everything(), m}, {Rect::everything(), CallbackShape{}}};
  DrawStats done = draw_stats_add_meshes(s, out);
  // The callback counts as an output entry but adds no vertices or indices.
  EXPECT_EQ(done.clipped_meshes.elements, 2u);
  EXPECT_EQ(done.vertices.bytes, 4 * sizeof(MeshVertex));
  EXPECT_EQ(done.indices.allocations, 1u);
}

}  // namespace
}  // namespace painter

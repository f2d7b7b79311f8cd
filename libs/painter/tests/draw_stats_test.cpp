// The memory tally of a frame's shapes and meshes: blocks, elements and bytes
// per kind of storage, and whether the elements counted share one width.

#include <gtest/gtest.h>

#include <memory>

#include "painter/draw_stats.h"

namespace painter {
namespace {

using Kind = ElementWidth::Kind;

constexpr size_t kEntry = sizeof(ShapeWithClip), kShape = sizeof(Shape), kVertex = sizeof(MeshVertex);

// Arguments follow the field order of StorageTally. The whole struct is compared, so a Mixed tally
// has to be given a width of 0.
StorageTally tally(Kind kind, size_t width, size_t allocations, size_t elements, size_t bytes) {
  return {{kind, width}, allocations, elements, bytes};
}

ShapeWithClip entry(Shape shape) { return {Rect::everything(), std::move(shape)}; }

// A row of `glyphs` glyphs whose mesh has one quad per glyph.
std::shared_ptr<const GalleyRow> row_of(size_t glyphs) {
  // The row's mesh is kept as quads, not as vertices and indices; the tally counts 4 vertices and
  // 6 indices for each one, so two glyphs stand for 8 and 12.
  auto row = std::make_shared<GalleyRow>();
  row->glyphs.resize(glyphs);
  row->mesh.quads.resize(glyphs);
  return row;
}

Shape text_of(std::string text, std::vector<std::shared_ptr<const GalleyRow>> rows) {
  auto job = std::make_shared<TextJob>();
  job->text = std::move(text);
  auto galley = std::make_shared<Galley>();
  galley->job = std::move(job);
  // Rows are moved in behind shared pointers, and the placement beside each is a separate element
  // that the text tally counts as a RowPlacement.
  for (auto& row : rows) galley->rows.push_back({std::move(row), {}, false});
  TextShape shape;
  shape.galley = std::move(galley);
  return shape;
}

Mesh mesh_of(size_t vertices, size_t indices) {
  Mesh m;
  m.vertices.resize(vertices);
  m.indices.resize(indices);
  return m;
}

TEST(DrawStats, AFrameWithoutShapesCountsOnlyItsEmptyList) {
  const DrawStats stats = draw_stats_from_shapes({});
  // An empty frame still counts one block for its list, with no elements and no bytes.
  EXPECT_EQ(stats.shapes, tally(Kind::Uniform, kEntry, 1, 0, 0));
  DrawStats rest = stats;
  // Clearing the one tally that is set lets a single comparison cover all the others.
  rest.shapes = {};
  EXPECT_EQ(rest, DrawStats{}) << "every other tally stays unset and zero";
}

TEST(DrawStats, EachKindOfShapeAddsToItsOwnTally) {
  std::vector<ShapeWithClip> frame;
  frame.push_back(entry(PolylineShape{{{0, 0}, {1, 1}, {2, 0}}, false, {}, {}}));
  frame.push_back(entry(MeshShape{std::make_shared<const Mesh>(mesh_of(4, 6)), {}}));
  frame.push_back(entry(CallbackShape{}));
  frame.push_back(entry(RectShape{}));
  // Five bytes of text in two rows of three and two glyphs.
  frame.push_back(entry(text_of("ab cd", {row_of(3), row_of(2)})));
  // A text with no rows still holds its job text and its row list.
  frame.push_back(entry(text_of("xyz", {})));
  const DrawStats stats = draw_stats_from_shapes(frame);

  EXPECT_EQ(stats.shapes, tally(Kind::Uniform, kEntry, 1, 6, 6 * kEntry));
  EXPECT_EQ(stats.path_shapes, tally(Kind::Uniform, sizeof(Vec2), 1, 3, 3 * sizeof(Vec2)));
  // One block holds 6 indices of 4 bytes and another 4 vertices. Their widths differ, so the tally
  // is Mixed although each block is uniform by itself.
  EXPECT_EQ(stats.mesh_shapes, tally(Kind::Mixed, 0, 2, 10, 4 * 6 + 4 * kVertex));
  EXPECT_EQ(stats.callbacks, 1u);
  // Rows of 3 and 2 quads: 12 and 8 vertices, 18 and 12 indices.
  const size_t row_elements = (18 + 12 + 3) + (12 + 8 + 2);
  const size_t row_bytes = 4 * 30 + kVertex * 20 + sizeof(PlacedGlyph) * 5;
  // Blocks: three for each of the two rows (indices, vertices, glyphs), two for the first text's
  // string and row list, and two more for "xyz", whose empty row list counts as well. Elements: 5
  // bytes, 2 placements, 33 + 22 in the rows and 3 bytes, 65 in all.
  EXPECT_EQ(stats.text_shapes, tally(Kind::Mixed, 0, (3 * 2 + 2) + 2, 5 + 2 + row_elements + 3,
                                     5 + 2 * sizeof(RowPlacement) + row_bytes + 3));
  EXPECT_EQ(stats.text_vertices, tally(Kind::Uniform, kVertex, 2, 20, 20 * kVertex));
  EXPECT_EQ(stats.text_indices, tally(Kind::Uniform, 4, 2, 30, 120));
  EXPECT_EQ(stats.shape_lists, StorageTally{});
}

TEST(DrawStats, AListInsideTheFrameMixesTheShapeWidths) {
  ListShape inner;
  inner.shapes = {PolylineShape{{{0, 0}, {4, 4}}, false, {}, {}}, CallbackShape{}};
  ListShape outer;
  outer.shapes = {Shape(std::move(inner)), RectShape{}, RectShape{}};
  std::vector<ShapeWithClip> frame;
  frame.push_back(entry(std::move(outer)));
  const DrawStats stats = draw_stats_from_shapes(frame);
  // The Mixed result below depends on this: with equal sizes the frame's entry and the nested
  // shapes would share one width and the tally would stay Uniform.
  ASSERT_NE(kShape, kEntry);
  // Three lists are counted: the frame's single entry, the outer list's 3 shapes and the inner
  // list's 2. The shape_lists tally leaves out the frame's own list, so it stays Uniform with 5
  // elements.
  EXPECT_EQ(stats.shapes, tally(Kind::Mixed, 0, 3, 1 + 3 + 2, kEntry + 5 * kShape));
  EXPECT_EQ(stats.shape_lists, tally(Kind::Uniform, kShape, 2, 5, 5 * kShape));
  EXPECT_EQ(stats.path_shapes.elements, 2u) << "shapes inside lists are counted too";
  EXPECT_EQ(stats.callbacks, 1u);
}

TEST(DrawStats, TessellatedMeshesAddTheirVerticesAndIndices) {
  std::vector<ClippedMesh> meshes;
  meshes.push_back({Rect::everything(), mesh_of(8, 12)});
  meshes.push_back({Rect::everything(), CallbackShape{}});
  meshes.push_back({Rect::everything(), std::make_shared<const Mesh>(mesh_of(3, 3))});
  const DrawStats before = draw_stats_from_shapes({});
  const DrawStats stats = draw_stats_add_meshes(before, meshes);
  EXPECT_EQ(stats.shapes, before.shapes) << "what the shapes counted stays";
  EXPECT_EQ(stats.clipped_meshes, tally(Kind::Uniform, sizeof(ClippedMesh), 1, 3, 3 * sizeof(ClippedMesh)));
  // Meshes held by value and by shared pointer both count, 8 + 3 vertices and 12 + 3 indices. The
  // callback adds only its ClippedMesh entry.
  EXPECT_EQ(stats.vertices, tally(Kind::Uniform, kVertex, 2, 11, 11 * kVertex));
  EXPECT_EQ(stats.indices, tally(Kind::Uniform, 4, 2, 15, 60));
}

TEST(DrawStats, ElementWidthStaysUniformOnlyWhileWidthsAgree) {
  ElementWidth w;
  w.record(8);
  EXPECT_EQ(w, (ElementWidth{Kind::Uniform, 8}));
  w.record(8);
  EXPECT_EQ(w, (ElementWidth{Kind::Uniform, 8}));
  w.record(4);
  EXPECT_EQ(w.kind, Kind::Mixed);
  // This 4 equals the width recorded just before it, so comparing with the latest width alone
  // would wrongly go back to Uniform.
  w.record(4);
  EXPECT_EQ(w.kind, Kind::Mixed) << "once mixed, always mixed";
}

}  // namespace
}  // namespace painter

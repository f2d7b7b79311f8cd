/*
 * Adds up the storage behind a frame's shapes and meshes by walking them without changing them.
 * draw_stats_from_shapes counts the top-level list and hands each shape to draw_stats_add_shape,
 * which calls itself for nested lists. Element counts are used, not vector capacities. Some
 * storage is entered in two tallies, so the tallies must not be summed into one total.
 */
#include "painter/draw_stats.h"

namespace painter {
namespace {

constexpr size_t kIndexBytes = sizeof(uint32_t);

// Row meshes go into text_shapes as part of the galley and again into the text vertex and index
// tallies. Two rows count as 3 * 2 + 2 = 8 allocations. A text without a galley adds nothing; a
// row pointer must not be null.
void add_text(DrawStats& stats, const TextShape& text) {
  if (!text.galley) return;
  const Galley& g = *text.galley;
  const size_t text_bytes = g.job ? g.job->text.size() : 0;
  StorageTally& t = stats.text_shapes;
  // Bytes, rows, glyphs and vertices differ in size, so no single width could describe them.
  t.element_width.mix();
  // The job's text, the row list, and per row its glyphs, vertices and indices.
  t.allocations += 3 * g.rows.size() + 2;
  t.elements += text_bytes + g.rows.size();
  t.bytes += text_bytes + g.rows.size() * sizeof(RowPlacement);
  for (const RowPlacement& placement : g.rows) {
    const GalleyRow& row = *placement.row;
    const size_t vertices = row.mesh.vertex_count(), indices = row.mesh.index_count();
    t.elements += indices + vertices + row.glyphs.size();
    t.bytes +=
        kIndexBytes * indices + sizeof(MeshVertex) * vertices + sizeof(PlacedGlyph) * row.glyphs.size();
    stats.text_vertices.add_block(sizeof(MeshVertex), vertices);
    stats.text_indices.add_block(kIndexBytes, indices);
  }
}

void add_mesh(DrawStats& stats, const Mesh& mesh) {
  StorageTally& m = stats.mesh_shapes;
  m.element_width.mix();
  m.allocations += 2;
  m.elements += mesh.indices.size() + mesh.vertices.size();
  m.bytes += kIndexBytes * mesh.indices.size() + sizeof(MeshVertex) * mesh.vertices.size();
}

}  // namespace

DrawStats draw_stats_from_shapes(const std::vector<ShapeWithClip>& shapes) {
  DrawStats stats;
  stats.shapes.add_block(sizeof(ShapeWithClip), shapes.size());
  for (const ShapeWithClip& entry : shapes) draw_stats_add_shape(stats, entry.shape);
  return stats;
}

void draw_stats_add_shape(DrawStats& stats, const Shape& shape) {
  if (const auto* list = std::get_if<ListShape>(&shape.v)) {
    // The same block is entered under both tallies. In shapes it joins entries of type
    // ShapeWithClip, so the width turns to Mixed if the two sizes differ.
    stats.shapes.add_block(sizeof(Shape), list->shapes.size());
    stats.shape_lists.add_block(sizeof(Shape), list->shapes.size());
    for (const Shape& inner : list->shapes) draw_stats_add_shape(stats, inner);
  } else if (const auto* path = std::get_if<PolylineShape>(&shape.v)) {
    stats.path_shapes.add_block(sizeof(Vec2), path->points.size());
  } else if (const auto* text = std::get_if<TextShape>(&shape.v)) {
    add_text(stats, *text);
  } else if (const auto* mesh = std::get_if<MeshShape>(&shape.v)) {
    if (mesh->mesh) add_mesh(stats, *mesh->mesh);
  } else if (std::holds_alternative<CallbackShape>(shape.v)) {
    ++stats.callbacks;
  }
}

// Works on its own copy of the stats, so the caller must use the returned value.
DrawStats draw_stats_add_meshes(DrawStats stats, const std::vector<ClippedMesh>& meshes) {
  stats.clipped_meshes.add_block(sizeof(ClippedMesh), meshes.size());
  for (const ClippedMesh& clipped : meshes) {
    const Mesh* mesh = clipped.mesh();
    // An entry without a mesh still counts in the clipped_meshes block above.
    if (!mesh) continue;
    stats.vertices.add_block(sizeof(MeshVertex), mesh->vertices.size());
    stats.indices.add_block(kIndexBytes, mesh->indices.size());
  }
  return stats;
}

}  // namespace painter

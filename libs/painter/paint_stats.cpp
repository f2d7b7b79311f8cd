/*
 * Tallies how many elements and bytes a frame's shapes and finished meshes hold, sorted by kind.
 * The shape list is walked first, descending into nested lists, and the meshes are added to that
 * result afterwards. Sizes come from element counts, not capacities, and a galley or mesh shared
 * by several shapes is counted for each of them.
 */
#include "painter/paint_stats.h"

namespace painter {

// Widths 4 and 4 stay uniform; a following 20 makes the tally mixed, and no later width changes
// that.
void StorageTally::record_width(size_t w) {
  switch (element_width.kind) {
    case ElementWidth::Kind::Unset:
      element_width = {ElementWidth::Kind::Uniform, w};
      break;
    case ElementWidth::Kind::Uniform:
      if (element_width.width != w) mark_mixed();
      break;
    case ElementWidth::Kind::Mixed:
      break;
  }
}

DrawStats draw_stats_from_shapes(const std::vector<ShapeWithClip>& shapes) {
  DrawStats s;
  s.shapes.record_width(sizeof(ShapeWithClip));
  s.shapes.add(1, shapes.size(), shapes.size() * sizeof(ShapeWithClip));
  for (const ShapeWithClip& e : shapes) draw_stats_add_shape(s, e.shape);
  return s;
}

void draw_stats_add_shape(DrawStats& s, const Shape& shape) {
  if (auto* list = std::get_if<ListShape>(&shape.v)) {
    size_t c = list->shapes.size();
    // A nested list counts both among all shapes and in its own tally, even when it holds nothing.
    for (StorageTally* t : {&s.shapes, &s.shape_lists}) {
      t->record_width(sizeof(Shape));
      t->add(1, c, c * sizeof(Shape));
    }
    for (const Shape& e : list->shapes) draw_stats_add_shape(s, e);
  } else if (auto* poly = std::get_if<PolylineShape>(&shape.v)) {
    size_t c = poly->points.size();
    s.path_shapes.record_width(sizeof(Vec2));
    s.path_shapes.add(1, c, c * sizeof(Vec2));
  } else if (auto* text = std::get_if<TextShape>(&shape.v)) {
    // A text without a galley adds nothing here, though the list holding it has already counted
    // the shape.
    if (!text->galley) return;
    const Galley& g = *text->galley;
    size_t t = g.job ? g.job->text.size() : 0, r = g.rows.size();
    s.text_shapes.mark_mixed();
    // Each byte of text is one element, so 5 bytes in one row start at 6 elements.
    size_t elements = t + r, bytes = t + r * sizeof(RowPlacement);
    for (const RowPlacement& p : g.rows) {
      // A row keeps its quads as records and only its lines as vertices.
      const RowMesh& rm = p.row->mesh;
      const Mesh& lines = rm.lines;
      const size_t quad_bytes = sizeof(RowQuad) * rm.quads.size();
      elements += rm.quads.size() + lines.indices.size() + lines.vertices.size() + p.row->glyphs.size();
      bytes += quad_bytes + 4 * lines.indices.size() + sizeof(MeshVertex) * lines.vertices.size() +
               sizeof(PlacedGlyph) * p.row->glyphs.size();
      // These tallies repeat bytes already included in text_shapes, so adding them all together
      // would count them twice.
      s.text_vertices.record_width(sizeof(RowQuad));
      s.text_vertices.add(1, rm.quads.size(), quad_bytes);
      // Skipped without lines, so that text made of quads alone keeps a uniform width.
      if (!lines.vertices.empty()) {
        s.text_vertices.record_width(sizeof(MeshVertex));
        s.text_vertices.add(1, lines.vertices.size(), sizeof(MeshVertex) * lines.vertices.size());
      }
      s.text_indices.record_width(4);
      s.text_indices.add(1, lines.indices.size(), 4 * lines.indices.size());
    }
    s.text_shapes.add(3 * r + 2, elements, bytes);
  } else if (auto* mesh = std::get_if<MeshShape>(&shape.v)) {
    if (!mesh->mesh) return;
    size_t i = mesh->mesh->indices.size(), v = mesh->mesh->vertices.size();
    s.mesh_shapes.mark_mixed();
    // Three indices and three vertices make 6 elements and 12 + 60 = 72 bytes.
    s.mesh_shapes.add(2, i + v, 4 * i + sizeof(MeshVertex) * v);
  } else if (std::holds_alternative<CallbackShape>(shape.v)) {
    ++s.callbacks;
  }
}

// Works on its own copy of the stats, so the caller must keep the returned value.
DrawStats draw_stats_add_meshes(DrawStats s, const std::vector<ClippedMesh>& meshes) {
  s.clipped_meshes.record_width(sizeof(ClippedMesh));
  s.clipped_meshes.add(1, meshes.size(), meshes.size() * sizeof(ClippedMesh));
  for (const ClippedMesh& c : meshes) {
    const Mesh* m = c.mesh();
    // An entry without a mesh still counts in clipped_meshes above.
    if (!m) continue;
    s.vertices.record_width(sizeof(MeshVertex));
    s.vertices.add(1, m->vertices.size(), sizeof(MeshVertex) * m->vertices.size());
    s.indices.record_width(4);
    s.indices.add(1, m->indices.size(), 4 * m->indices.size());
  }
  return s;
}

}  // namespace painter

#pragma once

// An estimate of the memory a frame's shapes and meshes take: heap blocks,
// elements and bytes per kind of storage. Counting changes nothing; it is
// what the program shows when it inspects its own drawing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "painter/tessellator.h"

namespace painter {

// The byte size of one element, while every element recorded shares it.
struct ElementWidth {
  enum class Kind : uint8_t { Unset = 0, Uniform = 1, Mixed = 2 };
  Kind kind = Kind::Unset;
  size_t bytes = 0;  // of one element while Uniform

  void record(size_t width) {
    if (kind == Kind::Unset) {
      kind = Kind::Uniform;
      bytes = width;
    } else if (kind == Kind::Uniform && bytes != width) {
      kind = Kind::Mixed;
      bytes = 0;
    }
  }
  void mix() {
    kind = Kind::Mixed;
    bytes = 0;
  }
  friend bool operator==(const ElementWidth&, const ElementWidth&) = default;
};

struct StorageTally {
  ElementWidth element_width;
  size_t allocations = 0;
  size_t elements = 0;
  size_t bytes = 0;

  // One heap block of `count` elements of `width` bytes each.
  void add_block(size_t width, size_t count) {
    element_width.record(width);
    ++allocations;
    elements += count;
    bytes += count * width;
  }
  friend bool operator==(const StorageTally&, const StorageTally&) = default;
};

struct DrawStats {
  StorageTally shapes;         // the frame's entries and the shapes inside lists
  StorageTally text_shapes;    // galleys: job text, rows, glyphs and row meshes
  StorageTally path_shapes;    // polyline points
  StorageTally mesh_shapes;    // indices and vertices of mesh shapes
  StorageTally shape_lists;    // the element lists of list shapes
  StorageTally text_vertices;  // row-mesh vertices of texts
  StorageTally text_indices;   // row-mesh indices of texts
  StorageTally clipped_meshes;
  StorageTally vertices;  // of the tessellated meshes
  StorageTally indices;
  size_t callbacks = 0;
  friend bool operator==(const DrawStats&, const DrawStats&) = default;
};

DrawStats draw_stats_from_shapes(const std::vector<ShapeWithClip>& shapes);
void draw_stats_add_shape(DrawStats& stats, const Shape& shape);
DrawStats draw_stats_add_meshes(DrawStats stats, const std::vector<ClippedMesh>& meshes);

}  // namespace painter
